/*
 * Runs the password change dialog: the Apply button checks the typed texts in turn, and the first
 * check that fails shows its message and leaves the dialog open for correction. Only when all pass
 * is the new password stored in m_strNew and the dialog accepted; sending it is left to the
 * caller.
 */
#include "password/changepass_dlg.h"

#include "protocol/build_result.h"
#include "protocol/text_conversion.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "resources/input_messages.h"
#include "resources/string_ids.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"

#include <QLineEdit>

namespace nimbrax::password {
namespace {

using namespace resources::password_change_ids;
using namespace resources::string_ids;

} // namespace

CChangepassDlg::CChangepassDlg(ui::MessageBoxes& messageBoxes, QWidget* parent)
    : TemplateDialog(resources::PasswordChangeTemplate(), parent)
    , m_messageBoxes(messageBoxes) {
    setMessageMap({
        {kApplyButton, ui::Notification::Clicked,
         [this] {
             ApplyPasswordChange();
         }},
        {kCloseButton, ui::Notification::Clicked,
         [this] {
             reject();
         }},
    });
    // Its description names the limit ("%1") as the field table sets it.
    QLineEdit* typedNew = edit(kNewBox);
    // arg() puts the limit in place of "%1", so the text follows kPasswordMaxChars if that
    // changes.
    typedNew->setAccessibleDescription(
        typedNew->accessibleDescription().arg(protocol::kPasswordMaxChars));
}

void CChangepassDlg::ApplyPasswordChange() {
    const std::string current = edit(kCurrentBox)->text().toStdString();
    const std::string typedNew = edit(kNewBox)->text().toStdString();
    const std::string confirmation = edit(kConfirmBox)->text().toStdString();
    // Compared exactly, case included, with what the caller put in m_strCurrent; left unset, it is
    // empty and only an empty box matches.
    if (current != m_strCurrent) {
        m_messageBoxes.showString(this, kWrongCurrentPassword);
        return;
    }
    if (typedNew != confirmation) {
        m_messageBoxes.showString(this, kConfirmMismatch);
        return;
    }
    // The text is UTF-8 here, where one Hangul syllable takes three bytes, so size() would not
    // give the number of characters.
    if (protocol::CharacterCount(typedNew) > protocol::kPasswordMaxChars) {
        m_messageBoxes.showString(this, kPasswordTooLong);
        return;
    }
    // The device would receive a '?' for such a character and the user could never type
    // that password again.
    if (!protocol::TextToAnsi(typedNew)) {
        m_messageBoxes.show(
            this, ui::InputMessage(resources::kUnencodableTextMessage)
                      .arg(ui::InputMessage(QT_TRANSLATE_NOOP("InputMessages", "새 비밀번호"))));
        return;
    }
    // The only assignment to m_strNew in the dialog, so closing or a failed check leaves it as it
    // was.
    m_strNew = typedNew;
    accept();
}

} // namespace nimbrax::password
