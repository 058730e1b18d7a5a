#pragma once

#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace nimbrax::app::testing {

// Whether an installed font can draw the window's Hangul; says what to install when not.
bool HangulFontInstalled();

// Saves what the screen shows of the widget's window (a real X server's, Xvfb in the tests) as
// `path`, its directory made first; its size in pixels, or nothing (said on stderr).
std::optional<QSize> SaveWindowShot(const QWidget& widget, const QString& path);

} // namespace nimbrax::app::testing
