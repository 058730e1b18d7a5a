#pragma once

#include <QString>

class QWidget;

namespace nimbrax::ui {

// Messages for the user, each with an OK button, captioned with the application name.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // Returns once the user has acknowledged the message.
    virtual void show(QWidget* parent, const QString& text) = 0;
    // A text of the string table.
    void showString(QWidget* parent, int stringId);
};

class ModalMessageBoxes final : public MessageBoxes {
public:
    void show(QWidget* parent, const QString& text) override;
};

} // namespace nimbrax::ui
