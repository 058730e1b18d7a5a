#pragma once

#include "ui/template_dialog.h"

#include <string>

namespace nimbrax::ui {
class MessageBoxes;
}

namespace nimbrax::password {

// Asks for an I/O device's current password, a new one and its confirmation, and checks
// them against the password the device reported before anything is sent.
class CChangepassDlg : public ui::TemplateDialog {
    Q_OBJECT

public:
    explicit CChangepassDlg(ui::MessageBoxes& messageBoxes, QWidget* parent = nullptr);

    std::string m_strCurrent; // set by the caller before the dialog is shown
    std::string m_strNew;     // read by the caller after the OK result

    void ApplyPasswordChange();

private:
    ui::MessageBoxes& m_messageBoxes;
};

} // namespace nimbrax::password
