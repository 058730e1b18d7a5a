#pragma once

#include "editor/after_write.h"
#include "editor/io_device.h"
#include "editor/io_form_checks.h"

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// The UB set command for the device, from the form's controls as they stand (enabled,
// disabled or hidden) and its checked texts. Texts longer than their limits are cut; the
// password is echoed as the device reported it.
DeviceCommand BuildIoSetCommand(const ui::TemplateDialog& window, const IoDevice& device,
                                const IoFormTexts& texts);

} // namespace nimbrax::editor
