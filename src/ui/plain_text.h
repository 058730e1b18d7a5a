#pragma once

#include <QLabel>
#include <QString>

// Texts from outside the program (device texts, interface names, system messages, file names
// and contents) are data, never markup: Qt guesses rich text in labels, tool tips and message
// boxes, and loads whatever image a device's name points at. Every such text reaches a widget
// through these; scripts/check-plain-text.sh keeps new places from going around them.
namespace nimbrax::ui {

// The text with each format or separator character (bidi overrides and isolates, zero-width
// characters, the byte-order mark, line and paragraph separators) shown as a mark ("<U+202E>"):
// they would reorder or hide the text around them, so "abc<U+202E>gpj.exe" never reads as
// "abcexe.jpg".
QString VisibleMarks(const QString& text);

// A tool tip that shows the text as it stands, line breaks and spaces kept, format characters
// as marks. A tool tip has no plain-text setting, so this is rich text with every character
// escaped. Empty stays empty (no tip).
QString PlainToolTip(const QString& text);

// A label that never reads its text as markup.
class PlainLabel : public QLabel {
public:
    explicit PlainLabel(QWidget* parent = nullptr);
    PlainLabel(const QString& text, QWidget* parent);
};

// Control characters written as escapes ("\x1b", "\t"), the backslash doubled, as the command
// line writes device texts: for text that leaves the window, where a terminal may read it.
QString EscapedControls(const QString& text);

} // namespace nimbrax::ui
