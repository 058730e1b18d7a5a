/*
 * Paints the icon at run time, once for each of four pixel sizes, and collects the results in one
 * QIcon. DrawIcon measures everything on a grid of 32 units, so the proportions are the same at
 * every size.
 */
#include "app/application_icon.h"

#include <QPainter>
#include <QPixmap>

namespace nimbrax::app {
namespace {

QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 64 pixels a unit is 2 pixels, and the corner radius of 6 units becomes 12.
    const qreal unit = size / 32.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
    painter.drawRoundedRect(QRectF(0, 0, size, size), 6 * unit, 6 * unit);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(10 * unit, 22 * unit), 3 * unit, 3 * unit);
    QPen wave(Qt::white, 2.5 * unit, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(wave);
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring) {
        // Gives radii of 11, 17 and 23 units around the dot's centre.
        const qreal radius = (5 + 6 * ring) * unit;
        const QRectF bounds(10 * unit - radius, 22 * unit - radius, 2 * radius, 2 * radius);
        // Starts 5 degrees above three o'clock and runs 80 degrees counterclockwise, which keeps
        // the arc in the upper right quarter.
        painter.drawArc(bounds, 5 * 16, 80 * 16); // degrees in sixteenths
    }
    return pixmap;
}

} // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        icon.addPixmap(DrawIcon(size));
    }
    return icon;
}

} // namespace nimbrax::app
