#include "ui/auto_radio_button.h"

#include <QButtonGroup>

namespace nimbrax::ui {

AutoRadioButton::AutoRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {
    setAutoExclusive(true);
}

void AutoRadioButton::nextCheckState() {
    setChecked(true);
    if (QButtonGroup* buttons = group()) {
        for (QAbstractButton* other : buttons->buttons()) {
            if (other != this) {
                other->setChecked(false);
            }
        }
    }
}

void AutoRadioButton::focusInEvent(QFocusEvent* event) {
    // QAbstractButton's would leave only this button of its group reachable by Tab.
    QWidget::focusInEvent(event);
}

} // namespace nimbrax::ui
