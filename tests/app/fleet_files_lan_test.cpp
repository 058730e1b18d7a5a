// The window's backups, restores and journal against simulated devices in a network test bed
// (tests/lan/testbed.sh), beside nimbrax-cli: each reads what the other writes.
#include "adapters/adapter_query.h"
#include "app/batch_actions.h"
#include "app/main_window.h"
#include "batch/journal_dialog.h"
#include "batch/preview_dialog.h"
#include "batch/results_dialog.h"
#include "devsim/device_defaults.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "fleet/journal.h"
#include "fleet/plan_file.h"
#include "offscreen_test_main.h"
#include "protocol/display_format.h"
#include "support/command_run.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::WindowHarness;
using nimbrax::testing::DevsimProcess;
using protocol::DeviceFamily;
namespace ids = editor::ids;

namespace {

// Upper limit for one wait in milliseconds; the waits poll and return as soon as their condition
// holds.
constexpr int kDeadlineMs = 30000; // shared machines: generous

int Rows(const CNimbraxDetectorNewDlg& window) {
    return window.deviceList(ids::kDeviceList)->rowCount();
}

// Computes the address from family and index, so secrets and plans can name a simulated device
// without reading it from the window.
std::string Mac(DeviceFamily family, std::size_t index) {
    return protocol::FormatMacUpper(devsim::DefaultMac(family, index));
}

// A secrets file (0600) with the simulator's password, pw-<index>, of devices 0 to count-1.
std::string SecretsFile(const QTemporaryDir& dir, DeviceFamily family, std::size_t count) {
    const std::string path = dir.filePath(QStringLiteral("site.secrets")).toStdString();
    std::ofstream out(path);
    // One line per device, address first: index 2 gives its address, a space and "pw-2".
    for (std::size_t i = 0; i < count; ++i) {
        out << Mac(family, i) << " pw-" << i << "\n";
    }
    // Closed by hand so the lines are written out before the path is returned. The stream created
    // the file with the default mode, hence the chmod after it.
    out.close();
    chmod(path.c_str(), 0600);
    return path;
}

// The newest shown dialog of the kind the window opened, once it is there.
template <typename Dialog> Dialog* Opened(QWidget& window) {
    // qWaitFor keeps the event loop turning, which lets the window create and show the dialog
    // meanwhile. Its result is dropped because found tells the same: it stays null after 60
    // seconds, and callers have to check for that.
    Dialog* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (Dialog* dialog : window.findChildren<Dialog*>()) {
                // Dialogs already closed may still be children of the window; they are passed
                // over. Of several visible ones the last in the list wins.
                if (dialog->isVisible()) {
                    found = dialog;
                }
            }
            return found != nullptr;
        },
        kDeadlineMs * 2);
    return found;
}

QStringList Column(const QTableWidget& table, int column) {
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row) {
        // A cell without an item counts as empty text, so the list keeps one entry per row and its
        // positions match the row numbers.
        texts << (table.item(row, column) ? table.item(row, column)->text() : QString());
    }
    return texts;
}

// The preview's changes sent with the secrets file; the results dialog's result column.
QStringList SendAndResults(QWidget& window, batch::PreviewDialog& preview,
                           const std::string& secrets) {
    // The secrets file has to be set before the click, which starts the sending.
    preview.setSecretsFile(QString::fromStdString(secrets));
    preview.sendButton().click();
    auto* results = Opened<batch::ResultsDialog>(window);
    if (results == nullptr) {
        // A list no test expects: the caller's comparison then fails with this text, and no null
        // dialog is used.
        return {QStringLiteral("no results")};
    }
    // The texts are copied out before the dialog closes. Closing also hides it, so a later call in
    // the same test does not take the old results for the new ones.
    QStringList column = Column(results->table(), batch::ResultsDialog::Result);
    results->close();
    return column;
}

} // namespace

// A test keeps its simulator for its whole length while windows come and go, so what one window or
// command line run changed on the devices is still there for the next. OpenListing and Cli both
// work on the tool side's first interface, StartDevsim on the device side's.
class FleetFilesLanTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void aBackupOfTheListIsRestoredByTheCommandLine();
    void aBackupRestoredAfterACommandLineChangeGivesTheDevicesTheirSettingsBack();
    void fiftyDevicesSetInOneBatchAreUndoneFromTheJournal();

private:
    std::unique_ptr<DevsimProcess> StartDevsim(std::vector<std::string> arguments);
    std::unique_ptr<CNimbraxDetectorNewDlg> OpenListing(WindowHarness& harness, DeviceFamily family,
                                                        int devices);
    nimbrax::testing::CommandResult Cli(std::vector<std::string> arguments);

    // Refers to the object Bed() hands out and is not owned; set once, before the first test.
    const nimbrax::testing::TestBed* m_bed = nullptr;
    // The harness gets a pointer to this, so it lives in the fixture and outlasts the windows the
    // tests open.
    adapters::SystemAdapterQuery m_systemAdapters;
    std::unique_ptr<QTemporaryDir> m_state;
};

void FleetFilesLanTest::initTestCase() {
    m_bed = &nimbrax::testing::Bed();
    // A failure here makes Qt Test skip the test functions, so none of them runs outside the test
    // bed.
    QVERIFY2(!m_bed->toolNs.empty(), "run this test through tests/lan/testbed.sh");
}

void FleetFilesLanTest::init() {
    // A journal of each test's own.
    m_state = std::make_unique<QTemporaryDir>();
    // Set in this process's environment, which the window uses and nimbrax-cli inherits, so both
    // write to one journal. The tests count its runs exactly, and runs left by an earlier test
    // would break them.
    setenv("XDG_STATE_HOME", m_state->path().toLocal8Bit().constData(), 1);
}

std::unique_ptr<DevsimProcess> FleetFilesLanTest::StartDevsim(std::vector<std::string> arguments) {
    // Goes in front of the caller's options: a call with "--family ub --count 3" runs as
    // "--interface <deviceIf1> --family ub --count 3".
    arguments.insert(arguments.begin(), {"--interface", m_bed->deviceIf1});
    auto simulator = std::make_unique<DevsimProcess>(m_bed->lan1Ns, arguments);
    // A simulator that does not get ready is destroyed here and the caller gets null, which its
    // QVERIFY turns into a failure.
    return simulator->WaitReady() ? std::move(simulator) : nullptr;
}

std::unique_ptr<CNimbraxDetectorNewDlg>
FleetFilesLanTest::OpenListing(WindowHarness& harness, DeviceFamily family, int devices) {
    // The system's real adapters and the tool side's address must be in place before OpenWindow,
    // so that the window starts out on the test bed's network.
    harness.query = &m_systemAdapters;
    harness.profile.m_value = m_bed->toolIp1;
    auto window = harness.OpenWindow();
    // The window runs a find of its own after opening. The family and the Find button are clicked
    // once that has run, so the rows counted below belong to the find asked for here.
    if (!QTest::qWaitFor([&] { return harness.FirstFindRan(); }, kDeadlineMs)) {
        return nullptr;
    }
    window->button(editor::ControlsOf(family).radioId)->click();
    window->button(ids::kFindButton)->click();
    // Waits for the exact number: a list with too many devices fails just as one with too few
    // does, and the warning tells how many there were.
    if (!QTest::qWaitFor([&] { return Rows(*window) == devices; }, kDeadlineMs)) {
        qWarning("the window listed %d devices of %d", Rows(*window), devices);
        return nullptr;
    }
    return window;
}

nimbrax::testing::CommandResult FleetFilesLanTest::Cli(std::vector<std::string> arguments) {
    // The program goes to the front and the common options to the end, so {"restore", path} runs
    // as "nimbrax-cli restore path --adapter <toolIf1> --wait 1000".
    arguments.insert(arguments.begin(), NIMBRAX_CLI_PATH);
    arguments.insert(arguments.end(), {"--adapter", m_bed->toolIf1, "--wait", "1000"});
    return nimbrax::testing::RunCommand(arguments);
}

void FleetFilesLanTest::aBackupOfTheListIsRestoredByTheCommandLine() {
    const auto devices = StartDevsim({"--family", "ub3", "--count", "3"});
    QVERIFY(devices);
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("site.json"));
    {
        WindowHarness harness;
        const auto window = OpenListing(harness, DeviceFamily::UB3, 3);
        QVERIFY(window);
        // Queued before the trigger, because the action runs its file dialog before trigger()
        // returns. If another kind of dialog came up, the cast to a reference would throw.
        harness.dialogRunner.enqueue([&](QDialog& dialog) {
            dynamic_cast<QFileDialog&>(dialog).selectFile(path);
            dialog.done(QDialog::Accepted);
        });
        window->fleetFiles().backupAction().trigger();
        QCOMPARE(harness.messageBoxes.texts(), QStringList());
    } // the window lets go of the family ports
    struct stat status {};
    QCOMPARE(stat(path.toLocal8Bit().constData(), &status), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner alone.
    QCOMPARE(status.st_mode & 0777, mode_t{0600});

    // The devices still have what the backup holds: every one unchanged, nothing sent.
    const auto restore = Cli({"restore", path.toStdString(), "--check", "--json"});
    QVERIFY2(restore.exitCode == 0, restore.err.c_str());
    const auto report = nlohmann::json::parse(restore.out);
    // Checked before the loop, which would pass without testing anything if the report listed no
    // devices.
    QCOMPARE(report["devices"].size(), std::size_t{3});
    for (const auto& device : report["devices"]) {
        QCOMPARE(device["family"].get<std::string>(), std::string("ub3"));
        QCOMPARE(device["result"].get<std::string>(), std::string("unchanged"));
    }
}

void FleetFilesLanTest::aBackupRestoredAfterACommandLineChangeGivesTheDevicesTheirSettingsBack() {
    const DeviceFamily ub = DeviceFamily::UB;
    const auto devices = StartDevsim({"--family", "ub", "--count", "3"});
    QVERIFY(devices);
    QTemporaryDir files;
    const QString backup = files.filePath(QStringLiteral("site.json"));
    {
        WindowHarness harness;
        const auto window = OpenListing(harness, ub, 3);
        QVERIFY(window);
        harness.dialogRunner.enqueue([&](QDialog& dialog) {
            dynamic_cast<QFileDialog&>(dialog).selectFile(backup);
            dialog.done(QDialog::Accepted);
        });
        window->fleetFiles().backupAction().trigger();
    }
    // The command line changes two devices, a name to markup among them.
    const std::string secrets = SecretsFile(files, ub, 3);
    const std::string plan = files.filePath(QStringLiteral("change.json")).toStdString();
    // The unnamed stream is destroyed at the end of the statement, so the plan is on disk before
    // Cli reads it. It changes two fields of device 0, one of device 1 and none of device 2, which
    // gives the counts checked below.
    std::ofstream(plan) << nlohmann::json::array(
        {{{"mac", Mac(ub, 0)}, {"family", "ub"}, {"relayPort", 7000}, {"name", "<b>바뀐</b>"}},
         {{"mac", Mac(ub, 1)}, {"family", "ub"}, {"relayPort", 7001}}});
    const auto apply = Cli({"apply", plan, "--secrets", secrets});
    QVERIFY2(apply.exitCode == 0, apply.err.c_str());

    WindowHarness harness;
    const auto window = OpenListing(harness, ub, 3);
    QVERIFY(window);
    // The journal shows the command line's run, its texts as they stand.
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        auto& journal = dynamic_cast<batch::JournalDialog&>(dialog);
        QCOMPARE(journal.runsTable().rowCount(), 1);
        QCOMPARE(journal.runsTable().item(0, 1)->text(), QStringLiteral("apply"));
        // The run counts devices, not fields: two confirmed, although the table of changes has
        // three rows.
        QCOMPARE(journal.runsTable().item(0, 5)->text(), QStringLiteral("확인됨 2"));
        QCOMPARE(Column(journal.changesTable(), 2),
                 (QStringList{"name", "relayPort", "relayPort"}));
        QCOMPARE(Column(journal.changesTable(), 4), (QStringList{"<b>바뀐</b>", "7000", "7001"}));
        dialog.reject();
    });
    window->fleetFiles().journalAction().trigger();
    // Shows that the journal dialog really came up; if it had not, the comparisons inside the
    // script would have been skipped without a failure.
    QCOMPARE(harness.dialogRunner.scriptsLeft(), std::size_t{0});

    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        dynamic_cast<QFileDialog&>(dialog).selectFile(backup);
        dialog.done(QDialog::Accepted);
    });
    window->fleetFiles().restoreAction().trigger();
    // The preview does not go through the dialog runner; it stays open after trigger() returns and
    // is looked up among the window's children.
    auto* preview = Opened<batch::PreviewDialog>(*window);
    QVERIFY(preview);
    // The changes back, before anything is sent; the third device stays as it is.
    QCOMPARE(Column(preview->table(), batch::PreviewDialog::Field),
             (QStringList{"이름", "포트", "포트", ""}));
    QCOMPARE(Column(preview->table(), batch::PreviewDialog::Before),
             (QStringList{"<b>바뀐</b>", "7000", "7001", ""}));
    // The simulator's starting values, which the backup holds: device i has port 5000 + i, and
    // device 0 is named sim-ub-0. The empty fourth row stands for the unchanged third device.
    QCOMPARE(Column(preview->table(), batch::PreviewDialog::After),
             (QStringList{"sim-ub-0", "5000", "5001", ""}));
    QCOMPARE(preview->markedRows(), 0);
    // The preview has a row per changed field, the results a row per device, so four rows become
    // three.
    QCOMPARE(SendAndResults(*window, *preview, secrets),
             (QStringList{"확인됨", "확인됨", "변경 없음"}));
    QCOMPARE(harness.messageBoxes.texts(), QStringList());
}

void FleetFilesLanTest::fiftyDevicesSetInOneBatchAreUndoneFromTheJournal() {
    const DeviceFamily ub = DeviceFamily::UB;
    constexpr std::size_t kDevices = 50;
    const auto devices = StartDevsim({"--family", "ub", "--count", std::to_string(kDevices)});
    QVERIFY(devices);
    QTemporaryDir files;
    const std::string secrets = SecretsFile(files, ub, kDevices);
    WindowHarness harness;
    const auto window = OpenListing(harness, ub, static_cast<int>(kDevices));
    QVERIFY(window);

    // One batch from the window gives all fifty one relay port.
    std::vector<fleet::PlannedDevice> planned;
    // The devices start with ports 5000 to 5049, so 7000 is a change for each of them and the
    // preview gets exactly fifty rows.
    for (std::size_t i = 0; i < kDevices; ++i) {
        planned.push_back({i + 1, devsim::DefaultMac(ub, i), ub, {{"relayPort", 7000}}, {}, {}});
    }
    // Enters at the batch flow itself, past the controls where a user would type the values;
    // preview, sending and journal are the window's own.
    window->batchActions().flow().Start(planned, QStringLiteral("선택한 장치 설정"));
    auto* preview = Opened<batch::PreviewDialog>(*window);
    QVERIFY(preview);
    QCOMPARE(preview->table().rowCount(), int(kDevices));
    QCOMPARE(SendAndResults(*window, *preview, secrets),
             QStringList(kDevices, QStringLiteral("확인됨")));
    auto read = fleet::ReadJournal(fleet::JournalPath());
    QVERIFY(std::holds_alternative<fleet::JournalReading>(read));
    QCOMPARE(std::get<fleet::JournalReading>(read).writes.size(), kDevices);
    // The batch may still be finishing after its results dialog was closed. The undo starts
    // another batch, so the test first waits until this one is over.
    QTRY_VERIFY_WITH_TIMEOUT(!window->batchActions().running(), kDeadlineMs);

    // Undone from the journal: the newest run, through the same preview.
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        auto& journal = dynamic_cast<batch::JournalDialog&>(dialog);
        QCOMPARE(journal.runsTable().rowCount(), 1);
        QCOMPARE(journal.runsTable().item(0, 4)->text(), QString::number(kDevices));
        // One field was changed per device, so the changes are as many as the devices.
        QCOMPARE(journal.changesTable().rowCount(), int(kDevices));
        journal.undoButton().click();
    });
    window->fleetFiles().journalAction().trigger();
    preview = Opened<batch::PreviewDialog>(*window);
    QVERIFY(preview);
    QStringList after;
    for (std::size_t i = 0; i < kDevices; ++i) {
        // Index 0 must return to 5000 and index 49 to 5049. Since the ports differ, the check also
        // catches an undo that mixes up the devices.
        after << QString::number(5000 + i);
    }
    QCOMPARE(Column(preview->table(), batch::PreviewDialog::After), after);
    QCOMPARE(SendAndResults(*window, *preview, secrets),
             QStringList(kDevices, QStringLiteral("확인됨")));
    read = fleet::ReadJournal(fleet::JournalPath());
    const auto& writes = std::get<fleet::JournalReading>(read).writes;
    // The undo is recorded like any other batch: its fifty writes are added after the first fifty,
    // giving 100, and nothing is taken out.
    QCOMPARE(writes.size(), 2 * kDevices);
    QCOMPARE(writes.back().command, std::string("undo")); // as the command line names it
    QCOMPARE(harness.messageBoxes.texts(), QStringList());
}

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included after
// it.
NIMBRAX_OFFSCREEN_TEST_MAIN(FleetFilesLanTest)
#include "fleet_files_lan_test.moc"
