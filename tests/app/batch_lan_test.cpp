// Batches from the window against simulated devices in one network test bed: many devices set
// at once and verified, devices with another password left out, a cancel halfway, and a
// preview that refuses two devices one address.
#include "adapters/adapter_query.h"
#include "app/main_window.h"
#include "batch/batch_settings_dialog.h"
#include "batch/preview_dialog.h"
#include "batch/progress_dialog.h"
#include "batch/results_dialog.h"
#include "devsim/device_defaults.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "fleet/journal.h"
#include "offscreen_test_main.h"
#include "protocol/display_format.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::WindowHarness;
using nimbrax::testing::DevsimProcess;
using protocol::DeviceFamily;
namespace ids = editor::ids;

namespace {

constexpr int kDeadlineMs = 60000;    // shared machines: generous
// The matching devices have indices 0 to 49 and the others 50 to 54. Some expected counts below
// are written as plain 50 and 5 and have to change with these.
constexpr std::size_t kMatching = 50; // devices whose password is kPassword
constexpr std::size_t kOthers = 5;    // devices with another password
constexpr std::size_t kServers = 3;   // server-family devices beside them
// Given to the simulated devices in their records and typed into the password prompt, so both
// sides stay the same.
const QString kPassword = QStringLiteral("batch-pw");

// The first visible top-level dialog of the given type, or null. Dialogs closed but not yet
// deleted are passed over, and the caller does not own what it gets. Tests poll this, since the
// batch opens its dialogs while the event loop runs.
template <class Dialog> Dialog* Shown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Lower case, as the device list shows it. The batch tables and the journal write MACs in upper
// case, so text from a table is lowered before it is compared with this.
std::string MacOf(std::size_t index) {
    return protocol::FormatMacLower(devsim::DefaultMac(DeviceFamily::UB, index));
}

// The journal's lines of one event ("send", "result") for the devices, of runs not in `seen`.
struct JournalLines {
    // The runs met in this reading, whatever their events were. Tests add them to the ones already
    // seen, so the next reading counts its own run alone.
    std::set<std::string> runs;
    std::size_t sends = 0;
    // One entry for each device: a later result line for the same MAC replaces the earlier one.
    std::map<std::string, std::string> results; // MAC: result
};

// The journal is one file that grows over all the tests, so lines of earlier runs are skipped by
// their run id. A file that cannot be opened reads as no lines at all.
JournalLines ReadJournal(const QString& path, const std::set<std::string>& seen) {
    JournalLines lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    while (!file.atEnd()) {
        // Parsing is told not to throw. A line that is not complete JSON becomes a discarded
        // value, which is no object and is skipped below.
        const auto line = nlohmann::json::parse(file.readLine().toStdString(), nullptr, false);
        if (!line.is_object() || seen.contains(line.value("run", ""))) {
            continue;
        }
        lines.runs.insert(line.value("run", ""));
        if (line.value("event", "") == "send") {
            ++lines.sends;
        } else if (line.value("event", "") == "result") {
            lines.results[line.value("mac", "")] = line.value("result", "");
        }
    }
    return lines;
}

// Holds the journal's lock as another writer (the command line) would: a run that is to send
// waits for it with every command of its first journal batch still home.
class JournalHold {
public:
    explicit JournalHold(const QString& path) {
        // Opened as the run opens it, so the file is there to lock.
        (void)fleet::Journal::Open(path.toStdString());
        // A descriptor of its own, since a flock lock belongs to one opening of the file; reading
        // rights are enough for it. O_CLOEXEC keeps a started program from inheriting the
        // descriptor and with it the lock.
        m_fd = open(path.toUtf8().constData(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        // Without LOCK_NB this waits until the lock is free. The id is set after all three steps
        // succeed, so an empty id means that the lock was not taken.
        if (m_fd >= 0 && fstat(m_fd, &status) == 0 && flock(m_fd, LOCK_EX) == 0) {
            char id[64];
            // The form /proc/locks uses for a file: device numbers in hex and the inode in
            // decimal, such as " 08:01:123 ". The spaces at both ends keep inode 123 from matching
            // inside 1234.
            std::snprintf(id, sizeof id, " %02x:%02x:%llu ", major(status.st_dev),
                          minor(status.st_dev), static_cast<unsigned long long>(status.st_ino));
            m_id = id;
        }
    }
    // Lets the waiting run go on even when a check fails before the test releases the lock itself.
    ~JournalHold() { Release(); }
    // Two copies would close the same descriptor number, the second perhaps after it had been
    // given to another file.
    JournalHold(const JournalHold&) = delete;
    JournalHold& operator=(const JournalHold&) = delete;

    // Tells whether the constructor got the lock. Release leaves the id in place, so this is a
    // question to ask before it.
    bool held() const { return !m_id.empty(); }

    // Someone waits for the lock ("->" in /proc/locks).
    bool Awaited() const {
        // Read anew at each call, because the kernel writes the list at the time of reading. Check
        // held() first: an empty id is found in every line, so any waiter on any file would count.
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            if (line.find("->") != std::string::npos && line.find(m_id) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Closing the descriptor drops the lock, as no other one shares this opening. The -1 makes a
    // second call do nothing, which the destructor relies on after an explicit release.
    void Release() {
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
    std::string m_id;
};

// How many rows carry each result, keyed by the words the window shows. A result no row has is
// missing from the map, so comparing the whole map also proves that no other result occurred.
std::map<QString, int> ResultCounts(batch::ResultsDialog& results) {
    std::map<QString, int> counts;
    for (int row = 0; row < results.table().rowCount(); ++row) {
        ++counts[results.table().item(row, batch::ResultsDialog::Result)->text()];
    }
    return counts;
}

} // namespace

// The simulated devices run for the whole class and keep what a test sets, while the window and
// its harness are new for each test. Qt runs the slots in the order declared here, and the order
// matters: the first test expects the ports the simulator starts with, which later tests have
// changed.
class BatchLanTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fiftyDevicesTakeOneRelayPortAndAreVerified();
    void devicesWithAnotherPasswordAreListedAndLeftOut();
    void aCancelHalfwaySaysWhichWereSent();
    void twoDevicesGivenOneAddressBlockThePreview();
    void addressingNoDeviceMayHaveIsRefusedNamingTheField();
    void serverDevicesTakeNewAddressesAndAreAskedNoName();

private:
    // Selects the devices with these indices, in the list's order.
    void Select(const std::set<std::size_t>& indices);
    // The batch dialog with `configure` applied, then its preview once the check find is over.
    batch::PreviewDialog* Preview(std::function<void(batch::BatchSettingsDialog&)> configure);
    // Sends the preview with the batch password; the results once the run is over.
    batch::ResultsDialog* Send(batch::PreviewDialog& preview);

    // Not owned: it points at the bed Bed() returns by reference, and stays null until
    // initTestCase has run.
    const nimbrax::testing::TestBed* m_bed = nullptr;
    // Each window's harness points at this object, so it is declared before them and destroyed
    // after them.
    adapters::SystemAdapterQuery m_systemAdapters;
    // Holds the journal and the device records, and is removed with its contents at the end. Being
    // declared before the device process, it goes after it.
    QTemporaryDir m_state;
    QString m_journal;
    std::unique_ptr<DevsimProcess> m_devices;
    std::unique_ptr<WindowHarness> m_harness;
    // Declared after the harness so that it is destroyed first; cleanup keeps the same order by
    // hand.
    std::unique_ptr<CNimbraxDetectorNewDlg> m_window;
    // Run ids already counted by earlier tests, which ReadJournal leaves out.
    std::set<std::string> m_seenRuns;
};

void BatchLanTest::initTestCase() {
    m_bed = &nimbrax::testing::Bed();
    QVERIFY2(!m_bed->toolNs.empty(), "run this test through tests/lan/testbed.sh");
    QVERIFY(m_state.isValid());
    // Set before a window opens or a batch runs, so the journal is written beneath the temporary
    // directory and not into the user's own state.
    qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
    m_journal = m_state.path() + QStringLiteral("/nimbrax-detector/journal.jsonl");
    nlohmann::json records = nlohmann::json::array();
    for (std::size_t i = 0; i < kMatching + kOthers; ++i) {
        // Index 49 is the last with the batch password and index 50 the first with the other one.
        // The index also fixes the device's MAC, which is how the tests find it again.
        records.push_back({{"family", "ub"},
                           {"index", i},
                           {"password", i < kMatching ? kPassword.toStdString() : "other-pw"}});
    }
    // Indices start again at 0, as they count within a family. With these the file holds 55 + 3 =
    // 58 records, and the server ones carry no password.
    for (std::size_t i = 0; i < kServers; ++i) {
        records.push_back({{"family", "server"}, {"index", i}});
    }
    const QString recordsPath = m_state.path() + QStringLiteral("/records.json");
    QFile file(recordsPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(records.dump()));
    // Closed before the process starts, so that it finds the records written out in full and not
    // partly in a buffer.
    file.close();
    m_devices = std::make_unique<DevsimProcess>(
        m_bed->lan1Ns, std::vector<std::string>{"--interface", m_bed->deviceIf1, "--count", "0",
                                                "--records", recordsPath.toStdString()});
    // The first find comes right after this, and devices not yet listening would be missing from
    // its list.
    QVERIFY(m_devices->WaitReady());
}

void BatchLanTest::init() {
    // The harness gets the real adapters and the tool's address before the window is opened from
    // it, so the window starts with both.
    m_harness = std::make_unique<WindowHarness>();
    m_harness->query = &m_systemAdapters;
    m_harness->profile.m_value = m_bed->toolIp1;
    m_window = m_harness->OpenWindow();
    m_window->button(editor::ControlsOf(DeviceFamily::UB).radioId)->click();
    m_window->button(ids::kFindButton)->click();
    // Waits for 55 rows, the devices of this family; the three server ones belong to another
    // listing. Each test thus starts from a complete list.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->deviceList(ids::kDeviceList)->rowCount(),
                              int(kMatching + kOthers), kDeadlineMs);
}

// Runs after a failed test too, which may have left a preview or results open. The window is
// skipped in the loop because it is destroyed just below, before the harness it was opened from.
void BatchLanTest::cleanup() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(widget) && widget != m_window.get()) {
            widget->close();
        }
    }
    m_window.reset();
    m_harness.reset();
}

// Finds rows by the MAC in column 2 and not by position, since the order of the list need not be
// the order of the indices. An index that is not listed selects nothing.
void BatchLanTest::Select(const std::set<std::size_t>& indices) {
    ui::DeviceListView* list = m_window->deviceList(ids::kDeviceList);
    std::set<std::string> macs;
    for (std::size_t i : indices) {
        macs.insert(MacOf(i));
    }
    // The loop adds row by row to what is selected, so an earlier selection has to go first.
    list->clearSelection();
    for (int row = 0; row < list->rowCount(); ++row) {
        if (macs.contains(list->itemText(row, 2).toStdString())) {
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

batch::PreviewDialog*
BatchLanTest::Preview(std::function<void(batch::BatchSettingsDialog&)> configure) {
    // Queued before the click, during which the settings dialog is answered. The function is
    // captured by copy and so does not depend on this call's parameter.
    m_harness->dialogRunner.enqueue([configure](QDialog& dialog) {
        configure(dynamic_cast<batch::BatchSettingsDialog&>(dialog));
        dialog.accept();
    });
    m_window->batchActions().settingsButton().click();
    (void)QTest::qWaitFor([] { return Shown<batch::PreviewDialog>() != nullptr; }, kDeadlineMs);
    // Null when no preview came before the deadline, for instance because the settings were
    // refused; callers check it before use. The wait runs the event loop, without which the check
    // find would get no replies.
    return Shown<batch::PreviewDialog>();
}

batch::ResultsDialog* BatchLanTest::Send(batch::PreviewDialog& preview) {
    // The answer has to be waiting before Send is clicked, because that click is what leads to the
    // prompt.
    m_harness->AnswerPasswordPrompt({kPassword});
    preview.sendButton().click();
    (void)QTest::qWaitFor([] { return Shown<batch::ResultsDialog>() != nullptr; }, kDeadlineMs);
    // Null when the run did not end in time, which callers check.
    return Shown<batch::ResultsDialog>();
}

void BatchLanTest::fiftyDevicesTakeOneRelayPortAndAreVerified() {
    std::set<std::size_t> fifty;
    for (std::size_t i = 0; i < kMatching; ++i) {
        fifty.insert(i);
    }
    Select(fifty);
    // Several rows: the single-device writes wait, the batch is offered.
    QVERIFY(!m_window->isControlEnabled(ids::kSaveButton));
    QVERIFY(!m_window->isControlEnabled(ids::kChangePasswordButton));
    QVERIFY(m_window->batchActions().settingsButton().isEnabled());

    // One changed field for each of 50 devices gives 50 rows, and none of them is marked.
    batch::PreviewDialog* preview =
        Preview([](batch::BatchSettingsDialog& dialog) { dialog.setValue("relayPort", "6100"); });
    QVERIFY(preview);
    QCOMPARE(preview->table().rowCount(), int(kMatching));
    QCOMPARE(preview->markedRows(), 0);
    for (int row = 0; row < preview->table().rowCount(); ++row) {
        QCOMPARE(preview->table().item(row, batch::PreviewDialog::Field)->text(),
                 QStringLiteral("포트"));
        // What each device reports now: the simulator gives device i port 5000 + i.
        const std::string mac =
            preview->table().item(row, batch::PreviewDialog::Mac)->text().toLower().toStdString();
        // Turns the MAC back into the device's index, because rows need not be in index order.
        // Device 7 should show 5007 before the change. A MAC that matches none ends at 50 and asks
        // for 5050, a port none of the selected devices has, so the row fails.
        std::size_t index = 0;
        while (index < kMatching && MacOf(index) != mac) {
            ++index;
        }
        QCOMPARE(preview->table().item(row, batch::PreviewDialog::Before)->text(),
                 QString::number(5000 + index));
        QCOMPARE(preview->table().item(row, batch::PreviewDialog::After)->text(),
                 QStringLiteral("6100"));
    }
    QVERIFY(preview->sendButton().isEnabled());
    batch::ResultsDialog* results = Send(*preview);
    QVERIFY(results);
    // The whole map is compared, so a single device with any other result fails here.
    QCOMPARE(ResultCounts(*results), (std::map<QString, int>{{QStringLiteral("확인됨"), 50}}));
    const JournalLines journal = ReadJournal(m_journal, m_seenRuns);
    m_seenRuns.insert(journal.runs.begin(), journal.runs.end());
    // One run, 50 sends and 50 different MACs with a result: together they show that each device
    // was sent exactly one command.
    QCOMPARE(journal.runs.size(), std::size_t{1});
    QCOMPARE(journal.sends, kMatching);
    QCOMPARE(journal.results.size(), kMatching);
    // The window finds again by itself and lists what the devices took; the selection its
    // rebuild cleared takes the summary and the batch's button with it.
    results->close();
    // The find button is disabled while a find runs, so its return marks the end of the find that
    // closing the results sets off.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isControlEnabled(ids::kFindButton), kDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->deviceList(ids::kDeviceList)->rowCount(),
                              int(kMatching + kOthers), kDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->deviceList(ids::kDeviceList)->selectedRows().size(),
                              std::size_t{0}, kDeadlineMs);
    QVERIFY(!m_window->findChild<QWidget*>(QStringLiteral("SelectionSummary"))->isVisible());
    // With no rows selected the single-device save is offered again, the reverse of the state
    // checked at the start.
    QVERIFY(m_window->isControlEnabled(ids::kSaveButton));
    QVERIFY(!m_window->batchActions().settingsButton().isEnabled());
}

void BatchLanTest::devicesWithAnotherPasswordAreListedAndLeftOut() {
    // All 55 rows, so devices that will accept the password and devices that will not share one
    // batch.
    std::set<std::size_t> all;
    for (std::size_t i = 0; i < kMatching + kOthers; ++i) {
        all.insert(i);
    }
    Select(all);
    batch::PreviewDialog* preview =
        Preview([](batch::BatchSettingsDialog& dialog) { dialog.setValue("relayPort", "6200"); });
    QVERIFY(preview);
    batch::ResultsDialog* results = Send(*preview);
    QVERIFY(results);
    QCOMPARE(ResultCounts(*results), (std::map<QString, int>{{QStringLiteral("확인됨"), 50},
                                                             {QStringLiteral("보내지 않음"), 5}}));
    for (int row = 0; row < results->table().rowCount(); ++row) {
        const std::string mac = results->table().item(row, 0)->text().toLower().toStdString();
        // Fixed-width hex in one case sorts as text in the order of the numbers, so the MACs of
        // indices 50 and 54 bound the block of devices with the other password.
        const bool other = mac >= MacOf(kMatching) && mac <= MacOf(kMatching + kOthers - 1);
        QCOMPARE(results->table().item(row, batch::ResultsDialog::Reason)->text(),
                 other ? QStringLiteral("입력한 비밀번호가 장치의 비밀번호와 다릅니다")
                       : QString());
    }
    const JournalLines journal = ReadJournal(m_journal, m_seenRuns);
    m_seenRuns.insert(journal.runs.begin(), journal.runs.end());
    // 50 sends for 55 selected devices: the five were left out before a command went to them, not
    // sent to and then refused.
    QCOMPARE(journal.sends, kMatching);
    for (std::size_t i = kMatching; i < kMatching + kOthers; ++i) {
        // The journal's keys are upper case, so MacOf's lower-case form would be missing here
        // whatever the run did.
        QVERIFY(!journal.results.contains(
            protocol::FormatMacUpper(devsim::DefaultMac(DeviceFamily::UB, i))));
    }
}

void BatchLanTest::aCancelHalfwaySaysWhichWereSent() {
    std::set<std::size_t> fifty;
    for (std::size_t i = 0; i < kMatching; ++i) {
        fifty.insert(i);
    }
    Select(fifty);
    batch::PreviewDialog* preview =
        Preview([](batch::BatchSettingsDialog& dialog) { dialog.setValue("relayPort", "6300"); });
    QVERIFY(preview);
    // The run waits for the journal with its first commands still home: Cancel then lands
    // after some are certain to leave and before the last can.
    JournalHold hold(m_journal);
    QVERIFY(hold.held());
    m_harness->AnswerPasswordPrompt({kPassword});
    preview->sendButton().click();
    // Shows that the run has reached the journal. A cancel before that point could end it with
    // nothing sent, and the check for at least one verified device would fail.
    QTRY_VERIFY_WITH_TIMEOUT(hold.Awaited(), kDeadlineMs);
    batch::ProgressDialog* progress = Shown<batch::ProgressDialog>();
    QVERIFY(progress);
    // The lock is still held here, so the count of sent commands has to be zero.
    QVERIFY(progress->text().contains(QStringLiteral("보냄 0/")));
    // Cancel comes before the release. The other way round the run could send everything before
    // the click arrived.
    progress->cancelButton().click();
    hold.Release();
    QTRY_VERIFY_WITH_TIMEOUT(Shown<batch::ResultsDialog>() != nullptr, kDeadlineMs);
    batch::ResultsDialog* results = Shown<batch::ResultsDialog>();
    const auto counts = ResultCounts(*results);
    // A result no device has is absent from the map, and at() would throw for it, so the missing
    // case is read as zero.
    const int verified =
        counts.contains(QStringLiteral("확인됨")) ? counts.at(QStringLiteral("확인됨")) : 0;
    const int unsent = counts.contains(QStringLiteral("보내지 않음"))
                           ? counts.at(QStringLiteral("보내지 않음"))
                           : 0;
    // How many got through is a matter of timing, so no exact split is asked: 32 and 18 would do
    // as well as 10 and 40. Each side needs at least one, and together they must make 50, which
    // leaves no room for a third result.
    QVERIFY2(verified >= 1 && unsent >= 1, qPrintable(results->TabText()));
    QCOMPARE(verified + unsent, int(kMatching));
    const JournalLines journal = ReadJournal(m_journal, m_seenRuns);
    m_seenRuns.insert(journal.runs.begin(), journal.runs.end());
    // The journal names exactly the devices the results call sent.
    QCOMPARE(journal.sends, std::size_t(verified));
    for (int row = 0; row < results->table().rowCount(); ++row) {
        const std::string mac = results->table().item(row, 0)->text().toStdString();
        const bool sent = results->table().item(row, batch::ResultsDialog::Result)->text() ==
                          QStringLiteral("확인됨");
        // The table writes the MAC as the journal does, so it is looked up without lowering it
        // first.
        QCOMPARE(journal.results.contains(mac), sent);
        if (!sent) {
            QCOMPARE(results->table().item(row, batch::ResultsDialog::Reason)->text(),
                     QStringLiteral("보내기 전에 취소되었습니다"));
        }
    }
}

void BatchLanTest::twoDevicesGivenOneAddressBlockThePreview() {
    // As a restored plan may ask: two devices, one address.
    std::vector<fleet::PlannedDevice> planned(2);
    for (std::size_t i = 0; i < planned.size(); ++i) {
        // Entries count from 1, while the index that fixes the MAC counts from 0.
        planned[i].entry = i + 1;
        planned[i].mac = devsim::DefaultMac(DeviceFamily::UB, i);
        planned[i].family = DeviceFamily::UB;
        planned[i].wanted = {{"ip", "10.101.0.200"}};
    }
    m_window->batchActions().flow().Start(planned, QStringLiteral("복원"));
    QTRY_VERIFY_WITH_TIMEOUT(Shown<batch::PreviewDialog>() != nullptr, kDeadlineMs);
    batch::PreviewDialog* preview = Shown<batch::PreviewDialog>();
    QVERIFY(!preview->sendButton().isEnabled());
    // Both sides of the clash are marked, so it does not matter which of the two the user looks
    // at.
    QCOMPARE(preview->markedRows(), 2);
    // Holds the MACs of the marked rows; two different ones show that each device was marked, and
    // not one of them twice.
    std::set<QString> marked;
    for (int row = 0; row < preview->table().rowCount(); ++row) {
        if (!preview->table().item(row, batch::PreviewDialog::Problem)->text().isEmpty()) {
            QCOMPARE(preview->table().item(row, batch::PreviewDialog::Field)->text(),
                     QStringLiteral("IP 주소"));
            marked.insert(preview->table().item(row, 0)->text());
        }
    }
    QCOMPARE(marked.size(), std::size_t{2});
    preview->reject();
    // Nothing was sent, and the window finds again.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->batchActions().running(), kDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isControlEnabled(ids::kFindButton), kDeadlineMs);
}

// The batch asks the address rules as the single save does: a netmask with a hole marks every
// device's row with the field, and a range over the edge of the batch's network is refused
// before a preview.
void BatchLanTest::addressingNoDeviceMayHaveIsRefusedNamingTheField() {
    Select({0, 1});
    // The settings dialog lets this mask through; the check behind the preview is what catches it.
    // Two devices with one field each give two rows, both marked.
    batch::PreviewDialog* preview = Preview(
        [](batch::BatchSettingsDialog& dialog) { dialog.setValue("netmask", "255.0.255.0"); });
    QVERIFY(preview);
    QVERIFY(!preview->sendButton().isEnabled());
    QCOMPARE(preview->markedRows(), 2);
    for (int row = 0; row < preview->table().rowCount(); ++row) {
        QCOMPARE(preview->table().item(row, batch::PreviewDialog::Field)->text(),
                 QStringLiteral("서브넷 마스크"));
        QCOMPARE(preview->table().item(row, batch::PreviewDialog::Problem)->text(),
                 QStringLiteral("255.0.255.0: 연속된 서브넷 마스크가 아닙니다"));
    }
    preview->reject();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->batchActions().running(), kDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isControlEnabled(ids::kFindButton), kDeadlineMs);
    // The list has to be full again before the next selection, as rows selected earlier would be
    // lost when it is rebuilt.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->deviceList(ids::kDeviceList)->rowCount(),
                              int(kMatching + kOthers), kDeadlineMs);

    Select({0, 1});
    bool refused = false;
    m_harness->dialogRunner.enqueue([&](QDialog& dialog) {
        auto& settings = dynamic_cast<batch::BatchSettingsDialog&>(dialog);
        settings.setValue("netmask", "255.255.255.0");
        settings.setAddressRange(QStringLiteral("10.102.0.250-10.102.1.5"));
        dialog.accept();
        // Kept open, the range's line naming the network it would leave.
        QVERIFY(dialog.isVisible());
        QCOMPARE(settings.problemText("ip"),
                 QStringLiteral("범위 10.102.0.250-10.102.1.5이(가) 네트워크 10.102.0.0/24의 "
                                "경계를 넘습니다"));
        refused = true;
        dialog.reject();
    });
    m_window->batchActions().settingsButton().click();
    // Still false if the settings dialog was never shown or a check inside the lambda failed, as
    // such a check leaves the lambda early.
    QVERIFY(refused);
    QVERIFY(Shown<batch::PreviewDialog>() == nullptr);
    QVERIFY(!m_window->batchActions().running());
}

// No command changes a server-family device's name: it is not offered, and the addresses the
// devices take are verified (never "not as asked" for a name nobody could send).
void BatchLanTest::serverDevicesTakeNewAddressesAndAreAskedNoName() {
    // init has listed the other family, so the window is switched and finds again before anything
    // is selected.
    m_window->button(editor::ControlsOf(DeviceFamily::Server).radioId)->click();
    m_window->button(ids::kFindButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->deviceList(ids::kDeviceList)->rowCount(), int(kServers),
                              kDeadlineMs);
    m_window->deviceList(ids::kDeviceList)->selectAll();
    // Starts as true, so the check below passes only when the lambda has run and found no name
    // line.
    bool offered = true;
    batch::PreviewDialog* preview = Preview([&](batch::BatchSettingsDialog& dialog) {
        offered = dialog.tick("name") != nullptr;
        // 21 addresses for three devices, so the range cannot run short.
        dialog.setAddressRange(QStringLiteral("10.101.0.200-10.101.0.220"));
    });
    QVERIFY(!offered);
    QVERIFY(preview);
    QCOMPARE(preview->table().rowCount(), int(kServers));
    for (int row = 0; row < preview->table().rowCount(); ++row) {
        // What each device reports now, never an empty "before".
        QVERIFY(preview->table()
                    .item(row, batch::PreviewDialog::Before)
                    ->text()
                    .startsWith(QStringLiteral("10.101.0.")));
    }
    // A server-family device asks no password.
    preview->sendButton().click();
    QTRY_VERIFY_WITH_TIMEOUT(Shown<batch::ResultsDialog>() != nullptr, kDeadlineMs);
    batch::ResultsDialog* results = Shown<batch::ResultsDialog>();
    QCOMPARE(ResultCounts(*results),
             (std::map<QString, int>{{QStringLiteral("확인됨"), int(kServers)}}));
    const JournalLines journal = ReadJournal(m_journal, m_seenRuns);
    m_seenRuns.insert(journal.runs.begin(), journal.runs.end());
    // One command for each of the three devices, counted after the runs of the earlier tests are
    // left out.
    QCOMPARE(journal.sends, kServers);
    // Closing the results lets the batch finish and the window find again; both are waited for
    // before cleanup destroys the window.
    results->close();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->batchActions().running(), kDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isControlEnabled(ids::kFindButton), kDeadlineMs);
}

NIMBRAX_OFFSCREEN_TEST_MAIN(BatchLanTest)
#include "batch_lan_test.moc"
