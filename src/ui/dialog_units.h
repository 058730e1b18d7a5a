#pragma once

#include <QFont>
#include <QRect>

namespace nimbrax::ui {

// Pixels for 4 horizontal and for 8 vertical dialog units.
struct DialogBaseUnits {
    int x;
    int y;

    friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// Windows' base units of a dialog font: its average character width and its height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// Maps a rectangle in dialog units to pixels edge by edge, rounding as Windows does.
QRect MapDialogRect(const QRect& dialogUnits, DialogBaseUnits base);

} // namespace nimbrax::ui
