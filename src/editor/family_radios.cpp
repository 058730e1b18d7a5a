/*
 * Reads and sets which family radio button is on, taking each button's id from the family's
 * Traits. Nothing is cached, so the buttons themselves are the only state.
 */
#include "editor/family_radios.h"

#include "ui/template_dialog.h"

#include <QAbstractButton>

namespace nimbrax::editor {

using protocol::DeviceFamily;
using protocol::Traits;

bool IsFamilyChecked(const ui::TemplateDialog& window, DeviceFamily family) {
    return window.button(Traits(family).radioId)->isChecked();
}

std::optional<DeviceFamily> CheckedFamily(const ui::TemplateDialog& window) {
    for (DeviceFamily family : protocol::kFamilyOrder) {
        if (IsFamilyChecked(window, family)) {
            return family;
        }
    }
    // No family button is on, so callers must be ready for an empty result.
    return std::nullopt;
}

void CheckOnlyFamily(ui::TemplateDialog& window, DeviceFamily family) {
    for (DeviceFamily other : protocol::kFamilyOrder) {
        // The comparison is true for one family only, so the same pass turns that button on and
        // the others off.
        window.button(Traits(other).radioId)->setChecked(other == family);
    }
}

} // namespace nimbrax::editor
