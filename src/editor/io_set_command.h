#pragma once

#include "editor/after_write.h"
#include "editor/io_device.h"
#include "editor/io_form_checks.h"

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// The family's set command (UB, UB3 or UB Quin) for the device, from the form's controls as
// they stand (enabled, disabled or hidden) and its checked texts. Texts longer than their
// limits are cut; the password and the Wi-Fi MAC are sent as the device reported them.
DeviceCommand BuildIoSetCommand(const ui::TemplateDialog& window, protocol::DeviceFamily family,
                                const IoDevice& device, const IoFormTexts& texts);

} // namespace nimbrax::editor
