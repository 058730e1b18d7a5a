#pragma once

#include "editor/form/reported_texts.h"
#include "protocol/bytes.h"

#include <span>

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// Shows a UB device (its stored find reply) in the form, or resets the form when there is
// none. An erased relay address or name (FF FF) is marked empty in the stored reply itself,
// so the list shows it empty from then on. The password is never shown. The name and relay
// address are noted with their reported bytes.
void FillUbForm(ui::TemplateDialog& window, std::span<protocol::Byte> record, ReportedTexts& texts);

} // namespace nimbrax::editor
