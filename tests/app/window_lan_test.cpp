// The main window on the tool's side of a network test bed (tests/lan/testbed.sh), simulated
// devices on its LANs: real sockets, real receiver threads, real adapters.
#include "adapters/adapter_query.h"
#include "app/main_window.h"
#include "devsim/device_defaults.h"
#include "editor/control_ids.h"
#include "offscreen_test_main.h"
#include "protocol/datagram_classifier.h"
#include "protocol/display_format.h"
#include "protocol/server_protocol.h"
#include "support/devsim_process.h"
#include "support/hex.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <set>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::WindowHarness;
using nimbrax::testing::DevsimProcess;
using protocol::DeviceFamily;
using protocol::Traits;
namespace ids = editor::ids;

namespace {

constexpr int kDeadlineMs = 30000; // shared machines: generous

std::string Key(DeviceFamily family) {
    return std::string(Traits(family).key);
}

// A simulator on a LAN of the bed; the test fails unless it gets ready.
std::unique_ptr<DevsimProcess> StartDevsim(const std::string& netns, const std::string& interface,
                                           std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--interface", interface});
    auto simulator = std::make_unique<DevsimProcess>(netns, arguments);
    if (!simulator->WaitReady()) {
        qWarning("nimbrax-devsim did not get ready in %s", netns.c_str());
        return nullptr;
    }
    return simulator;
}

// The FIND as a simulator logs it: from the adapter's address and the family port.
std::string FindFrom(DeviceFamily family, const std::string& adapterIp) {
    return "rx " + Key(family) + " " + adapterIp + ":" + std::to_string(Traits(family).port) + " " +
           nimbrax::testing::ToHex(protocol::FindCommand(family));
}

std::size_t Finds(const DevsimProcess& simulator, DeviceFamily family) {
    std::size_t finds = 0;
    for (const std::string& line : simulator.LinesStartingWith("rx " + Key(family) + " ")) {
        finds += line.ends_with(nimbrax::testing::ToHex(protocol::FindCommand(family)));
    }
    return finds;
}

// The MAC column of every row, as the list shows it.
std::set<std::string> ListedMacs(const CNimbraxDetectorNewDlg& window, DeviceFamily family) {
    const int column = family == DeviceFamily::UBQuin ? 3 : 2;
    const ui::DeviceListView* list = window.deviceList(ids::kDeviceList);
    std::set<std::string> macs;
    for (int row = 0; row < list->rowCount(); ++row) {
        macs.insert(list->itemText(row, column).toStdString());
    }
    return macs;
}

std::set<std::string> SimulatedMacs(DeviceFamily family, std::size_t first, std::size_t count) {
    std::set<std::string> macs;
    for (std::size_t i = first; i < first + count; ++i) {
        macs.insert(protocol::FormatMacLower(devsim::DefaultMac(family, i)));
    }
    return macs;
}

int Rows(const CNimbraxDetectorNewDlg& window) {
    return window.deviceList(ids::kDeviceList)->rowCount();
}

} // namespace

class WindowLanTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startListsTheAdaptersAndFindsServersWithoutAClick();
    void everyFamilyListsItsDevices();
    void changingTheAdapterMovesEveryFamilySocket();
    void everyAddressAdapterBindsEveryInterface();
    void aBurstOfRepliesEndsWithTheFullTable();
    void serverAcknowledgementFindsAgain();

private:
    std::unique_ptr<CNimbraxDetectorNewDlg> OpenOnAdapter(WindowHarness& harness,
                                                          const std::string& adapterIp);

    const nimbrax::testing::TestBed* m_bed = nullptr;
    adapters::SystemAdapterQuery m_systemAdapters;
};

void WindowLanTest::initTestCase() {
    m_bed = &nimbrax::testing::Bed();
    QVERIFY2(!m_bed->toolNs.empty(), "run this test through tests/lan/testbed.sh");
}

std::unique_ptr<CNimbraxDetectorNewDlg> WindowLanTest::OpenOnAdapter(WindowHarness& harness,
                                                                     const std::string& adapterIp) {
    harness.query = &m_systemAdapters;
    harness.profile.m_value = adapterIp;
    return harness.OpenWindow();
}

void WindowLanTest::startListsTheAdaptersAndFindsServersWithoutAClick() {
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "server", "--count", "3"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);

    // The bed's two adapters in system order; the loopback interface is no adapter.
    const QComboBox* combo = window->comboBox(ids::kAdapterCombo);
    QCOMPARE(combo->count(), 2);
    QVERIFY(combo->itemText(0).startsWith(
        QString::fromStdString(m_bed->toolIp1 + "     " + m_bed->toolIf1 + " [")));
    QVERIFY(combo->itemText(1).startsWith(
        QString::fromStdString(m_bed->toolIp2 + "     " + m_bed->toolIf2 + " [")));
    QCOMPARE(combo->currentIndex(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 3, kDeadlineMs);
    QCOMPARE(ListedMacs(*window, DeviceFamily::Server), SimulatedMacs(DeviceFamily::Server, 0, 3));
    // The simulator's log may come after its answers.
    QTRY_COMPARE_WITH_TIMEOUT(
        devices->LinesStartingWith("rx server"),
        std::vector<std::string>{FindFrom(DeviceFamily::Server, m_bed->toolIp1)}, kDeadlineMs);
    QCOMPARE(harness.dialogRunner.dialogsRun(), 0);
}

void WindowLanTest::everyFamilyListsItsDevices() {
    const auto devices = StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1,
                                     {"--family", "server,ub,ub3,quin", "--count", "4"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 4, kDeadlineMs);

    for (DeviceFamily family : {DeviceFamily::UB, DeviceFamily::UB3, DeviceFamily::UBQuin}) {
        window->button(Traits(family).radioId)->click();
        QCOMPARE(Rows(*window), 0);
        window->button(ids::kFindButton)->click();
        QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 4, kDeadlineMs);
        QCOMPARE(ListedMacs(*window, family), SimulatedMacs(family, 0, 4));
        QTRY_COMPARE_WITH_TIMEOUT(Finds(*devices, family), std::size_t{1}, kDeadlineMs);
    }
    const ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    QCOMPARE(list->itemText(3, 0), QStringLiteral("4"));
    QCOMPARE(list->itemText(0, 1), QStringLiteral("SIM-QUIN"));
    QCOMPARE(list->itemText(0, 2), QStringLiteral("sim-quin-0"));
}

void WindowLanTest::changingTheAdapterMovesEveryFamilySocket() {
    const std::vector<std::string> all{"--family", "server,ub,ub3,quin", "--count", "2"};
    const auto first = StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, all);
    auto secondArguments = all;
    secondArguments.insert(secondArguments.end(), {"--first-index", "50"});
    const auto second = StartDevsim(m_bed->lan2Ns, m_bed->deviceIf2, secondArguments);
    QVERIFY(first && second);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(Finds(*first, DeviceFamily::Server), std::size_t{1}, kDeadlineMs);

    QComboBox* combo = window->comboBox(ids::kAdapterCombo);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);

    QCOMPARE(window->adapterIp(), m_bed->toolIp2);
    QCOMPARE(harness.profile.m_saved, std::vector<std::string>{m_bed->toolIp2});
    for (DeviceFamily family : protocol::kFamilyOrder) {
        QVERIFY(window->engine().IsBound(family));
    }
    // Nothing is found by the change itself: the list still shows the first LAN's servers.
    QCOMPARE(ListedMacs(*window, DeviceFamily::Server), SimulatedMacs(DeviceFamily::Server, 0, 2));

    for (DeviceFamily family : protocol::kFamilyOrder) {
        window->button(Traits(family).radioId)->click();
        window->button(ids::kFindButton)->click();
        QTRY_COMPARE_WITH_TIMEOUT(ListedMacs(*window, family), SimulatedMacs(family, 50, 2),
                                  kDeadlineMs);
        QTRY_COMPARE_WITH_TIMEOUT(second->LinesStartingWith("rx " + Key(family)),
                                  std::vector<std::string>{FindFrom(family, m_bed->toolIp2)},
                                  kDeadlineMs);
        // Only the first find of the server family went out through the first adapter.
        QCOMPARE(Finds(*first, family), std::size_t{family == DeviceFamily::Server ? 1U : 0U});
    }
}

void WindowLanTest::everyAddressAdapterBindsEveryInterface() {
    // Interfaces without an IPv4 address are listed as 0.0.0.0, which stands for every local
    // address; of several equal addresses the last is taken.
    QCOMPARE(std::system("ip link add nxnoaddr type veth peer name nxnoaddr-p"), 0);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, "0.0.0.0");
    std::system("ip link delete nxnoaddr");

    const QComboBox* combo = window->comboBox(ids::kAdapterCombo);
    QCOMPARE(combo->count(), 4);
    QVERIFY(combo->itemText(2).startsWith(QStringLiteral("0.0.0.0     nxnoaddr")));
    QVERIFY(combo->itemText(3).startsWith(QStringLiteral("0.0.0.0     nxnoaddr")));
    QCOMPARE(combo->currentIndex(), 3);
    QCOMPARE(window->adapterIp(), std::string("0.0.0.0"));
    for (DeviceFamily family : protocol::kFamilyOrder) {
        QVERIFY(window->engine().IsBound(family));
    }
}

void WindowLanTest::aBurstOfRepliesEndsWithTheFullTable() {
    // More devices than the table holds, answering at once.
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "ub", "--count", "520"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    window->button(Traits(DeviceFamily::UB).radioId)->click();
    window->button(ids::kFindButton)->click();

    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 511, kDeadlineMs);
    const ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    QCOMPARE(list->itemText(510, 0), QStringLiteral("511"));
    QCOMPARE(ListedMacs(*window, DeviceFamily::UB).size(), std::size_t{511});
}

void WindowLanTest::serverAcknowledgementFindsAgain() {
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "server", "--count", "2"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    window->setControlEnabled(ids::kSaveButton, false);
    window->setControlEnabled(ids::kDeviceList, false);
    harness.pause.Clear();

    // New settings for device 1, as a save sends them; the device answers with S.
    const protocol::MacAddress mac = devsim::DefaultMac(DeviceFamily::Server, 1);
    const auto command = protocol::BuildServerSetCommand('S', mac, {10, 77, 0, 99}, {10, 77, 0, 1},
                                                         {255, 255, 255, 0}, "");
    QVERIFY(window->engine().BroadcastToFamily(DeviceFamily::Server, command));

    QTRY_COMPARE_WITH_TIMEOUT(harness.debug.count("HHHHHHHH From server message S or D reply."),
                              std::size_t{1}, kDeadlineMs);
    // Settle, find; the list is still empty then, so a second look a second later.
    QCOMPARE(harness.pause.waits(), (std::vector<long>{30, 200, 300, 1000, 200, 300}));
    QVERIFY(window->isControlEnabled(ids::kSaveButton));
    QVERIFY(window->isControlEnabled(ids::kDeviceList));
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    const ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    QStringList addresses{list->itemText(0, 3), list->itemText(1, 3)};
    QVERIFY2(addresses.contains(QStringLiteral("10.77.0.99")), qPrintable(addresses.join(',')));
    QTRY_COMPARE_WITH_TIMEOUT(Finds(*devices, DeviceFamily::Server), std::size_t{3}, kDeadlineMs);
}

NIMBRAX_OFFSCREEN_TEST_MAIN(WindowLanTest)
#include "window_lan_test.moc"
