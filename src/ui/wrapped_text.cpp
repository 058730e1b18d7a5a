#include "ui/wrapped_text.h"

#include <limits>

namespace nimbrax::ui {
namespace {

bool Fits(const QFontMetrics& metrics, QSize room, const QString& text) {
    const QRect unbounded(0, 0, room.width(), std::numeric_limits<int>::max() / 2);
    return metrics.boundingRect(unbounded, Qt::TextWordWrap, text).height() <= room.height();
}

} // namespace

QString FitWrapped(const QFontMetrics& metrics, QSize room, const QString& text) {
    if (Fits(metrics, room, text)) {
        return text;
    }
    const QString ellipsis(QChar(0x2026));
    // The most characters that fit with the ellipsis: fitting only shrinks as text grows.
    qsizetype fits = 0;
    qsizetype tooMany = text.size();
    while (tooMany - fits > 1) {
        const qsizetype middle = fits + (tooMany - fits) / 2;
        (Fits(metrics, room, text.left(middle) + ellipsis) ? fits : tooMany) = middle;
    }
    return text.left(fits).trimmed() + ellipsis;
}

} // namespace nimbrax::ui
