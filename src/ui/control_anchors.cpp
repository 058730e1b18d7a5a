/*
 * Moves and stretches controls as their window is resized. An event filter passes each new size to
 * Follow, which works out the total gain over the smallest size and hands Shift only the
 * difference from m_gained, the gain already applied. Anchor uses the same m_gained to bring a
 * late control up to date.
 */
#include "ui/control_anchors.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace nimbrax::ui {
namespace {

void Shift(QWidget& control, unsigned follow, int right, int down) {
    if (right == 0 && down == 0) {
        return;
    }
    QRect place = control.geometry();
    // Negative amounts move the control back when the window shrinks.
    place.translate((follow & kMovesRight) != 0 ? right : 0, (follow & kMovesDown) != 0 ? down : 0);
    if ((follow & kGrowsWide) != 0) {
        place.setWidth(place.width() + right);
    }
    if ((follow & kGrowsTall) != 0) {
        place.setHeight(place.height() + down);
    }
    control.setGeometry(place);
}

} // namespace

ControlAnchors::ControlAnchors(QWidget& window, QSize smallest)
    : QObject(&window)
    , m_window(window)
    , m_smallest(smallest) {
    setObjectName(QStringLiteral("ControlAnchors"));
    // The window is also this object's parent, so the filter goes away with it.
    window.installEventFilter(this);
}

void ControlAnchors::Anchor(QWidget& control, unsigned follow) {
    for (Anchored& anchored : m_anchored) {
        if (anchored.control == &control) {
            // No shift here: the control's place already contains what was gained so far.
            anchored.follow = follow;
            return;
        }
    }
    m_anchored.push_back({&control, follow});
    // Anchored after the window grew: it takes what was gained so far.
    Shift(control, follow, m_gained.width(), m_gained.height());
}

bool ControlAnchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Resize) {
        Follow(m_window.size());
    }
    // The event is only observed; the window still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void ControlAnchors::Follow(QSize size) {
    // Below the smallest size (a window manager that ignores the minimum) nothing shrinks.
    const QSize gained(std::max(0, size.width() - m_smallest.width()),
                       std::max(0, size.height() - m_smallest.height()));
    // With a smallest width of 400, going from 450 to 430 changes the gain from 50 to 30, so right
    // is -20.
    const int right = gained.width() - m_gained.width();
    const int down = gained.height() - m_gained.height();
    m_gained = gained;
    for (const Anchored& anchored : m_anchored) {
        // The pointer is null once the control has been deleted.
        if (anchored.control != nullptr) {
            Shift(*anchored.control, anchored.follow, right, down);
        }
    }
}

} // namespace nimbrax::ui
