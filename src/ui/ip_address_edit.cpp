/*
 * Edits an IPv4 address in four line edits, which m_fields holds from left to right, so an index
 * is also the octet's place. Typing reaches onFieldEdited through textEdited and eventFilter as
 * key presses; both move the focus through focusField. The setters use setText, which does not
 * emit textEdited, so loading an address moves no focus. The field texts are the only state: the
 * getters read them afresh.
 */
#include "ui/ip_address_edit.h"

#include "ui/plain_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace nimbrax::ui {
namespace {

constexpr int kFieldMaximum = 255;
constexpr int kFieldDigits = 3;

} // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(frameWidth(), 0, frameWidth(), 0);
    layout->setSpacing(0);
    // One validator serves the four fields. It limits them to digits; the upper bound of 255 is
    // kept by onFieldEdited and address().
    auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (int i = 0; i < static_cast<int>(m_fields.size()); ++i) {
        if (i > 0) {
            auto* dot = new PlainLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot);
        }
        auto* field = new QLineEdit(this);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(kFieldDigits);
        field->setValidator(digits);
        // Tab leaves the control from any field; the first field stands for the whole control.
        field->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this, i] { onFieldEdited(i); });
        layout->addWidget(field, 1);
        m_fields[static_cast<std::size_t>(i)] = field;
    }
    setFocusProxy(m_fields[0]);
}

IpAddressEdit::Octets IpAddressEdit::address() const {
    Octets octets{};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // toInt() gives 0 for an empty field. The cap comes before the narrowing, as 256 cast
        // straight to eight bits would become 0.
        octets[i] = static_cast<std::uint8_t>(std::min(m_fields[i]->text().toInt(), kFieldMaximum));
    }
    return octets;
}

void IpAddressEdit::setAddress(const Octets& octets) {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->setText(QString::number(octets[i]));
    }
}

std::uint32_t IpAddressEdit::packedAddress() const {
    const Octets octets = address();
    // Widened before the shift: a bare octet is promoted to signed int, where 200 << 24 exceeds
    // the largest value.
    return std::uint32_t{octets[0]} << 24 | std::uint32_t{octets[1]} << 16 |
           std::uint32_t{octets[2]} << 8 | std::uint32_t{octets[3]};
}

void IpAddressEdit::setPackedAddress(std::uint32_t packed) {
    setAddress({static_cast<std::uint8_t>(packed >> 24), static_cast<std::uint8_t>(packed >> 16),
                static_cast<std::uint8_t>(packed >> 8), static_cast<std::uint8_t>(packed)});
}

void IpAddressEdit::clear() {
    for (QLineEdit* field : m_fields) {
        field->clear();
    }
}

QLineEdit* IpAddressEdit::field(int index) const {
    return m_fields.at(static_cast<std::size_t>(index));
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    const auto found = std::ranges::find(m_fields, watched);
    if (found == m_fields.end()) {
        return QFrame::eventFilter(watched, event);
    }
    const int index = static_cast<int>(found - m_fields.begin());
    QLineEdit* field = *found;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Period) {
        // The dot is swallowed in either case. It moves on only from a filled field, so a second
        // dot typed in an empty one skips nothing.
        if (!field->text().isEmpty() && index + 1 < static_cast<int>(m_fields.size())) {
            focusField(index + 1, false);
        }
        return true;
    }
    // With the cursor at 0 and nothing selected there is nothing to delete here. Only the focus
    // moves; the next Backspace deletes the last digit of the field before.
    if (key->key() == Qt::Key_Backspace && field->cursorPosition() == 0 &&
        !field->hasSelectedText() && index > 0) {
        focusField(index - 1, true);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void IpAddressEdit::onFieldEdited(int index) {
    QLineEdit* field = m_fields[static_cast<std::size_t>(index)];
    // Typing 300 leaves 255, which has three digits, so the focus moves on as well.
    if (field->text().toInt() > kFieldMaximum) {
        field->setText(QString::number(kFieldMaximum));
    }
    if (field->text().size() == kFieldDigits && index + 1 < static_cast<int>(m_fields.size())) {
        focusField(index + 1, false);
    }
}

void IpAddressEdit::focusField(int index, bool cursorAtEnd) {
    QLineEdit* field = m_fields[static_cast<std::size_t>(index)];
    field->setFocus(Qt::OtherFocusReason);
    if (cursorAtEnd) {
        field->deselect();
        field->end(false);
    } else {
        // Selected, the old digits give way to the next one typed; a full field would otherwise
        // refuse it.
        field->selectAll();
    }
}

} // namespace nimbrax::ui
