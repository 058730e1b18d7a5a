#pragma once

#include "editor/form/reported_texts.h"
#include "editor/save/after_write.h"
#include "editor/save/io_device.h"
#include "editor/save/io_form_checks.h"

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// The family's set command (UB, UB3 or UB Quin) for the device, from the form's controls as
// they stand (enabled, disabled or hidden) and its checked texts. Typed texts longer than their
// limits are cut; the password, the Wi-Fi MAC and every text box still showing what the fill
// put there (`filled`) are sent as the device reported them.
DeviceCommand BuildIoSetCommand(const ui::TemplateDialog& window, protocol::DeviceFamily family,
                                const IoDevice& device, const IoFormTexts& texts,
                                const ReportedTexts& filled);

} // namespace nimbrax::editor
