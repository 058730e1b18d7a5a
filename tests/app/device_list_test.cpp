// The device list of the offscreen window beyond the old dialog: every adapter at once, sort
// and filter under the form and the saves, export as the command line's CSV, copy, marks of
// clashing addresses. The window is bound to no adapter here (what reaches devices is tested in
// window_lan_test), except where every adapter is picked: its waits are then held, so it sends
// nothing.
#include "app/main_window.h"
#include "batch/results_dialog.h"
#include "cli/report_output.h"
#include "discovery/device_table.h"
#include "editor/family/family_controls.h"
#include "editor/list/device_list_fill.h"
#include "editor/window_controls.h"
#include "offscreen_test_main.h"
#include "protocol/display_format.h"
#include "resources/input_messages.h"
#include "support/protocol_vectors.h"
#include "ui/device_list_view.h"
#include "ui/resource_text.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::OpenListing;
using app::testing::WindowHarness;
using protocol::Byte;
using protocol::DeviceFamily;
namespace ids = editor::ids;
namespace vectors = testing::vectors;

namespace {

using Reply = std::vector<Byte>;

protocol::MacAddress UbMac(Byte last) {
    return {0x00, 0x50, 0xC2, 0, 0, last};
}

// A UB device in 10.1.0.0/16 with its own password, "pw-<last>".
Reply UbReply(Byte last, const std::string& ip, const std::string& name) {
    return vectors::WithFields(vectors::UbFindReply(),
                               {{"mac", protocol::FormatMacUpper(UbMac(last))},
                                {"ip", ip},
                                {"netmask", "255.255.0.0"},
                                {"gateway", "10.1.0.1"},
                                {"name", name},
                                {"password", "pw-" + std::to_string(last)}});
}

Reply ServerReply(Byte last, const std::string& ip) {
    return vectors::WithFields(vectors::ServerFindReply(),
                               {{"mac", protocol::FormatMacUpper({0x00, 0x1A, 0x2B, 0, 0, last})},
                                {"ip", ip},
                                {"name", "relay-" + std::to_string(last)}});
}

ui::DeviceListView& List(const CNimbraxDetectorNewDlg& window) {
    return *window.deviceList(ids::kDeviceList);
}

// The MAC column of the shown rows, top to bottom.
QStringList ShownMacs(const CNimbraxDetectorNewDlg& window) {
    const ui::DeviceListView& list = List(window);
    QStringList macs;
    for (int row = 0; row < list.shownRowCount(); ++row) {
        macs << list.itemText(list.listedRowAt(row), 2);
    }
    return macs;
}

// What a tool tip's text shows: rich text as drawn, or the text as it stands.
QString ShownAsText(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

QString Lower(const protocol::MacAddress& mac) {
    return QString::fromStdString(protocol::FormatMacLower(mac));
}

void ClickHeader(ui::DeviceListView& list, int column) {
    QHeaderView* header = list.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void Filter(CNimbraxDetectorNewDlg& window, const QString& text) {
    window.findChild<QLineEdit*>(QStringLiteral("DeviceFilter"))->setText(text);
}

// Without the find a window runs shortly after it opens: through every adapter it would reach
// the LANs of the machine running the tests, and its held waits would disable the adapter list
// at a moment that depends on how fast the window opened.
std::unique_ptr<CNimbraxDetectorNewDlg> OpenWithoutFirstFind(WindowHarness& harness) {
    auto window = std::make_unique<CNimbraxDetectorNewDlg>(harness.services());
    window->OnInitDialog();
    window->findChild<QTimer*>(QStringLiteral("RefindTimer"))->stop();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        qWarning("the main window was not exposed");
    }
    return window;
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Ends the test process once its resident memory has grown beyond the bound: a window reading
// a device file without end would otherwise take the machine with it before any check ran.
class MemoryWatch {
public:
    explicit MemoryWatch(long boundKiB)
        : m_limit(ResidentKiB() + boundKiB)
        , m_thread([this] {
            while (!m_stop) {
                if (ResidentKiB() > m_limit) {
                    std::fprintf(stderr, "FAIL: resident memory grew past %ld MiB\n",
                                 m_limit / 1024);
                    std::_Exit(EXIT_FAILURE);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }) {}
    ~MemoryWatch() {
        m_stop = true;
        m_thread.join();
    }
    MemoryWatch(const MemoryWatch&) = delete;
    MemoryWatch& operator=(const MemoryWatch&) = delete;

private:
    long m_limit;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The pointer comes to rest over the place: the widget shows its tool tip.
void Hover(QWidget* widget, const QPoint& at) {
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
}

// The text the tool tip shows now, as a reader sees it.
QString ShownTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("qtooltip_label") && widget->isVisible()) {
            const QString text = qobject_cast<QLabel*>(widget)->text();
            return ShownAsText(text);
        }
    }
    return {};
}

void PickAdapter(CNimbraxDetectorNewDlg& window, Qt::Key key) {
    QComboBox* combo = window.comboBox(ids::kAdapterCombo);
    combo->setFocus();
    QTest::keyClick(combo, key);
}

} // namespace

class DeviceListTest : public QObject {
    Q_OBJECT

private slots:
    void everyAdapterIsTheLastChoiceAndIsRememberedApart();
    void savesActOnTheDeviceShownAsSelected();
    void theListIsSavedAsTheCommandLinesCsvAndCopied();
    void aBatchsResultsAreSavedByTheListsCsvRule();
    void clashingAndOutsideAddressesAreMarked();
    void markupInOutsideTextsIsShownAsTyped();
};

void DeviceListTest::everyAdapterIsTheLastChoiceAndIsRememberedApart() {
    WindowHarness harness;
    harness.profile.m_value = "198.51.100.5";
    const auto window = OpenWithoutFirstFind(harness);
    const QComboBox* combo = window->comboBox(ids::kAdapterCombo);
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(3), QStringLiteral("모든 어댑터"));
    QCOMPARE(List(*window).columnCount(), 12);

    PickAdapter(*window, Qt::Key_End);
    QVERIFY(window->isEveryAdapter());
    QCOMPARE(combo->currentIndex(), 3);
    QCOMPARE(window->adapterIp(), std::string("0.0.0.0"));
    // The address entry keeps the single adapter picked last, readable as before.
    QVERIFY(harness.profile.m_everyAdapter);
    QCOMPARE(harness.profile.m_value, std::optional<std::string>("198.51.100.5"));
    QVERIFY(harness.profile.m_saved.empty());
    // Each device is shown with the adapter it answered on.
    QCOMPARE(List(*window).columnCount(), 13);
    QCOMPARE(List(*window).columnHeader(12), QStringLiteral("Adapter"));
    window->button(editor::ControlsOf(DeviceFamily::UBQuin).radioId)->click();
    QCOMPARE(List(*window).columnCount(), 14);
    QCOMPARE(List(*window).columnHeader(13), QStringLiteral("Adapter"));

    WindowHarness next;
    next.profile = harness.profile;
    const auto again = OpenWithoutFirstFind(next);
    QVERIFY(again->isEveryAdapter());
    QCOMPARE(again->comboBox(ids::kAdapterCombo)->currentIndex(), 3);
    QCOMPARE(again->adapterIp(), std::string("0.0.0.0"));

    // A single adapter again: the choice of every adapter is forgotten.
    PickAdapter(*again, Qt::Key_Home);
    QVERIFY(!again->isEveryAdapter());
    QCOMPARE(again->adapterIp(), std::string("192.0.2.10"));
    QCOMPARE(next.profile.m_saved, std::vector<std::string>{"192.0.2.10"});
    QVERIFY(!next.profile.m_everyAdapter);
    QCOMPARE(List(*again).columnCount(), 12);
}

// The form and the save follow the device whose row is shown as selected: through a sort, a
// filter and a rebuild, and when the table was filled anew under the selection. Each device
// has its own password, and the prompt accepts only the selected device's.
void DeviceListTest::savesActOnTheDeviceShownAsSelected() {
    const DeviceFamily ub = DeviceFamily::UB;
    WindowHarness harness;
    const auto window =
        OpenListing(harness, ub,
                    {UbReply(1, "10.1.2.9", "unit-1"), UbReply(2, "10.1.2.10", "다른 장비"),
                     UbReply(3, "10.1.2.100", "UNIT-3"), UbReply(4, "10.1.2.11", "unit-4")});
    QVERIFY(window);
    ui::DeviceListView& list = List(*window);
    discovery::DeviceTable& table = window->engine().Table(ub);
    ClickHeader(list, 3);
    ClickHeader(list, 3); // IP, descending
    Filter(*window, QStringLiteral("unit"));
    QCOMPARE(ShownMacs(*window), (QStringList{Lower(UbMac(3)), Lower(UbMac(4)), Lower(UbMac(1))}));
    // Another reply: the list grows under the sort and the filter.
    QCOMPARE(table.Store(UbReply(5, "10.1.2.50", "unit-5")), discovery::StoreOutcome::Stored);
    editor::FillDeviceList(*window, ub, table);
    QCOMPARE(ShownMacs(*window),
             (QStringList{Lower(UbMac(3)), Lower(UbMac(5)), Lower(UbMac(4)), Lower(UbMac(1))}));

    list.selectRow(2);
    QCOMPARE(window->controlText(ids::kMacAddress), QStringLiteral("00:50:C2:00:00:04"));
    QCOMPARE(window->selectedItem(), 3);
    window->setControlText(ids::kName, QStringLiteral("renamed"));
    harness.AnswerPasswordPrompt({QStringLiteral("pw-4")});
    window->button(ids::kSaveButton)->click();
    // The password matched: the command was built and only its sending failed (no adapter).
    const QString sendFailed = ui::FromUtf8(resources::kSendFailedMessage);
    QCOMPARE(harness.messageBoxes.texts(), QStringList{sendFailed});

    // The table filled anew in another order while the row is still shown as selected: the
    // save finds the device by its MAC, not in the slot it had.
    list.selectRow(1);
    QCOMPARE(window->controlText(ids::kMacAddress), QStringLiteral("00:50:C2:00:00:05"));
    window->setControlText(ids::kName, QStringLiteral("renamed"));
    table.Clear();
    for (const Byte last : std::vector<Byte>{5, 4, 3, 2, 1}) {
        table.Store(UbReply(last, "10.1.2." + std::to_string(last), "unit"));
    }
    harness.AnswerPasswordPrompt({QStringLiteral("pw-5")});
    window->button(ids::kSaveButton)->click();
    QCOMPARE(harness.messageBoxes.texts(), (QStringList{sendFailed, sendFailed}));
    QCOMPARE(harness.dialogRunner.dialogsRun(), 2);
}

void DeviceListTest::theListIsSavedAsTheCommandLinesCsvAndCopied() {
    const DeviceFamily ub = DeviceFamily::UB;
    const std::vector<Reply> replies = {UbReply(1, "10.1.2.9", "현관 센서"),
                                        UbReply(2, "10.1.2.10", "a,\"b\""),
                                        UbReply(3, "10.1.2.100", "창고")};
    WindowHarness harness;
    const auto window = OpenListing(harness, ub, replies);
    QVERIFY(window);
    ui::DeviceListView& list = List(*window);
    ClickHeader(list, 3);
    ClickHeader(list, 3);
    Filter(*window, QStringLiteral("10.1.2.1"));

    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("장비 목록.csv"));
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        QCOMPARE(files.acceptMode(), QFileDialog::AcceptSave);
        files.selectFile(path);
        dialog.done(QDialog::Accepted);
    });
    window->listMenu().saveAction().trigger();

    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // As the command line writes the same devices, in the order the list shows them.
    const std::string csv = cli::RenderDevices(
        {{"192.0.2.10", ub, replies[2]}, {"192.0.2.10", ub, replies[1]}}, cli::OutputFormat::Csv);
    QCOMPARE(bytes.mid(3).toStdString(), csv);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                             "adapter,family,mac,ip,netmask,gateway,dhcp,name,"));
    QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("창고")));
    QCOMPARE(window->statusLine().wholeText(), QStringLiteral("2대를 저장했습니다: %1").arg(path));

    // A file that cannot be written says so; nothing else changes.
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        files.selectFile(directory.filePath(QStringLiteral("missing/list.csv")));
        dialog.done(QDialog::Accepted);
    });
    window->listMenu().saveAction().trigger();
    QCOMPARE(harness.messageBoxes.texts().size(), 1);
    QVERIFY(
        harness.messageBoxes.texts()[0].startsWith(QStringLiteral("목록을 저장하지 못했습니다")));

    // A right click on the list opens its own menu, not the window's; "복사" copies the
    // selected row, tab-separated.
    list.selectRow(1);
    const QPoint at = list.visualRect(list.model()->index(1, 1)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &click);
    QTRY_VERIFY(window->listMenu().isVisible());
    QVERIFY(!window->systemMenu().isVisible());
    QVERIFY(window->listMenu().saveAction().isEnabled());
    QGuiApplication::clipboard()->clear();
    window->listMenu().copyAction().trigger();
    window->listMenu().hide();
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("2\ta,\"b\"\t00:50:c2:00:00:02\t10.1.2.10\t")));
}

// Two devices on one address, a device on the PC's own address, and a device outside the
// network of the adapter it answered on.
// The results of a batch go to a spreadsheet as the list does: a reason a spreadsheet program
// would run as a formula is text, a cell with a comma or a quote is quoted.
void DeviceListTest::aBatchsResultsAreSavedByTheListsCsvRule() {
    fleet::ApplyReport report;
    for (const auto& [i, result, message] :
         {std::tuple{1, fleet::DeviceResult::NotAsAsked, "=HYPERLINK(\"x\")"},
          std::tuple{2, fleet::DeviceResult::NoAnswer, "+1"},
          std::tuple{3, fleet::DeviceResult::Verified, "a=b"}}) {
        fleet::DeviceOutcome device;
        device.mac = {2, 0x4E, 0x58, 2, 0, protocol::Byte(i)};
        device.family = DeviceFamily::UB;
        device.result = result;
        device.message = message;
        report.devices.push_back(device);
    }
    WindowHarness harness;
    batch::ResultsDialog results(QStringLiteral("결과"), report, harness.dialogRunner,
                                 harness.messageBoxes, nullptr);
    const std::string csv = "MAC,종류,결과,변경,이유\r\n"
                            "02:4E:58:02:00:01,ub,요청과 다름,,\"'=HYPERLINK(\"\"x\"\")\"\r\n"
                            "02:4E:58:02:00:02,ub,응답 없음,,'+1\r\n"
                            "02:4E:58:02:00:03,ub,확인됨,,a=b\r\n";
    QCOMPARE(results.Csv(), csv);

    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("결과.csv"));
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        dynamic_cast<QFileDialog&>(dialog).selectFile(path);
        dialog.done(QDialog::Accepted);
    });
    results.findChild<QPushButton*>(QStringLiteral("SaveButton"))->click();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll().toStdString(), "\xEF\xBB\xBF" + csv);
}

void DeviceListTest::clashingAndOutsideAddressesAreMarked() {
    WindowHarness harness;
    harness.adapterQuery.m_adapters = {{"192.0.2.10", "eth0", {}, "255.255.255.0"},
                                       {"198.51.100.5", "wlan0", {}, "255.255.255.0"}};
    harness.profile.m_value = "192.0.2.10";
    const auto window = OpenListing(harness, DeviceFamily::Server,
                                    {ServerReply(1, "192.0.2.50"), ServerReply(2, "192.0.2.20"),
                                     ServerReply(3, "192.0.2.50"), ServerReply(4, "198.51.100.5"),
                                     ServerReply(5, "10.0.0.8")});
    QVERIFY(window);
    const ui::DeviceListView& list = List(*window);
    const std::vector<std::uint8_t> marks = {
        ui::kSharedIp, 0, ui::kSharedIp, ui::kPcAddress | ui::kOutsideNetwork, ui::kOutsideNetwork};
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(list.rowMarks(row), marks[static_cast<std::size_t>(row)]);
    }
    QCOMPARE(
        list.rowMarkText(0),
        QStringLiteral("IP 충돌: 192.0.2.50 — 같은 주소를 알린 장비: relay-3 (00:1a:2b:00:00:03)"));
    QVERIFY(list.rowMarkText(3).startsWith(
        QStringLiteral("IP 충돌: 198.51.100.5 — 이 PC의 주소입니다 (wlan0)\n")));
    QCOMPARE(
        list.rowMarkText(4),
        QStringLiteral("네트워크 밖: 10.0.0.8 — 어댑터 192.0.2.10의 네트워크 192.0.2.0/24 밖의 "
                       "주소입니다. 그 네트워크의 주소를 받기 전까지 이 장비에는 이 "
                       "프로그램으로만 닿을 수 있습니다."));
    QCOMPARE(ShownAsText(list.model()->data(list.model()->index(4, 1), Qt::ToolTipRole).toString()),
             list.rowMarkText(4));

    // The saved list says what the rows show: the device on the PC's address clashes too.
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("list.csv"));
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        dynamic_cast<QFileDialog&>(dialog).selectFile(path);
        dialog.done(QDialog::Accepted);
    });
    window->listMenu().saveAction().trigger();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    QCOMPARE(lines.size(), 7); // the header, five devices, the end
    for (int row = 0; row < 5; ++row) {
        const bool clashes =
            marks[static_cast<std::size_t>(row)] & (ui::kSharedIp | ui::kPcAddress);
        QVERIFY2(lines[row + 1].endsWith(clashes ? ",yes,no" : ",no,no"),
                 lines[row + 1].constData());
    }
}

// Texts from outside are shown as typed, never read as markup: a device named with an image
// reference to a device file once made the window read that file without end (its memory grew
// by gigabytes) while the pointer rested on the row. Here the rows' tips name such devices, and
// the status line's report an interface named so.
void DeviceListTest::markupInOutsideTextsIsShownAsTyped() {
    const QStringList names = {
        QStringLiteral("<img src=\"/dev/zero\">"), QStringLiteral("<b>bold</b>"),
        QStringLiteral("<a href=\"http://x\">link</a>"), QStringLiteral("<table><tr><td>cell")};
    std::vector<Reply> replies;
    for (int i = 0; i < names.size(); ++i) {
        // One address for all: each row's tip names the others.
        replies.push_back(UbReply(static_cast<Byte>(i + 1), "10.1.2.9", names[i].toStdString()));
    }
    WindowHarness harness;
    const auto window = OpenListing(harness, DeviceFamily::UB, replies);
    QVERIFY(window);
    ui::DeviceListView& list = List(*window);
    auto* status = window->findChild<app::StatusLine*>(QStringLiteral("StatusLine"));
    QVERIFY(status);
    const QString report =
        QStringLiteral("[문제] 어댑터 <img src=\"/dev/zero\"><b>e</b>가 꺼져 있습니다");
    status->ShowHint(QStringLiteral("응답한 장비가 없습니다"), report);

    const MemoryWatch watch(512 * 1024);
    const long before = ResidentKiB();
    // Last first: the first row's tip names the others, not its own image reference.
    for (int row = static_cast<int>(names.size()) - 1; row >= 0; --row) {
        const QPoint at = list.visualRect(list.model()->index(row, 1)).center();
        Hover(list.viewport(), at);
        const QString shown = ShownTip();
        for (int other = 0; other < names.size(); ++other) {
            if (other != row) {
                QVERIFY2(shown.contains(names[other]), qPrintable(shown));
            }
        }
    }
    Hover(status, status->rect().center());
    QVERIFY2(ShownTip().contains(report), qPrintable(ShownTip()));
    const long after = ResidentKiB();
    qInfo("resident memory: %ld KiB before the tips, %ld KiB after", before, after);
    QVERIFY2(after - before < 32 * 1024,
             qPrintable(QStringLiteral("memory grew by %1 KiB").arg(after - before)));
}

NIMBRAX_OFFSCREEN_TEST_MAIN(DeviceListTest)
#include "device_list_test.moc"
