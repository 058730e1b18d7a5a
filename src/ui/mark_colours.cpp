#include "ui/mark_colours.h"

#include <algorithm>
#include <cmath>

namespace nimbrax::ui {
namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

// None where the list's own text reads on the background (so a disabled list still greys it),
// else black or white, whichever reads best.
QColor TextOn(const QColor& background, const QColor& listText) {
    if (ContrastRatio(listText, background) >= kReadableContrast) {
        return {};
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

} // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

MarkColours MarkColoursFor(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    // A dark list (a dark theme) has a base darker than its text.
    const bool dark = RelativeLuminance(base) < RelativeLuminance(text);
    const QColor clash = dark ? QColor(110, 32, 32) : QColor(255, 200, 200);
    const QColor warning = dark ? QColor(100, 80, 10) : QColor(255, 236, 170);
    return {clash, TextOn(clash, text), warning, TextOn(warning, text)};
}

} // namespace nimbrax::ui
