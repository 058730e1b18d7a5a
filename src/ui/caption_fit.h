#pragma once

class QWidget;

namespace nimbrax::ui {

// The pixels a control's caption may take: a text's whole width, a check box's or radio
// button's width after its box, a push button's or group box's inside its frame.
int CaptionRoom(const QWidget& control);

// The caption's width as the control draws it.
int CaptionWidth(const QWidget& control);

// A caption wider than its room is drawn in the dialog font narrowed just enough (down to a
// floor) to show whole; the control keeps its place and size. A caption that fits keeps the
// dialog font. Run again whenever the caption changes.
void FitCaption(QWidget& control);

} // namespace nimbrax::ui
