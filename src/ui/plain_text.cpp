#include "ui/plain_text.h"

#include "report/terminal_text.h"

namespace nimbrax::ui {

QString PlainToolTip(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(text.toHtmlEscaped());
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
