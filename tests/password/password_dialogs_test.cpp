/*
 * Drives the two password dialogs as a user would, by typing, clicking and pressing keys, and
 * checks how each one ends. Message boxes go to a RecordingMessageBoxes handed to the dialog, so a
 * refusal can be read as text and no real box blocks the run. A test sets the expected password,
 * shows the dialog, fills its boxes and triggers one action. It then looks at the dialog's result,
 * the recorded messages and what was left in the boxes.
 */
#include "offscreen_test_main.h"
#include "password/changepass_dlg.h"
#include "password/pass_dlg.h"
#include "recording_message_boxes.h"
#include "resources/control_ids.h"
#include "resources/string_ids.h"
#include "ui/resource_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace nimbrax;
using password::CChangepassDlg;
using password::CPassDlg;
using ui::testing::RecordingMessageBoxes;
namespace prompt_ids = resources::password_prompt_ids;
namespace change_ids = resources::password_change_ids;
namespace strings = resources::string_ids;

namespace {

// Keys go to the focused control, as a person's would.
void PressEnterIn(QWidget* widget) {
    // Key_Return is the main Enter key; the keypad's is Key_Enter, which these tests don't press.
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row.
class PasswordDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void promptHidesTheIdRowAndFocusesThePasswordBox() {
        RecordingMessageBoxes boxes;
        CPassDlg prompt(boxes);
        prompt.SetExpectedPassword("pw");
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        QCOMPARE(prompt.windowTitle(), ui::ResourceText(strings::kDevicePasswordCaption));
        QVERIFY(!prompt.isControlShown(prompt_ids::kIdLabel));
        QVERIFY(!prompt.isControlShown(prompt_ids::kIdBox));
        // Focus arrives through the event loop after the window is shown, hence the retrying
        // compare. The cast gives both sides the same type, which QCOMPARE needs.
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget*>(prompt.edit(prompt_ids::kPasswordBox)));
        QCOMPARE(prompt.edit(prompt_ids::kPasswordBox)->echoMode(), QLineEdit::Password);
    }

    // Each row gives the expected password, the typed one, whether Enter or the OK button submits
    // it, and whether the prompt must accept.
    void promptChecksTheTypedPassword_data() {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("accepted");
        // An empty expected password is met by an empty box; "empty typed" below is the opposite
        // case, where a password is set and the empty box is refused.
        QTest::newRow("empty expected, empty typed, OK") << ""
                                                         << "" << false << true;
        QTest::newRow("match by OK") << "Secret1"
                                     << "Secret1" << false << true;
        QTest::newRow("match by Enter") << "Secret1"
                                        << "Secret1" << true << true;
        QTest::newRow("case differs") << "Secret1"
                                      << "secret1" << false << false;
        // The typed text is not trimmed before the comparison.
        QTest::newRow("trailing space") << "Secret1"
                                        << "Secret1 " << false << false;
        QTest::newRow("wrong by Enter") << "Secret1"
                                        << "nope" << true << false;
        // Compared whole: a strict prefix, or an empty box, unlocks no device.
        QTest::newRow("strict prefix") << "Secret1"
                                       << "Secret" << false << false;
        QTest::newRow("empty typed") << "Secret1"
                                     << "" << true << false;
        // The expected password is handed over as UTF-8 by toStdString while the box holds a
        // QString, so this row shows that text beyond ASCII survives the conversion.
        QTest::newRow("hangul match") << "비밀번호"
                                      << "비밀번호" << false << true;
    }

    void promptChecksTheTypedPassword() {
        QFETCH(QString, expected);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(bool, accepted);
        RecordingMessageBoxes boxes;
        CPassDlg prompt(boxes);
        prompt.SetExpectedPassword(expected.toStdString());
        prompt.show();
        prompt.edit(prompt_ids::kPasswordBox)->setText(typed);
        // Set up before the action, so that it catches a finish that happens inside the click or
        // key press; the count can then be read at once, without waiting.
        QSignalSpy finished(&prompt, &QDialog::finished);
        if (byEnter) {
            PressEnterIn(prompt.edit(prompt_ids::kPasswordBox));
        } else {
            prompt.button(prompt_ids::kOkButton)->click();
        }
        if (accepted) {
            QCOMPARE(finished.count(), 1);
            QCOMPARE(prompt.result(), int(QDialog::Accepted));
            QVERIFY(boxes.texts().isEmpty());
        } else {
            // A refusal shows exactly one message and leaves the prompt open with the typed text
            // in place, ready to be corrected.
            QCOMPARE(finished.count(), 0);
            QVERIFY(prompt.isVisible());
            QCOMPARE(boxes.texts(), QStringList{ui::ResourceText(strings::kWrongDevicePassword)});
            QCOMPARE(prompt.edit(prompt_ids::kPasswordBox)->text(), typed);
        }
    }

    void promptEndsWithCancelOnlyThroughCancelEscapeOrClose() {
        const std::function<void(CPassDlg&)> ways[] = {
            [](CPassDlg& p) { p.button(prompt_ids::kCancelButton)->click(); },
            [](CPassDlg& p) { QTest::keyClick(p.edit(prompt_ids::kPasswordBox), Qt::Key_Escape); },
            [](CPassDlg& p) { p.close(); },
        };
        for (const auto& way : ways) {
            RecordingMessageBoxes boxes;
            CPassDlg prompt(boxes);
            // With an empty expected password and an empty box the check would pass, so a way out
            // that ran it by mistake would end in Accepted.
            prompt.SetExpectedPassword("");
            prompt.show();
            QSignalSpy finished(&prompt, &QDialog::finished);
            way(prompt);
            // The count matters as much as the result: a QDialog's result is Rejected from the
            // start, so only the signal shows that the prompt really ended.
            QCOMPARE(finished.count(), 1);
            QCOMPARE(prompt.result(), int(QDialog::Rejected));
            QVERIFY(boxes.texts().isEmpty());
        }
    }

    void enterOnTheButtonsDoesNothing() {
        RecordingMessageBoxes boxes;
        CPassDlg prompt(boxes);
        prompt.SetExpectedPassword(""); // an Enter that ran the check would accept
        prompt.show();
        QSignalSpy finished(&prompt, &QDialog::finished);
        // Both buttons are tried on the same prompt: had Enter accepted through OK or cancelled
        // through Cancel, the count below would not be 0.
        PressEnterIn(prompt.button(prompt_ids::kOkButton));
        PressEnterIn(prompt.button(prompt_ids::kCancelButton));
        QCOMPARE(finished.count(), 0);
        QVERIFY(boxes.texts().isEmpty());
    }

    // The stored password is "old" in every row. The message column names the single message
    // expected, even where more than one check would fail.
    void changeReportsTheFirstFailingCheck_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("typedNew");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString wrongCurrent = ui::ResourceText(strings::kWrongCurrentPassword);
        const QString mismatch = ui::ResourceText(strings::kConfirmMismatch);
        const QString tooLong = ui::ResourceText(strings::kPasswordTooLong);
        // Two faults at once: "old!" is not the current password and "a" differs from "b". Only
        // the first is reported, which fixes the order of the checks.
        QTest::newRow("wrong current beats mismatch") << "old!"
                                                      << "a"
                                                      << "b" << wrongCurrent;
        QTest::newRow("current a strict prefix") << "ol"
                                                 << "a"
                                                 << "a" << wrongCurrent;
        QTest::newRow("current empty") << ""
                                       << "a"
                                       << "a" << wrongCurrent;
        QTest::newRow("confirmation differs") << "old"
                                              << "new1"
                                              << "new2" << mismatch;
        // The limit lies between these rows: 15 characters pass and 16 don't. Both boxes hold the
        // same text, so the confirmation can't be what fails.
        QTest::newRow("16 characters") << "old" << QString(16, 'x') << QString(16, 'x') << tooLong;
        QTest::newRow("15 characters") << "old" << QString(15, 'x') << QString(15, 'x') << "";
        // The limit counts characters, not bytes: 15 Hangul syllables take 45 bytes in UTF-8 and
        // are still accepted.
        QTest::newRow("15 hangul characters")
            << "old" << QString(15, QChar(0xAC00)) << QString(15, QChar(0xAC00)) << "";
        // Changing to an empty password is allowed, provided the confirmation is empty too.
        QTest::newRow("empty new password") << "old"
                                            << ""
                                            << ""
                                            << "";
        // Four characters, confirmed correctly, so neither length nor mismatch can be the cause.
        // The message is spelled out here instead of being read from the resources, so a change of
        // its wording has to be made here as well.
        QTest::newRow("character outside the code page")
            << "old"
            << "tea☕"
            << "tea☕"
            << "새 비밀번호에 장비의 문자 코드(CP949)로 보낼 수 없는 문자가 있습니다.";
    }

    void changeReportsTheFirstFailingCheck() {
        QFETCH(QString, current);
        QFETCH(QString, typedNew);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        RecordingMessageBoxes boxes;
        CChangepassDlg dialog(boxes);
        // Must be set before the click on Apply, which compares the current box with it.
        dialog.m_strCurrent = "old";
        dialog.show();
        dialog.edit(change_ids::kCurrentBox)->setText(current);
        dialog.edit(change_ids::kNewBox)->setText(typedNew);
        dialog.edit(change_ids::kConfirmBox)->setText(confirmation);
        dialog.button(change_ids::kApplyButton)->click();
        if (message.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // m_strNew holds UTF-8; converting it back must give the typed text, Hangul included.
            QCOMPARE(QString::fromStdString(dialog.m_strNew), typedNew);
            QVERIFY(boxes.texts().isEmpty());
        } else {
            QVERIFY(dialog.isVisible());
            QCOMPARE(boxes.texts(), QStringList{message});
            // After a refusal m_strNew is still empty, so a caller can't pick up a password that
            // failed a check.
            QVERIFY(dialog.m_strNew.empty());
            QCOMPARE(dialog.edit(change_ids::kNewBox)->text(), typedNew);
        }
    }

    void changeIgnoresEnterAndCancelsByCloseEscapeOrBox() {
        RecordingMessageBoxes boxes;
        CChangepassDlg dialog(boxes);
        // Everything is empty here: the current password matches, and an empty new password is
        // allowed. An Enter that triggered Apply would therefore be accepted and raise the count.
        dialog.m_strCurrent = "";
        dialog.show();
        QSignalSpy finished(&dialog, &QDialog::finished);
        for (int box : {change_ids::kCurrentBox, change_ids::kNewBox, change_ids::kConfirmBox}) {
            PressEnterIn(dialog.edit(box));
        }
        PressEnterIn(dialog.button(change_ids::kApplyButton));
        QCOMPARE(finished.count(), 0);
        QVERIFY(boxes.texts().isEmpty());

        const std::function<void(CChangepassDlg&)> ways[] = {
            [](CChangepassDlg& d) { d.button(change_ids::kCloseButton)->click(); },
            [](CChangepassDlg& d) {
                QTest::keyClick(d.edit(change_ids::kCurrentBox), Qt::Key_Escape);
            },
            [](CChangepassDlg& d) { d.close(); },
        };
        // Each way gets a fresh dialog, as the one before has been told to close; none of them may
        // leave Accepted as its result.
        for (const auto& way : ways) {
            CChangepassDlg another(boxes);
            another.show();
            way(another);
            QCOMPARE(another.result(), int(QDialog::Rejected));
        }
    }
};

// The Q_OBJECT class is defined in a .cpp, so the code moc generates for it has to be included
// here, after the class.
NIMBRAX_OFFSCREEN_TEST_MAIN(PasswordDialogsTest)
#include "password_dialogs_test.moc"
