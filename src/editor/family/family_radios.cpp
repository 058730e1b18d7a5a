/*
 * Reads and sets the window's current family through its radio buttons, whose ids come from
 * ControlsOf. No copy of the choice is kept, so the answer follows the buttons at the moment of
 * the call.
 */
#include "editor/family/family_radios.h"

#include "editor/family/family_controls.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>

namespace nimbrax::editor {

using protocol::DeviceFamily;

bool IsFamilyChecked(const ui::TemplateDialog& window, DeviceFamily family) {
    return window.button(ControlsOf(family).radioId)->isChecked();
}

std::optional<DeviceFamily> CheckedFamily(const ui::TemplateDialog& window) {
    for (DeviceFamily family : protocol::kFamilyOrder) {
        if (window.button(ControlsOf(family).radioId)->isChecked()) {
            return family;
        }
    }
    return std::nullopt;
}

void CheckOnlyFamily(ui::TemplateDialog& window, DeviceFamily family) {
    for (DeviceFamily other : protocol::kFamilyOrder) {
        // Each button is set, on or off, so the result is the same whether or not Qt groups them
        // as exclusive.
        window.button(ControlsOf(other).radioId)->setChecked(other == family);
    }
}

QString FamilyName(const ui::TemplateDialog& window, DeviceFamily family) {
    return ui::WithoutMnemonic(window.controlText(ControlsOf(family).radioId));
}

} // namespace nimbrax::editor
