/*
 * Checks message boxes and modal dialogs twice over: with the real blocking classes and with the
 * test doubles that replace them. A blocking call returns only after its window has closed, so
 * WhenModalShows has to be armed before the call; its lambda then answers from inside the modal
 * loop and copies what it saw into locals, which are compared once control is back. The doubles
 * need no timer: ScriptedDialogRunner takes its answers from a queue filled beforehand, and
 * RecordingMessageBoxes just stores texts.
 */
#include "offscreen_test_main.h"
#include "recording_message_boxes.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "resources/input_messages.h"
#include "resources/string_ids.h"
#include "scripted_dialog_runner.h"
#include "ui/dialog_runner.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace nimbrax;
using ui::TemplateDialog;

namespace {

// Runs check on the modal window once it is up, then lets finish close it.
void WhenModalShows(std::function<void(QWidget*)> check) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    // The timer stops before check runs, since check may turn the event loop while the window is
    // still modal, and another tick would then run it again. deleteLater frees the timer, and this
    // lambda with it, only after check has returned.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check = std::move(check)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            check(modal);
        }
    });
    poll->start();
}

} // namespace

class ModalServicesTest : public QObject {
    Q_OBJECT

private slots:
    void messageBoxIsModalWithOkAndTheApplicationName() {
        TemplateDialog owner(resources::PasswordPromptTemplate());
        owner.show();
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
        // Starts at a value other than the expected one, so the PlainText comparison below can
        // only pass if the lambda has read the box.
        Qt::TextFormat format = Qt::AutoText;
        WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            caption = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        });

        ui::ModalMessageBoxes boxes;
        boxes.showString(&owner, resources::string_ids::kWrongDevicePassword);

        // This is the application name that the test main sets.
        QCOMPARE(caption, QStringLiteral("nimbrax-detector"));
        QCOMPARE(text, QStringLiteral("Nimbrax Eluk™ 비밀번호 오류입니다."));
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(format, Qt::PlainText);
    }

    void modalRunnerReturnsTheDialogResult_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("rejected") << false;
    }
    void modalRunnerReturnsTheDialogResult() {
        QFETCH(bool, accept);
        TemplateDialog dialog(resources::PasswordChangeTemplate());
        WhenModalShows([&](QWidget* modal) {
            // Fails if some other window is the modal one.
            QCOMPARE(modal, &dialog);
            accept ? dialog.accept() : dialog.reject();
        });
        ui::ModalDialogRunner runner;
        QCOMPARE(runner.run(dialog), accept ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    void scriptedRunnerLetsAScriptAnswer() {
        ui::testing::ScriptedDialogRunner runner;
        runner.enqueue([](QDialog& dialog) {
            auto& prompt = static_cast<TemplateDialog&>(dialog);
            QVERIFY(prompt.isVisible());
            prompt.edit(resources::password_prompt_ids::kPasswordBox)
                ->setText(QStringLiteral("비밀"));
            prompt.accept();
        });
        TemplateDialog first(resources::PasswordPromptTemplate());
        QCOMPARE(runner.run(first), int(QDialog::Accepted));
        QCOMPARE(first.edit(resources::password_prompt_ids::kPasswordBox)->text(),
                 QStringLiteral("비밀"));

        runner.enqueue([](QDialog&) {}); // leaves the dialog open
        TemplateDialog second(resources::PasswordPromptTemplate());
        QCOMPARE(runner.run(second), int(QDialog::Rejected));
        TemplateDialog third(resources::PasswordPromptTemplate());
        // The empty queue leaves this dialog open just as the empty script left the second one, so
        // run rejects both. That makes two unfinished out of three run; the first ended itself
        // with accept.
        QCOMPARE(runner.run(third), int(QDialog::Rejected)); // no script left
        QVERIFY(!third.isVisible());
        QCOMPARE(runner.scriptsLeft(), 0u);
        QCOMPARE(runner.dialogsRun(), 3);
        QCOMPARE(runner.unfinished(), 2);
    }

    void recordingBoxesKeepTheTextsInOrder() {
        ui::testing::RecordingMessageBoxes boxes;
        // The double overrides show alone, so finding the resolved text in its list proves that
        // showString looks the number up and then goes through show.
        boxes.showString(nullptr, resources::string_ids::kNothingSelected);
        boxes.show(nullptr, ui::FromUtf8(resources::kMacFormatMessage));
        QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("선택된 서버가 없습니다."),
                                             ui::FromUtf8(resources::kMacFormatMessage)}));
    }
};

NIMBRAX_OFFSCREEN_TEST_MAIN(ModalServicesTest)
#include "modal_services_test.moc"
