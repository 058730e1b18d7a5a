/*
 * Converts rectangles from dialog units to pixels: a font gives the base units, and a dialog unit
 * is a quarter of the horizontal and an eighth of the vertical one.
 */
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <cmath>

namespace nimbrax::ui {
namespace {

// Windows takes the average width over the 52 Latin letters, rounded to the nearest pixel.
constexpr auto kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int MulDiv(int value, int numerator, int denominator) {
    return static_cast<int>(
        std::lround(static_cast<double>(value) * numerator / static_cast<double>(denominator)));
}

} // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabetWidth = metrics.horizontalAdvance(QString::fromLatin1(kAlphabet));
    // An alphabet 338 pixels wide gives 338 / 26 = 13, then (13 + 1) / 2 = 7.
    return {(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const QRect& dialogUnits, DialogBaseUnits base) {
    const int left = MulDiv(dialogUnits.x(), base.x, 4);
    const int top = MulDiv(dialogUnits.y(), base.y, 8);
    // Edges are rounded rather than sizes, so rectangles that touch in dialog units also touch in
    // pixels.
    const int right = MulDiv(dialogUnits.x() + dialogUnits.width(), base.x, 4);
    const int bottom = MulDiv(dialogUnits.y() + dialogUnits.height(), base.y, 8);
    return {left, top, right - left, bottom - top};
}

} // namespace nimbrax::ui
