/*
 * Shows one message at a time in a label at the foot of the window. Each message passes through
 * Show, which keeps the full text, cuts what is displayed to the label's width and sets the
 * tooltip. Show also forgets the last find's result, so a count of lost replies can be added only
 * while that result is the message shown.
 */
#include "app/status_line.h"

#include "discovery/device_table.h"
#include "ui/dialog_units.h"
#include "ui/template_dialog.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <algorithm>

namespace nimbrax::app {
namespace {

// Left of the close button (405,334, 47 x 15), on the free strip below the Wi-Fi group.
const QRect kPlace(6, 336, 393, 12);

} // namespace

StatusLine::StatusLine(ui::TemplateDialog& window)
    : PlainLabel(&window) {
    setObjectName(QStringLiteral("StatusLine"));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The place is in dialog units and ends at 6 + 393 = 399, six units before the close button.
    QRect place = ui::MapDialogRect(kPlace, window.baseUnits());
    // Hangul comes from a fallback font with a taller line, as in the template's texts.
    place.setHeight(std::max(place.height(), fontMetrics().height()));
    setGeometry(place);
}

void StatusLine::ShowFinding() {
    Show(QCoreApplication::translate("StatusLine", "찾는 중…"));
}

void StatusLine::ShowFound(int devices, const QString& family, const QString& adapter,
                           bool tableFull) {
    // The count belongs to one find and starts again with each result.
    m_lostReplies = 0;
    QString text =
        QCoreApplication::translate("StatusLine", "%n대 찾음 — %1 · %2", nullptr, devices)
            .arg(family, adapter);
    if (tableFull) {
        text +=
            QStringLiteral(" · ") +
            QCoreApplication::translate(
                "StatusLine", "찾기 한 번에 %1대까지만 담을 수 있어 나머지 장비는 목록에 없습니다")
                .arg(discovery::kMaxDevicesPerFamily);
    }
    Show(text);
    // Must follow Show, which clears m_found.
    m_found = m_text;
}

// Does nothing once another message has replaced the result, or when the count is unchanged. Each
// call starts from the bare result: 2 and then 5 lost replies show only the 5, and 0 brings the
// result back alone.
void StatusLine::ShowLostReplies(int replies) {
    if (m_found.isEmpty() || replies == m_lostReplies) {
        return;
    }
    // Copied because Show clears m_found; it is put back at the end so that the next count can be
    // added.
    const QString found = m_found;
    m_lostReplies = replies;
    Show(replies > 0 ? QCoreApplication::translate("StatusLine", "%1 · 응답 %n개를 놓쳤습니다",
                                                   nullptr, replies)
                           .arg(found)
                     : found);
    m_found = found;
}

void StatusLine::ShowHold(int holdSeconds, int secondsLeft) {
    Show(QCoreApplication::translate("StatusLine", "설정을 보냈습니다. %1초 후 다시 찾습니다 (%2)…")
             .arg(holdSeconds)
             .arg(secondsLeft));
}

void StatusLine::ShowSendFailure(const QString& reason) {
    Show(QCoreApplication::translate("StatusLine", "보내지 못했습니다: %1").arg(reason));
}

void StatusLine::ShowHint(const QString& text, const QString& details) {
    Show(text, details);
}

// Changes the tooltip alone and starts from the full message, so a second call replaces the first
// one's details. The next Show drops them.
void StatusLine::ShowDetails(const QString& details) {
    setToolTip(ui::PlainToolTip(m_text + QLatin1Char('\n') + details));
}

void StatusLine::ShowListSaved(int devices, const QString& path) {
    Show(QCoreApplication::translate("StatusLine", "%n대를 저장했습니다: %1", nullptr, devices)
             .arg(path));
}

void StatusLine::ShowClosing() {
    Show(QCoreApplication::translate("StatusLine", "닫는 중…"));
}

// This forgets the find's result too, so later lost replies stay unshown.
void StatusLine::Clear() {
    Show({});
}

void StatusLine::Show(const QString& text, const QString& details) {
    m_text = text;
    m_found.clear();
    setText(fontMetrics().elidedText(text, Qt::ElideRight, width()));
    // Compared after setText: the label's text differs from the full one only when it was cut, and
    // only then does a message without details need a tooltip.
    setToolTip(ui::PlainToolTip(details.isEmpty() ? (text == QLabel::text() ? QString() : text)
                                                  : text + QLatin1Char('\n') + details));
}

} // namespace nimbrax::app
