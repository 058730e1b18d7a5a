// The window's fleet files without a network: backups from the replies the window holds, plan
// files that cannot be restored, and the journal's runs with what each changed.
#include "app/main_window.h"
#include "batch/journal_dialog.h"
#include "editor/window_controls.h"
#include "fleet/journal.h"
#include "fleet/plan_file.h"
#include "offscreen_test_main.h"
#include "protocol/display_format.h"
#include "support/protocol_vectors.h"
#include "ui/device_list_view.h"
#include "ui/plain_text.h"
#include "window_harness.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using namespace nimbrax;
using app::testing::OpenListing;
using app::testing::WindowHarness;
using protocol::Byte;
using protocol::DeviceFamily;
namespace vectors = nimbrax::testing::vectors;

namespace {

using Reply = std::vector<Byte>;

// Takes a stock reply and replaces four fields: last = 2 gives the address 00:50:C2:00:00:02 and
// the password "pw-2". The password is there so that the backup test can show it is left out.
Reply UbReply(Byte last, const std::string& ip, const std::string& name) {
    return vectors::WithFields(vectors::UbFindReply(),
                               {{"mac", protocol::FormatMacUpper({0x00, 0x50, 0xC2, 0, 0, last})},
                                {"ip", ip},
                                {"name", name},
                                {"password", "pw-" + std::to_string(last)}});
}

// The next file dialog names the path and is accepted.
void AnswerFileDialog(WindowHarness& harness, const QString& path) {
    // The path is captured by value because the script runs later, when the window opens its
    // dialog and this function has long returned.
    harness.dialogRunner.enqueue([path](QDialog& dialog) {
        dynamic_cast<QFileDialog&>(dialog).selectFile(path);
        dialog.done(QDialog::Accepted);
    });
}

// Builds a journal entry for a device: before holds the values an undo goes back to, asked the
// values that were sent. The address must be a valid one, as the parsed result is used directly.
fleet::JournalSend Send(const char* mac, nlohmann::ordered_json before,
                        nlohmann::ordered_json asked) {
    fleet::JournalSend send;
    send.adapter = "10.77.0.1";
    send.interfaceName = "nxa1";
    send.family = DeviceFamily::UB;
    send.mac = *protocol::ParseMac(mac);
    send.before = std::move(before);
    send.asked = std::move(asked);
    return send;
}

QStringList RowTexts(const QTableWidget& table, int row) {
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column) {
        // An empty cell gives an empty string, so positions in the list equal column numbers.
        texts << (table.item(row, column) ? table.item(row, column)->text() : QString());
    }
    return texts;
}

} // namespace

class FleetFilesTest : public QObject {
    Q_OBJECT

private slots:
    void aBackupHoldsTheSelectedOrEveryListedDeviceOwnerOnly();
    void aFileThatIsNoPlanIsNamedWithItsProblemsAndNothingStarts_data();
    void aFileThatIsNoPlanIsNamedWithItsProblemsAndNothingStarts();
    void theJournalListsRunsNewestFirstWithTheirChangesAsPlainText();
    void anEmptyOrMissingJournalSaysSo_data();
    void anEmptyOrMissingJournalSaysSo();

private:
    // Shared by the tests of this class and their data rows, so file names must differ wherever a
    // leftover file would matter.
    QTemporaryDir m_dir;
};

void FleetFilesTest::aBackupHoldsTheSelectedOrEveryListedDeviceOwnerOnly() {
    WindowHarness harness;
    // Three replies without any device behind them; the backup has to be made from what the window
    // already holds.
    const auto window =
        OpenListing(harness, DeviceFamily::UB,
                    {UbReply(1, "10.1.2.9", "현관"), UbReply(2, "10.1.2.10", "<b>x</b>"),
                     UbReply(3, "10.1.2.11", "창고")});
    QVERIFY(window);
    const QString every = m_dir.filePath(QStringLiteral("every.json"));
    AnswerFileDialog(harness, every);
    // Nothing has been selected yet, so the backup takes in the whole list.
    window->fleetFiles().backupAction().trigger();

    // A plan, as the command line reads one, with every field of each device.
    auto read = fleet::ReadPlanFile(every.toStdString());
    QVERIFY(std::holds_alternative<std::vector<fleet::PlanEntry>>(read));
    const auto& entries = std::get<std::vector<fleet::PlanEntry>>(read);
    QCOMPARE(entries.size(), std::size_t{3});
    // The name looks like markup and must be stored character for character.
    QCOMPARE(entries[1].values["name"].get<std::string>(), std::string("<b>x</b>"));
    QCOMPARE(entries[2].values["ip"].get<std::string>(), std::string("10.1.2.11"));
    // The reply did carry "pw-1", so its absence shows that the backup drops passwords.
    QVERIFY(!entries[0].values.contains("password"));
    struct stat status {};
    QCOMPARE(stat(every.toLocal8Bit().constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t{0600});

    window->deviceList(editor::ids::kDeviceList)->selectRow(1);
    const QString one = m_dir.filePath(QStringLiteral("one.json"));
    AnswerFileDialog(harness, one);
    window->fleetFiles().backupAction().trigger();
    read = fleet::ReadPlanFile(one.toStdString());
    QVERIFY(std::holds_alternative<std::vector<fleet::PlanEntry>>(read));
    QCOMPARE(std::get<std::vector<fleet::PlanEntry>>(read).size(), std::size_t{1});
    QCOMPARE(std::get<std::vector<fleet::PlanEntry>>(read)[0].values["name"].get<std::string>(),
             std::string("<b>x</b>"));
    QCOMPARE(harness.messageBoxes.texts(), QStringList());

    // A file that cannot be written leaves the old one as it was, and says so.
    AnswerFileDialog(harness, m_dir.filePath(QStringLiteral("missing/one.json")));
    window->fleetFiles().backupAction().trigger();
    // The list was empty before this attempt, so the one message belongs to the failed write.
    QCOMPARE(harness.messageBoxes.texts().size(), 1);
    QVERIFY(harness.messageBoxes.texts()[0].contains(QStringLiteral("missing/one.json")));
}

void FleetFilesTest::aFileThatIsNoPlanIsNamedWithItsProblemsAndNothingStarts_data() {
    // Each row gives the file's bytes and a piece of text that the message must contain.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    QTest::newRow("not json or csv") << QByteArray("{\"mac\":") << QString("not");
    QTest::newRow("empty") << QByteArray("") << QString("empty");
    QTest::newRow("unknown key")
        << QByteArray(R"([{"mac":"00:50:C2:00:00:01","family":"ub","relayPrt":6000}])")
        << QString("relayPrt");
    // Fields under the window's labels, reasons in its words.
    QTest::newRow("a password")
        << QByteArray(R"([{"mac":"00:50:C2:00:00:01","family":"ub","password":"x"}])")
        << QString("장치 비밀번호: 계획에는 비밀번호를 넣지 않습니다");
    // The port is a string here: "6000" in quotes is refused and not converted to a number.
    QTest::newRow("wrong kind")
        << QByteArray(R"([{"mac":"00:50:C2:00:00:01","family":"ub","relayPort":"6000"}])")
        << QString("포트: '6000'은(는) 숫자가 아닙니다");
}

void FleetFilesTest::aFileThatIsNoPlanIsNamedWithItsProblemsAndNothingStarts() {
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    WindowHarness harness;
    harness.adapterQuery.m_adapters = app::testing::DocumentationAdapters();
    const auto window = harness.OpenWindow();
    // The file's name is outside text too: shown as it stands.
    const QString path = m_dir.filePath(QStringLiteral("<img src=x> site.json"));
    QFile file(path);
    // Every row writes to the same path in the shared directory, so what the row before it wrote
    // has to be cut off.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    // Closed before the trigger, so the window reads the complete content.
    file.close();
    AnswerFileDialog(harness, path);
    window->fleetFiles().restoreAction().trigger();
    QCOMPARE(harness.messageBoxes.texts().size(), 1);
    const QString message = harness.messageBoxes.texts()[0];
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY2(message.contains(problem), qPrintable(message));
    // The one dialog is the file dialog itself; a preview would have raised the count.
    QCOMPARE(harness.dialogRunner.dialogsRun(), 1); // no preview follows
}

void FleetFilesTest::theJournalListsRunsNewestFirstWithTheirChangesAsPlainText() {
    // The runs directory does not exist yet, so opening the journal has to create it.
    const std::string path = (m_dir.path() + QStringLiteral("/runs/journal.jsonl")).toStdString();
    const fleet::RunInfo first = fleet::NewRun("apply");
    fleet::RunInfo second = fleet::NewRun("set");
    // Two runs made right after each other might not differ enough to be told apart; the suffix
    // makes the second id certain to be different.
    second.run = first.run + "-later";
    {
        auto opened = fleet::Journal::Open(path);
        QVERIFY(std::holds_alternative<fleet::Journal>(opened));
        auto& journal = std::get<fleet::Journal>(opened);
        const auto a = Send("02:4E:58:02:00:01", {{"relayPort", 5001}}, {{"relayPort", 6000}});
        const auto b = Send("02:4E:58:02:00:02", {{"relayPort", 5002}}, {{"relayPort", 6000}});
        // Sent and Result return something that tests true on failure, hence the negations here
        // and below.
        QVERIFY(!journal.Sent(first, std::vector{a, b}));
        QVERIFY(!journal.Result(first, DeviceFamily::UB, a.mac, "verified"));
        QVERIFY(!journal.Result(first, DeviceFamily::UB, b.mac, "no-answer"));
    }
    std::ofstream(path, std::ios::app) << "{\"event\": \"send\", \"cut short\n";
    {
        auto opened = fleet::Journal::Open(path);
        auto& journal = std::get<fleet::Journal>(opened);
        // No result follows this send, so the run must show its one device as having an unknown
        // result. The name carries both markup and a terminal control sequence.
        QVERIFY(!journal.Sent(second, Send("02:4E:58:02:00:01", {{"name", "sim-ub-1"}},
                                           {{"name", "<img src=x>\x1b[2J"}})));
    }

    ui::testing::RecordingMessageBoxes messages;
    batch::JournalDialog dialog(path, messages);
    QTableWidget& runs = dialog.runsTable();
    QCOMPARE(runs.rowCount(), 2);
    // Column 0 is left out of the comparison. Row 0 is the run written last, and it is read
    // although it stands after the broken line.
    QCOMPARE(RowTexts(runs, 0).mid(1, 6),
             (QStringList{"set", QString::fromStdString(second.user),
                          QString::fromStdString(second.host), "1", "결과 모름 1",
                          QString::fromStdString(second.run)}));
    // Two devices with different outcomes, counted separately: one without an answer, one
    // confirmed.
    QCOMPARE(RowTexts(runs, 1).mid(4, 2), (QStringList{"2", "응답 없음 1, 확인됨 1"}));
    QVERIFY2(dialog.noteText().contains(QStringLiteral("손상된 줄 1개")) &&
                 dialog.noteText().contains(QStringLiteral("(줄 5)")),
             qPrintable(dialog.noteText()));
    auto* note = dialog.findChild<ui::PlainLabel*>(QStringLiteral("JournalNote"));
    // As plain text, the label shows any tags in the note instead of rendering them.
    QVERIFY(note && note->textFormat() == Qt::PlainText);

    // The newest run is selected: its change shows the journal's text as it stands.
    QTableWidget& changes = dialog.changesTable();
    QCOMPARE(changes.rowCount(), 1);
    QCOMPARE(RowTexts(changes, 0),
             (QStringList{"02:4E:58:02:00:01", "ub", "name", "sim-ub-1",
                          QString::fromUtf8("<img src=x>\x1b[2J"), "결과 모름"}));
    // Selecting the older run replaces the changes at once: two devices with one changed field
    // each give two rows.
    runs.selectRow(1);
    QCOMPARE(changes.rowCount(), 2);
    QCOMPARE(RowTexts(changes, 1),
             (QStringList{"02:4E:58:02:00:02", "ub", "relayPort", "5002", "6000", "응답 없음"}));

    // Undo: the run's before-states, handed over as planned devices.
    dialog.undoButton().click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.undoRun(), QString::fromStdString(first.run));
    QCOMPARE(dialog.undoPlanned().size(), std::size_t{2});
    // Device 02 went from 5002 to 6000, so the undo must ask for 5002.
    QCOMPARE(dialog.undoPlanned()[1].wanted["relayPort"].get<int>(), 5002);
    QCOMPARE(messages.texts(), QStringList());
}

void FleetFilesTest::anEmptyOrMissingJournalSaysSo_data() {
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << false;
    QTest::newRow("empty") << true;
}

void FleetFilesTest::anEmptyOrMissingJournalSaysSo() {
    QFETCH(bool, exists);
    // The flag becomes part of the name: empty-0.jsonl is never created, empty-1.jsonl is, so the
    // rows do not disturb each other in the shared directory.
    const QString path = m_dir.filePath(QStringLiteral("empty-%1.jsonl").arg(exists));
    if (exists) {
        QFile file(path);
        // Opening for writing is enough to create a file of zero bytes; it is closed when the
        // block ends.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ui::testing::RecordingMessageBoxes messages;
    batch::JournalDialog dialog(path.toStdString(), messages);
    QCOMPARE(dialog.runsTable().rowCount(), 0);
    QVERIFY2(dialog.noteText().startsWith(QStringLiteral("작업 기록이 비어 있습니다")),
             qPrintable(dialog.noteText()));
    // Without a run there is nothing to undo, so the button must be off.
    QVERIFY(!dialog.undoButton().isEnabled());
}

NIMBRAX_OFFSCREEN_TEST_MAIN(FleetFilesTest)
#include "fleet_files_test.moc"
