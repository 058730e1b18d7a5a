#pragma once

#include "protocol/device_family.h"

#include <QString>
#include <optional>

namespace nimbrax::ui {
class TemplateDialog;
}

// Which family the window shows is nothing but which family radio button is on.
namespace nimbrax::editor {

bool IsFamilyChecked(const ui::TemplateDialog& window, protocol::DeviceFamily family);
// The first family, in family order, whose radio button is on.
std::optional<protocol::DeviceFamily> CheckedFamily(const ui::TemplateDialog& window);
// The family's radio button on, the three others off.
void CheckOnlyFamily(ui::TemplateDialog& window, protocol::DeviceFamily family);
// The family as its radio button reads, for a text that is no caption: without the mnemonic's
// '&' ("Nimbrax Orvo™ server").
QString FamilyName(const ui::TemplateDialog& window, protocol::DeviceFamily family);

} // namespace nimbrax::editor
