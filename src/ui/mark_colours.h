#pragma once

#include <QColor>
#include <QPalette>

namespace nimbrax::ui {

// The least contrast between a marked row's text and its background (WCAG's for body text).
inline constexpr double kReadableContrast = 4.5;

// How the list paints the rows it marks: an address clash, and an address outside the adapter's
// network. Light tints on a light list and dark ones on a dark list, so a marked row reads as
// its neighbours do; a text colour only where the list's own would not keep kReadableContrast
// (invalid otherwise).
struct MarkColours {
    QColor clashBackground;
    QColor clashText;
    QColor warningBackground;
    QColor warningText;
};

MarkColours MarkColoursFor(const QPalette& palette);

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same) to 21.
double ContrastRatio(const QColor& first, const QColor& second);

} // namespace nimbrax::ui
