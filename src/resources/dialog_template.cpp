/*
 * Looks a control up by scanning the rows in template order, so kNoControlId yields the first
 * control without an id.
 */
#include "resources/dialog_template.h"

#include <algorithm>

namespace nimbrax::resources {

const ControlTemplate* FindControl(const DialogTemplate& dialog, int id) {
    const auto found = std::ranges::find(dialog.controls, id, &ControlTemplate::id);
    return found == dialog.controls.end() ? nullptr : &*found;
}

} // namespace nimbrax::resources
