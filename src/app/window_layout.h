#pragma once

#include "ui/list_column.h"

#include <QRect>
#include <map>
#include <optional>

namespace nimbrax::ui {
class ControlAnchors;
class TemplateDialog;
} // namespace nimbrax::ui
class QWidget;

namespace nimbrax::app {

// What the profile remembers of the main window between runs.
struct WindowLayout {
    std::optional<QRect> geometry; // the window's inside while not maximised, in screen pixels
    bool maximized = false;
    // The list's column widths and sort, by the number of columns of the set they belong to.
    std::map<int, ui::ColumnLayout> columns;
};

// The main window becomes resizable and maximisable, never smaller than its template. The list
// takes the room it gains; the controls below the list move down with the bottom edge in their
// dialog layout, the close button keeps to the bottom right corner, the status line widens, and
// the filter box and the find button keep to the right edge. The anchors are the window's child;
// a control added later anchors itself through them.
ui::ControlAnchors& LetWindowGrow(ui::TemplateDialog& window, QWidget& statusLine,
                                  QWidget& filterBox);

WindowLayout LayoutOf(const ui::TemplateDialog& window);

// Before the window is shown: the remembered size where it fits, at the remembered place where a
// screen still holds the whole window (else the window is centred as without a profile), then
// maximised if it was. A size or place that does not fit is ignored, and a debug line says why.
void RestoreWindowGeometry(ui::TemplateDialog& window, const WindowLayout& layout);
// Once the list has its columns: their remembered widths and sort.
void RestoreListLayout(ui::TemplateDialog& window, const WindowLayout& layout);

} // namespace nimbrax::app
