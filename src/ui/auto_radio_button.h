#pragma once

#include <QRadioButton>

namespace nimbrax::ui {

// A radio button that a click always turns on and that turns off the other buttons of its
// QButtonGroup before the click is reported, as a Windows auto radio button does. Its group
// must not be exclusive: checking a button from code changes that button alone. Each button is a
// Tab stop of its own (the families and modes are rows of buttons the eye reads one by one, in
// groups Windows cut differently), and the arrow keys move within its group; assistive
// technology reads it as a radio button (Qt takes it for a check box unless it is
// auto-exclusive, which with a group changes nothing else).
class AutoRadioButton : public QRadioButton {
public:
    explicit AutoRadioButton(const QString& text, QWidget* parent = nullptr);

protected:
    void nextCheckState() override;
    // Qt would take the Tab stop from the group's other buttons here.
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace nimbrax::ui
