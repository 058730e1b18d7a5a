#pragma once

#include "editor/form/reported_texts.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <span>

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// Shows a UB3 or UB Quin device (its stored find reply) in the form, Wi-Fi settings and the
// UB Quin group included, or resets the form and disables the Wi-Fi settings when there is
// none. Erased texts are marked empty in the stored reply, as for UB. The device password and
// type are not shown. Every text box is noted with its reported bytes.
void FillUb334Form(ui::TemplateDialog& window, protocol::DeviceFamily family,
                   std::span<protocol::Byte> record, ReportedTexts& texts);

} // namespace nimbrax::editor
