/*
 * Checks that a Korean font is installed and saves pictures of windows as the screen shows them.
 * Failures are told on stderr and in the result, so a caller can stop with an exit code.
 */
#include "window_shot.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>

namespace nimbrax::app::testing {

bool HangulFontInstalled() {
    if (!QFontDatabase::families(QFontDatabase::Korean).isEmpty()) {
        return true;
    }
    std::fputs("no installed font covers Hangul: the window's Korean texts would show as boxes "
               "(scripts/install-deps.sh installs fonts-noto-cjk)\n",
               stderr);
    return false;
}

std::optional<QSize> SaveWindowShot(const QWidget& widget, const QString& path) {
    // A child widget gives a picture of its whole top-level window.
    const QPixmap shot = widget.screen()->grabWindow(widget.window()->winId());
    // The result is not looked at, since a directory that could not be made shows as a failed save
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (shot.isNull() || !shot.save(path)) {
        std::fprintf(stderr, "cannot save the screenshot to %s\n", qPrintable(path));
        return std::nullopt;
    }
    return shot.size();
}

} // namespace nimbrax::app::testing
