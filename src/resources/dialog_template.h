#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace nimbrax::resources {

// A dialog described the way a dialog resource describes it: controls in template order
// (which is the tab order), positions and sizes in dialog units.

enum class ControlKind {
    PushButton,
    DefaultPushButton,
    AutoRadioButton,
    AutoCheckBox,
    Edit,
    IpAddress,
    ListView,
    DropDownList, // combo box that takes no typed text
    LeftText,
    RightText,
    GroupBox,
    Icon, // shows the application icon
};

enum ControlStyle : std::uint32_t {
    StyleGroup = 1u << 0, // starts a new group, which runs to the next control with this style
    StyleTabStop = 1u << 1,
    StyleReadOnly = 1u << 2,
    StylePassword = 1u << 3,
    StyleMultiLine = 1u << 4,
    StyleSorted = 1u << 5,
    StyleDisabled = 1u << 6,
    StyleHidden = 1u << 7,
    StyleAutoHScroll = 1u << 8,
    StyleBorder = 1u << 9,
    StyleVScroll = 1u << 10,
    StyleNoPrefix = 1u << 11,
    StyleReportView = 1u << 12,
    StyleShowSelectionAlways = 1u << 13,
    StyleAlignLeft = 1u << 14,
};

enum WindowStyle : std::uint32_t {
    WindowPopup = 1u << 0,
    WindowVisible = 1u << 1,
    WindowCaption = 1u << 2,
    WindowSystemMenu = 1u << 3,
    WindowModalFrame = 1u << 4,
    WindowSetFont = 1u << 5,
    WindowFixedSystemFont = 1u << 6,
    WindowAppWindow = 1u << 7, // has a taskbar button
};

inline constexpr int kNoControlId = -1;

struct ControlTemplate {
    int id;
    ControlKind kind;
    std::uint32_t style;
    std::string_view text; // UTF-8
    int x;
    int y;
    int width;
    int height;
};

struct DialogTemplate {
    int id;
    std::string_view caption; // UTF-8
    std::string_view fontName;
    int fontPointSize;
    int width;
    int height;
    std::uint32_t windowStyle;
    std::span<const ControlTemplate> controls;
    // The ids of the controls Tab visits, in the order the eye reads the dialog; empty: the tab
    // stops in template order.
    std::span<const int> tabOrder{};
    // Under which context the caption and the control texts are translated (NIMBRAX_TEXT).
    std::string_view textContext{};
};

// The first control with the id, or nullptr.
const ControlTemplate* FindControl(const DialogTemplate& dialog, int id);

} // namespace nimbrax::resources
