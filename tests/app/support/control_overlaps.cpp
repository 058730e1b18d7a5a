/*
 * Walks a window's widget tree and reports each pair of visible siblings whose rectangles share a
 * pixel. Collect descends into the children first and then compares the controls of one parent,
 * whose geometries use the same coordinates. Named turns a control into the text of the report.
 */
#include "control_overlaps.h"

#include <QGroupBox>
#include <QWidget>

namespace nimbrax::app::testing {
namespace {

QString Named(const QWidget& widget) {
    const QRect place = widget.geometry();
    return QStringLiteral("%1 %2 (%3,%4 %5x%6)")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName())
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

void Collect(const QWidget& parent, QStringList& overlaps) {
    std::vector<const QWidget*> shown;
    for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisible()) {
            continue;
        }
        Collect(*child, overlaps);
        // Only the frame itself is left out; the controls inside a group box were compared by the
        // call above.
        if (qobject_cast<const QGroupBox*>(child) == nullptr && !child->geometry().isEmpty()) {
            shown.push_back(child);
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            // Controls that merely touch pass: one at x 0 with width 10 ends at pixel 9, and its
            // neighbour may start at 10.
            if (shown[i]->geometry().intersects(shown[j]->geometry())) {
                overlaps << Named(*shown[i]) + QStringLiteral(" overlaps ") + Named(*shown[j]);
            }
        }
    }
}

} // namespace

QStringList OverlappingControls(const QWidget& window) {
    QStringList overlaps;
    Collect(window, overlaps);
    return overlaps;
}

} // namespace nimbrax::app::testing
