#pragma once

#include <QRadioButton>

namespace nimbrax::ui {

// A radio button that a click always turns on and that turns off the other buttons of its
// QButtonGroup before the click is reported, as a Windows auto radio button does. Its group
// must not be exclusive: checking a button from code changes that button alone. The group is
// one Tab stop and the arrow keys move within it, as in a Windows dialog; assistive technology
// reads it as a radio button (Qt takes it for a check box unless it is auto-exclusive, which
// with a group changes nothing else).
class AutoRadioButton : public QRadioButton {
public:
    explicit AutoRadioButton(const QString& text, QWidget* parent = nullptr);

protected:
    void nextCheckState() override;
};

} // namespace nimbrax::ui
