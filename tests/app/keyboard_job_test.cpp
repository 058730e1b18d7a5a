// The whole job with the keyboard alone, as a user without a mouse does it: choose the adapter
// and the family, find, select a device, edit, save behind its password, change the password.
// Only key events reach the window, each at the widget that has the focus; the devices are
// simulated on a LAN of a network test bed (tests/lan/testbed.sh).
#include "adapters/adapter_query.h"
#include "app/main_window.h"
#include "devsim/device_defaults.h"
#include "editor/window_controls.h"
#include "offscreen_test_main.h"
#include "protocol/display_format.h"
#include "protocol/ub_protocol.h"
#include "support/devsim_process.h"
#include "support/hex.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "ui/language.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::WindowHarness;
using protocol::DeviceFamily;
using ui::Language;
namespace ids = editor::ids;

Q_DECLARE_METATYPE(Language)

namespace {

constexpr int kDeadlineMs = 30000;

QWidget* Focused() {
    return QApplication::focusWidget();
}

// Where a key goes: the focused widget, else (a focused control was disabled) the active window.
QWidget* KeyTarget() {
    return Focused() != nullptr ? Focused() : QApplication::activeWindow();
}

// A key pressed and released where the focus is; false when nothing has it.
bool Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = KeyTarget();
    if (focused != nullptr) {
        QTest::keyClick(focused, key, modifiers);
    }
    return focused != nullptr;
}

bool Type(const QString& text) {
    QWidget* focused = Focused();
    if (focused != nullptr) {
        QTest::keyClicks(focused, text);
    }
    return focused != nullptr;
}

// Tab until the widget has the focus; false when a whole round of the window does not reach it.
bool TabTo(const QWidget* target, int limit = 60) {
    for (int i = 0; i < limit && KeyTarget() != nullptr && Focused() != target; ++i) {
        QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    }
    return Focused() == target;
}

// In English the mnemonic its caption shows (Alt+letter), which focuses the control and
// presses a button; in Korean, whose captions have none, Tab and then the space bar for a
// button. False when the control cannot be reached so.
bool Reach(QWidget* target, char mnemonic, Language language) {
    if (language == Language::English) {
        auto* button = qobject_cast<QAbstractButton*>(target);
        const QSignalSpy pressed(button, &QAbstractButton::clicked);
        Press(Qt::Key(QChar::fromLatin1(mnemonic).toUpper().unicode()), Qt::AltModifier);
        // A button is pressed a moment later, as it is drawn pressed.
        return QTest::qWaitFor(
            [&] { return button != nullptr ? !pressed.isEmpty() : Focused() == target; },
            kDeadlineMs);
    }
    return TabTo(target) &&
           (qobject_cast<QAbstractButton*>(target) == nullptr || Press(Qt::Key_Space));
}

// A datagram as the simulator logs it: from the adapter's address and the family's port.
std::string Heard(const std::string& adapterIp, protocol::ByteView datagram) {
    return "rx ub " + adapterIp + ":" + std::to_string(protocol::Traits(DeviceFamily::UB).port) +
           " " + nimbrax::testing::ToHex(datagram);
}

} // namespace

class KeyboardJobTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void theWholeJobWithKeysOnly_data();
    void theWholeJobWithKeysOnly();

private:
    const nimbrax::testing::TestBed* m_bed = nullptr;
    adapters::SystemAdapterQuery m_systemAdapters;
};

void KeyboardJobTest::initTestCase() {
    m_bed = &nimbrax::testing::Bed();
    QVERIFY2(!m_bed->toolNs.empty(), "run this test through tests/lan/testbed.sh");
}

void KeyboardJobTest::cleanup() {
    ui::UseLanguage(Language::Korean);
}

void KeyboardJobTest::theWholeJobWithKeysOnly_data() {
    QTest::addColumn<Language>("language");
    QTest::newRow("Korean, by Tab") << Language::Korean;
    QTest::newRow("English, by mnemonics") << Language::English;
}

void KeyboardJobTest::theWholeJobWithKeysOnly() {
    QFETCH(Language, language);
    QVERIFY(ui::UseLanguage(language));
    const DeviceFamily ub = DeviceFamily::UB;
    nimbrax::testing::DevsimProcess devices(
        m_bed->lan1Ns, {"--interface", m_bed->deviceIf1, "--family", "ub", "--count", "1"});
    QVERIFY(devices.WaitReady());
    const protocol::MacAddress mac = devsim::DefaultMac(ub, 0);
    WindowHarness harness;
    harness.query = &m_systemAdapters;
    // It remembers the other LAN's adapter: the user picks the one the devices are on.
    harness.profile.m_value = m_bed->toolIp2;
    const auto window = harness.OpenWindow();
    window->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == window.get());
    QTRY_VERIFY_WITH_TIMEOUT(Focused() != nullptr && window->isAncestorOf(Focused()), kDeadlineMs);

    // The adapter: its list, one up.
    QComboBox* adapters = window->comboBox(ids::kAdapterCombo);
    QVERIFY(Reach(adapters, 'a', language));
    QCOMPARE(adapters->currentIndex(), 1);
    QVERIFY(Press(Qt::Key_Up));
    QCOMPARE(window->adapterIp(), m_bed->toolIp1);

    // The family: its radio button, turned on with the space bar (a mnemonic turns it on).
    QAbstractButton* ubRadio = window->button(ids::kUbRadio);
    QVERIFY(Reach(ubRadio, 'e', language));
    QTRY_VERIFY_WITH_TIMEOUT(ubRadio->isChecked(), kDeadlineMs);

    // Find, then the list: the first row is the device.
    QVERIFY(Reach(window->button(ids::kFindButton), 'f', language));
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 1, kDeadlineMs);
    QVERIFY(TabTo(list));
    QVERIFY(Press(Qt::Key_Down));
    if (list->selectedRow() < 0) {
        QVERIFY(Press(Qt::Key_Space));
    }
    QCOMPARE(list->selectedRow(), 0);
    QCOMPARE(window->controlText(ids::kName), QStringLiteral("sim-ub-0"));

    // A new name, saved behind the device's password, typed in the prompt and confirmed with
    // Enter.
    QVERIFY(Reach(window->edit(ids::kName), 'n', language));
    QVERIFY(Press(Qt::Key_A, Qt::ControlModifier));
    QVERIFY(Type(QStringLiteral("door-7")));
    bool prompted = false;
    harness.dialogRunner.enqueue([&](QDialog& prompt) {
        prompt.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &prompt);
        // The caret lands in the password box by itself.
        QTRY_VERIFY(qobject_cast<QLineEdit*>(Focused()) != nullptr &&
                    prompt.isAncestorOf(Focused()) &&
                    qobject_cast<QLineEdit*>(Focused())->echoMode() == QLineEdit::Password);
        QVERIFY(Type(QString::fromStdString(devsim::DefaultPassword(0))));
        QVERIFY(Press(Qt::Key_Return));
        prompted = true;
    });
    QVERIFY(Reach(window->button(ids::kSaveButton), 's', language));
    QTRY_VERIFY_WITH_TIMEOUT(prompted, kDeadlineMs);
    QVERIFY(harness.messageBoxes.texts().isEmpty());
    // After the refind the list shows what the device took.
    QTRY_VERIFY_WITH_TIMEOUT(window->isControlEnabled(ids::kSaveButton), kDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(list->itemText(0, 1), QStringLiteral("door-7"), kDeadlineMs);

    // The password: the list again, then the change button and its dialog, field by field.
    // The prompt has closed: the desktop gives the window back its activation, as it does.
    window->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == window.get());
    QVERIFY(TabTo(list));
    QVERIFY(Press(Qt::Key_Home));
    if (list->selectedRow() < 0) {
        QVERIFY(Press(Qt::Key_Space));
    }
    QCOMPARE(list->selectedRow(), 0);
    bool changed = false;
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        dialog.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &dialog);
        QTRY_VERIFY(Focused() != nullptr && dialog.isAncestorOf(Focused()));
        // The current password, the new one twice, then the button beside them.
        QVERIFY(Type(QString::fromStdString(devsim::DefaultPassword(0))));
        QVERIFY(Press(Qt::Key_Tab));
        QVERIFY(Type(QStringLiteral("new-pw")));
        QVERIFY(Press(Qt::Key_Tab));
        QVERIFY(Type(QStringLiteral("new-pw")));
        QVERIFY(Press(Qt::Key_Tab));
        QVERIFY(Press(Qt::Key_Space));
        changed = dialog.result() == QDialog::Accepted;
    });
    QVERIFY(Reach(window->button(ids::kChangePasswordButton), 'p', language));
    QTRY_VERIFY_WITH_TIMEOUT(changed, kDeadlineMs);
    QVERIFY(harness.messageBoxes.texts().isEmpty());
    const auto pass = protocol::BuildUbPassCommand(mac, "new-pw").packet;
    QTRY_COMPARE_WITH_TIMEOUT(devices.LinesStartingWith("rx ub ").back(),
                              Heard(m_bed->toolIp1, *pass), kDeadlineMs);
}

NIMBRAX_OFFSCREEN_TEST_MAIN(KeyboardJobTest)
#include "keyboard_job_test.moc"
