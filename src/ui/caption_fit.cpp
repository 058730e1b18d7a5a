#include "ui/caption_fit.h"

#include "ui/resource_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace nimbrax::ui {
namespace {

// Narrower than this a caption stops reading as the dialog font; the layout test then fails.
constexpr int kNarrowestStretch = 85;
// A narrowed caption fills its room but for this, so it does not touch a frame beside it.
constexpr int kClearance = 2;

// As drawn: a mnemonic's '&' is not (a text shows it unless it labels a control).
QString Caption(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->buddy() != nullptr ? WithoutMnemonic(label->text()) : label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return WithoutMnemonic(button->text());
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        return WithoutMnemonic(group->title());
    }
    return {};
}

int ContentsWidth(const QAbstractButton& button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(contents, &option, &button).width();
}

int AdvanceWith(const QFont& font, const QString& text) {
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

int CaptionRoom(const QWidget& control) {
    if (const auto* radio = qobject_cast<const QRadioButton*>(&control)) {
        return ContentsWidth(*radio, QStyle::SE_RadioButtonContents);
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(&control)) {
        return ContentsWidth(*check, QStyle::SE_CheckBoxContents);
    }
    if (const auto* push = qobject_cast<const QPushButton*>(&control)) {
        const int margin = push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
        return ContentsWidth(*push, QStyle::SE_PushButtonContents) - margin;
    }
    return control.contentsRect().width();
}

int CaptionWidth(const QWidget& control) {
    return control.fontMetrics().horizontalAdvance(Caption(control));
}

void FitCaption(QWidget& control) {
    const QString caption = Caption(control);
    if (control.testAttribute(Qt::WA_SetFont)) {
        control.setFont(QFont()); // back to the dialog font, inherited
    }
    const QFont dialogFont = control.font();
    const int room = CaptionRoom(control);
    const int width = AdvanceWith(dialogFont, caption);
    if (caption.isEmpty() || width <= room) {
        return;
    }
    const int target = room - kClearance;
    QFont narrowed = dialogFont;
    int stretch = std::max(kNarrowestStretch, 100 * target / width);
    narrowed.setStretch(stretch);
    // Advances round per glyph, so the proportional guess can be a pixel short.
    while (stretch > kNarrowestStretch && AdvanceWith(narrowed, caption) > target) {
        narrowed.setStretch(--stretch);
    }
    control.setFont(narrowed);
}

} // namespace nimbrax::ui
