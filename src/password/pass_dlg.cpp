#include "password/pass_dlg.h"

#include "resources/dialog_templates.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"

#include <QLineEdit>
#include <QTimerEvent>

namespace nimbrax::password {
namespace {

constexpr int kOkButton = 1004;
constexpr int kCancelButton = 1005;
constexpr int kIdBox = 1006;
constexpr int kPasswordBox = 1007;
constexpr int kIdLabel = 1017;
constexpr int kCaptionString = 143;
constexpr int kWrongPasswordString = 137;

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

void CPassDlg::showEvent(QShowEvent* event) {
    TemplateDialog::showEvent(event);
    if (m_initialised) {
        return;
    }
    m_initialised = true;
    if (m_nMode == DevicePassword) {
        setWindowTitle(ui::ResourceText(kCaptionString));
        setControlShown(kIdLabel, false);
        setControlShown(kIdBox, false);
        // Whatever the system focuses first, the caret ends up in the password box.
        m_focusTimerId = startTimer(30);
    }
}

void CPassDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_focusTimerId) {
        killTimer(m_focusTimerId);
        m_focusTimerId = 0;
        edit(kPasswordBox)->setFocus(Qt::OtherFocusReason);
    }
    TemplateDialog::timerEvent(event);
}

void CPassDlg::CheckTypedPassword() {
    const std::string typed = edit(kPasswordBox)->text().toStdString();
    if (m_nMode != DevicePassword) {
        return;
    }
    if (typed == m_strExpected) {
        accept();
        return;
    }
    m_messageBoxes.showString(this, kWrongPasswordString);
}

} // namespace nimbrax::password
