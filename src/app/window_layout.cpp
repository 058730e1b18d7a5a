/*
 * Makes the template-sized main window resizable, and carries its place, size and column layouts
 * to and from a WindowLayout. LetWindowGrow comes before RestoreWindowGeometry, since it sets the
 * minimum size that remembered sizes are checked against. Geometry and columns have separate
 * restore functions because they are applied at different moments.
 */
#include "app/window_layout.h"

#include "editor/window_controls.h"
#include "platform/debug_output.h"
#include "ui/control_anchors.h"
#include "ui/device_list_view.h"
#include "ui/template_dialog.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <string>

namespace nimbrax::app {
namespace {

namespace ids = editor::ids;

std::string SizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

std::string PlaceText(const QRect& rect) {
    return SizeText(rect.size()) + " at " + std::to_string(rect.x()) + "," +
           std::to_string(rect.y());
}

// The screen whose free area holds the whole window, or none.
const QScreen* ScreenHolding(const QRect& rect) {
    // A window lying across two screens is held by neither, so it counts as having no screen.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(rect)) {
            return screen;
        }
    }
    return nullptr;
}

bool FitsOnPrimaryScreen(QSize size) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr && primary->availableGeometry().width() >= size.width() &&
           primary->availableGeometry().height() >= size.height();
}

} // namespace

ui::ControlAnchors& LetWindowGrow(ui::TemplateDialog& window, QWidget& statusLine,
                                  QWidget& filterBox) {
    // The size at the time of the call becomes the lower limit and the anchors' reference, so the
    // window must still have its template size. Qt hides a visible window when its flags change,
    // so the call also belongs before the first show.
    const QSize smallest = window.size();
    window.setMinimumSize(smallest);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // An application window of its own, as the template's app-window style asks, with the
    // maximise box a dialog type would not get from every window manager.
    window.setWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Window |
                          Qt::WindowMaximizeButtonHint);
    auto* anchors = new ui::ControlAnchors(window, smallest);
    ui::DeviceListView* list = window.deviceList(ids::kDeviceList);
    // The room the list gains goes to its last column once every column fits; at the template's
    // size they never do.
    list->horizontalHeader()->setStretchLastSection(true);
    // QRect::bottom() is the last row inside the list: with a top of 40 and a height of 100 it is
    // 139, so a control starting at 140 counts as below.
    const int belowList = list->geometry().bottom();
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isWindow()) {
            continue; // a menu or a dialog
        }
        // Position gives the default; the branches replace it rather than add to it, so the close
        // button has to repeat kMovesDown along with kMovesRight.
        unsigned follow = control->geometry().top() > belowList ? ui::kMovesDown : ui::kStays;
        if (control == list) {
            follow = ui::kGrowsWide | ui::kGrowsTall;
        } else if (control == window.control(ids::kCloseButton)) {
            follow = ui::kMovesDown | ui::kMovesRight;
        } else if (control == &statusLine) {
            follow = ui::kMovesDown | ui::kGrowsWide;
        } else if (control == window.control(ids::kFindButton) || control == &filterBox) {
            follow = ui::kMovesRight;
        }
        anchors->Anchor(*control, follow);
    }
    return *anchors;
}

WindowLayout LayoutOf(const ui::TemplateDialog& window) {
    WindowLayout layout;
    layout.maximized = window.isMaximized();
    // A maximised window's own geometry is the screen-filling one; saving that would lose the size
    // to return to. Without a valid rectangle the field stays empty, and a restore leaves the size
    // alone.
    const QRect normal = layout.maximized ? window.normalGeometry() : window.geometry();
    if (normal.isValid()) {
        layout.geometry = normal;
    }
    layout.columns = window.deviceList(ids::kDeviceList)->columnLayouts();
    return layout;
}

void RestoreWindowGeometry(ui::TemplateDialog& window, const WindowLayout& layout) {
    if (layout.geometry) {
        const QRect& wanted = *layout.geometry;
        const QSize smallest = window.minimumSize();
        // Wayland places windows itself: only the size can come back there.
        const bool placed = QGuiApplication::platformName() != QLatin1String("wayland");
        // One side too small is enough to drop the size: with a smallest of 600x400, a remembered
        // 900x350 is not used.
        if (wanted.width() < smallest.width() || wanted.height() < smallest.height()) {
            platform::WriteDebugLine("Remembered window size " + SizeText(wanted.size()) +
                                     " is below the smallest, " + SizeText(smallest) +
                                     ": not used");
        } else if (placed && ScreenHolding(wanted) != nullptr) {
            window.setGeometry(wanted);
        } else if (FitsOnPrimaryScreen(wanted.size())) {
            if (placed) {
                platform::WriteDebugLine("No screen holds the remembered window place " +
                                         PlaceText(wanted) + ": centred");
            }
            window.resize(wanted.size());
        } else {
            platform::WriteDebugLine("Remembered window size " + SizeText(wanted.size()) +
                                     " is larger than the screen: not used");
        }
    }
    // Applied after the geometry, so that the size set above is the one to return to from the
    // maximised state. It also happens when the remembered size was rejected.
    if (layout.maximized) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
}

void RestoreListLayout(ui::TemplateDialog& window, const WindowLayout& layout) {
    window.deviceList(ids::kDeviceList)->rememberColumnLayouts(layout.columns);
}

} // namespace nimbrax::app
