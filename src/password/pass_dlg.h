#pragma once

#include "ui/template_dialog.h"

#include <string>

namespace nimbrax::ui {
class MessageBoxes;
}

namespace nimbrax::password {

// The prompt that guards every write to an I/O device: it ends with the OK result only
// when the typed password equals the one the device reported.
class CPassDlg : public ui::TemplateDialog {
    Q_OBJECT

public:
    enum PasswordPromptMode { Plain = 1, DevicePassword = 2, BatchPassword = 3 };

    explicit CPassDlg(ui::MessageBoxes& messageBoxes, QWidget* parent = nullptr);

    void SetExpectedPassword(const std::string& expected);
    // For a batch: OK takes whatever is typed, each device checks it against its own.
    void AcceptAnyPassword();
    const std::string& typedPassword() const { return m_typed; }
    void CheckTypedPassword();

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    ui::MessageBoxes& m_messageBoxes;
    int m_nMode = Plain;
    std::string m_strExpected;
    std::string m_typed;
    bool m_initialised = false;
    int m_focusTimerId = 0;
};

} // namespace nimbrax::password
