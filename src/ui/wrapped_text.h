#pragma once

#include <QFontMetrics>
#include <QSize>
#include <QString>

namespace nimbrax::ui {

// The text as word-wrapped lines fit into `room`: whole when it fits, else as much of it as
// fits with "…" after it.
QString FitWrapped(const QFontMetrics& metrics, QSize room, const QString& text);

} // namespace nimbrax::ui
