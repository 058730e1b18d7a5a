#pragma once

#include "resources/dialog_template.h"

#include <string_view>

namespace nimbrax::resources {

// What assistive technology says of a control beyond what the dialog shows: a name where the
// dialog shows none (the device list, the group boxes, the icon) and a description where the
// name alone does not say what the control does. Other controls are named by their caption or
// by the text that labels them. Translated under the context "ControlDescriptions".
struct ControlDescription {
    int templateId;
    int controlId; // kNoControlId: the control of that kind placed at x, y
    ControlKind kind;
    int x;
    int y;
    std::string_view name; // empty: the caption or the label's text
    // Empty: none. A limit a table elsewhere sets is a marker ("%1"), which the control's owner
    // fills in.
    std::string_view description;
};

inline constexpr std::string_view kControlDescriptionsTextContext = "ControlDescriptions";

// The entry of the control, or nullptr.
const ControlDescription* FindDescription(const DialogTemplate& dialog,
                                          const ControlTemplate& control);

} // namespace nimbrax::resources
