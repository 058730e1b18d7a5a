/*
 * Turns text into forms that widgets and terminals show literally, by marking characters, escaping
 * them or fixing the label's format.
 */
#include "ui/plain_text.h"

#include "report/terminal_text.h"

#include <algorithm>

namespace nimbrax::ui {

QString VisibleMarks(const QString& text) {
    // Whole code points rather than UTF-16 units, so a character above U+FFFF is tested and shown
    // as one.
    const QList<uint> codes = text.toUcs4();
    const auto hidden = [](uint code) {
        return report::IsFormatOrSeparator(code);
    };
    if (std::ranges::none_of(codes, hidden)) {
        return text;
    }
    QString shown;
    for (const uint code : codes) {
        if (hidden(code)) {
            // At least four hex digits: 61C is written as 061C, while E0001 keeps its five.
            shown += QStringLiteral("<U+%1>").arg(QString::number(code, 16).toUpper(), 4,
                                                  QLatin1Char('0'));
        } else {
            const char32_t character = code;
            shown += QString::fromUcs4(&character, 1);
        }
    }
    return shown;
}

QString PlainToolTip(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    // The marks go in before the escaping: their own '<' and '>' must be escaped too, or the tool
    // tip would read them as a tag.
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>")
        .arg(VisibleMarks(text).toHtmlEscaped());
}

PlainLabel::PlainLabel(QWidget* parent)
    : PlainLabel(QString(), parent) {}

PlainLabel::PlainLabel(const QString& text, QWidget* parent)
    : QLabel(parent) {
    // Before the text: with the automatic format a text that looks like markup would be read.
    setTextFormat(Qt::PlainText);
    setText(text);
}

QString EscapedControls(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(report::EscapeControls(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

} // namespace nimbrax::ui
