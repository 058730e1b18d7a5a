/*
 * Prompts for a password in one of two working modes, which the caller picks before showing the
 * dialog. The first show event adapts the window and starts a short timer that moves the focus;
 * the OK button and the Enter key both lead to CheckTypedPassword, which accepts or refuses
 * according to the mode.
 */
#include "password/pass_dlg.h"

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "resources/string_ids.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"

#include <QLineEdit>
#include <QTimerEvent>

namespace nimbrax::password {
namespace {

using namespace resources::password_prompt_ids;
using resources::string_ids::kDevicePasswordCaption;
using resources::string_ids::kWrongDevicePassword;

} // namespace

CPassDlg::CPassDlg(ui::MessageBoxes& messageBoxes, QWidget* parent)
    : TemplateDialog(resources::PasswordPromptTemplate(), parent)
    , m_messageBoxes(messageBoxes) {
    setMessageMap({
        {kOkButton, ui::Notification::Clicked,
         [this] {
             CheckTypedPassword();
         }},
        {kCancelButton, ui::Notification::Clicked,
         [this] {
             reject();
         }},
        {kPasswordBox, ui::Notification::EnterKey,
         [this] {
             CheckTypedPassword();
         }},
    });
}

void CPassDlg::SetExpectedPassword(const std::string& expected) {
    m_nMode = DevicePassword;
    m_strExpected = expected;
}

void CPassDlg::AcceptAnyPassword() {
    m_nMode = BatchPassword;
}

void CPassDlg::showEvent(QShowEvent* event) {
    TemplateDialog::showEvent(event);
    // A dialog gets a show event each time it is shown, but this setup runs once. The mode is read
    // only on that first showing, so it must be set before.
    if (m_initialised) {
        return;
    }
    m_initialised = true;
    if (m_nMode == DevicePassword || m_nMode == BatchPassword) {
        setWindowTitle(ui::ResourceText(kDevicePasswordCaption));
        setControlShown(kIdLabel, false);
        setControlShown(kIdBox, false);
        // Whatever the system focuses first, the caret ends up in the password box.
        m_focusTimerId = startTimer(30);
    }
}

void CPassDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_focusTimerId) {
        // Qt timers repeat until killed, so this one is stopped at its first tick; otherwise it
        // would pull the focus back every 30 ms.
        killTimer(m_focusTimerId);
        m_focusTimerId = 0;
        edit(kPasswordBox)->setFocus(Qt::OtherFocusReason);
    }
    TemplateDialog::timerEvent(event);
}

void CPassDlg::CheckTypedPassword() {
    const std::string typed = edit(kPasswordBox)->text().toStdString();
    if (m_nMode == BatchPassword) {
        // Only batch mode stores the typed text; after a device prompt typedPassword() is still
        // empty.
        m_typed = typed;
        accept();
        return;
    }
    // In Plain mode neither OK nor Enter has any effect, and only Cancel ends the dialog.
    if (m_nMode != DevicePassword) {
        return;
    }
    // An exact comparison; a mismatch shows a message and keeps the prompt open for another try.
    if (typed == m_strExpected) {
        accept();
        return;
    }
    m_messageBoxes.showString(this, kWrongDevicePassword);
}

} // namespace nimbrax::password
