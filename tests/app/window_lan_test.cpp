// The main window on the tool's side of a network test bed (tests/lan/testbed.sh), simulated
// devices on its LANs: real sockets, real receiver threads, real adapters.
#include "adapters/adapter_query.h"
#include "app/main_window.h"
#include "devsim/device_defaults.h"
#include "editor/family/family_controls.h"
#include "editor/save/save_start.h"
#include "editor/window_controls.h"
#include "offscreen_test_main.h"
#include "password/changepass_dlg.h"
#include "protocol/datagram_classifier.h"
#include "protocol/display_format.h"
#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "resources/control_ids.h"
#include "resources/debug_lines.h"
#include "resources/input_messages.h"
#include "support/command_run.h"
#include "support/devsim_process.h"
#include "support/hex.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "ui/ip_address_edit.h"
#include "ui/language.h"
#include "ui/resource_text.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::IsHeldForRefind;
using app::testing::WindowHarness;
using nimbrax::testing::DevsimProcess;
using protocol::DeviceFamily;
using protocol::Traits;
namespace ids = editor::ids;
namespace change_ids = resources::password_change_ids;

// QTest::addColumn and QFETCH need a meta type for these two enums, which the data-driven tests
// below carry in their columns. The macro specialises a Qt template, so it has to stand outside
// every namespace.
Q_DECLARE_METATYPE(DeviceFamily)
Q_DECLARE_METATYPE(nimbrax::ui::Language)

namespace {

using namespace std::chrono_literals;

// Bounds only how long a failing check lasts: the QTRY macros go on as soon as their condition
// holds, so a large value costs a passing run nothing.
constexpr int kDeadlineMs = 30000; // shared machines: generous
// Counting this line in the captured debug output tells how many finds the window sent, even in a
// test where no simulator listens.
constexpr const char* kSendFind = "HHHHHHHHHHHHH Send G command.............";

// The same short word serves twice: as the simulator's --family argument and as the family's name
// in its log lines, as in "rx ub ...".
std::string Key(DeviceFamily family) {
    return std::string(Traits(family).key);
}

// A simulator on a LAN of the bed; the test fails unless it gets ready.
std::unique_ptr<DevsimProcess> StartDevsim(const std::string& netns, const std::string& interface,
                                           std::vector<std::string> arguments) {
    // The interface goes in front of the caller's own options, so a test names only the devices it
    // wants.
    arguments.insert(arguments.begin(), {"--interface", interface});
    auto simulator = std::make_unique<DevsimProcess>(netns, arguments);
    // QVERIFY cannot be used here because it returns without a value. A null result stands for the
    // failure, and each test checks the pointer before going on.
    if (!simulator->WaitReady()) {
        qWarning("nimbrax-devsim did not get ready in %s", netns.c_str());
        return nullptr;
    }
    return simulator;
}

// A datagram as a simulator logs it: from the adapter's address and the family port.
std::string Heard(DeviceFamily family, const std::string& adapterIp, protocol::ByteView datagram) {
    return "rx " + Key(family) + " " + adapterIp + ":" + std::to_string(Traits(family).port) + " " +
           nimbrax::testing::ToHex(datagram);
}

// The complete log line of a find, for tests that compare a simulator's log in full; Finds only
// counts such lines, whatever address they came from.
std::string FindFrom(DeviceFamily family, const std::string& adapterIp) {
    return Heard(family, adapterIp, protocol::FindCommand(family));
}

// What a simulator heard of the family other than finds.
std::vector<std::string> CommandsHeard(const DevsimProcess& simulator, DeviceFamily family) {
    std::vector<std::string> commands;
    // The space after the key matters: without it the prefix "rx ub" would also take in the lines
    // of ub3.
    for (const std::string& line : simulator.LinesStartingWith("rx " + Key(family) + " ")) {
        // A find is recognised by its bytes at the end of the line, so finds from either adapter
        // are left out and everything else the family's port heard counts as a command.
        if (!line.ends_with(nimbrax::testing::ToHex(protocol::FindCommand(family)))) {
            commands.push_back(line);
        }
    }
    return commands;
}

std::size_t Finds(const DevsimProcess& simulator, DeviceFamily family) {
    std::size_t finds = 0;
    for (const std::string& line : simulator.LinesStartingWith("rx " + Key(family) + " ")) {
        // The comparison adds 1 for a find and 0 for any other datagram.
        finds += line.ends_with(nimbrax::testing::ToHex(protocol::FindCommand(family)));
    }
    return finds;
}

// The MAC column of every row, as the list shows it.
std::set<std::string> ListedMacs(const CNimbraxDetectorNewDlg& window, DeviceFamily family) {
    // A UBQuin row has one column more in front: the model stands in column 1 and the name in
    // column 2, which moves the MAC from column 2 to column 3.
    const int column = family == DeviceFamily::UBQuin ? 3 : 2;
    const ui::DeviceListView* list = window.deviceList(ids::kDeviceList);
    // Two rows with one MAC would collapse into a single entry here. Tests that must rule out
    // duplicates compare the number of rows as well.
    std::set<std::string> macs;
    for (int row = 0; row < list->rowCount(); ++row) {
        macs.insert(list->itemText(row, column).toStdString());
    }
    return macs;
}

// `first` matches the simulator's --first-index: a simulator started with "--first-index 50
// --count 2" has exactly the devices of SimulatedMacs(family, 50, 2).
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

// The list row showing the device, without its number; empty when no row shows it.
QStringList RowOf(const CNimbraxDetectorNewDlg& window, DeviceFamily family,
                  const protocol::MacAddress& mac) {
    // Found by MAC because the order of the rows follows the order in which the replies came in.
    // The number in column 0 is left out for the same reason, so entry i of the result is column i
    // + 1: for UB entry 0 is the name, for UBQuin entry 0 is the model and entry 1 the name.
    const int macColumn = family == DeviceFamily::UBQuin ? 3 : 2;
    const ui::DeviceListView* list = window.deviceList(ids::kDeviceList);
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->itemText(row, macColumn).toStdString() == protocol::FormatMacLower(mac)) {
            QStringList texts;
            for (int column = 1; column < list->columnCount(); ++column) {
                texts << list->itemText(row, column);
            }
            return texts;
        }
    }
    // An absent device gives an empty list, and value(i) on that gives an empty string. A QTRY
    // check on RowOf(...).value(0) can therefore keep trying while the list is being rebuilt.
    return {};
}

bool SelectDevice(CNimbraxDetectorNewDlg& window, DeviceFamily family,
                  const protocol::MacAddress& mac) {
    // Goes by MAC for the same reason as RowOf. False means that no row shows the device, and
    // selection and form are then left as they were, so callers check the result.
    const int macColumn = family == DeviceFamily::UBQuin ? 3 : 2;
    ui::DeviceListView* list = window.deviceList(ids::kDeviceList);
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->itemText(row, macColumn).toStdString() == protocol::FormatMacLower(mac)) {
            list->selectRow(row);
            return true;
        }
    }
    return false;
}

QString Address(const CNimbraxDetectorNewDlg& window, int id) {
    return QString::fromStdString(protocol::FormatIpv4(window.ipAddress(id)->address()));
}

// The IPv4 neighbours the tool's side knows on an interface, as `ip neigh` lists them.
std::string Neighbours(const std::string& interfaceName) {
    return nimbrax::testing::RunCommand({"ip", "-4", "neigh", "show", "dev", interfaceName}).out;
}

// Text that does not parse gives a value-initialised address instead of an error, so callers pass
// only addresses they know to be well formed.
platform::Ipv4 Ipv4(const std::string& dotted) {
    return protocol::ParseIpv4(dotted).value_or(platform::Ipv4{});
}

// True only when the command ran and ended with exit status 0. Set-up steps check it; clean-up
// steps ignore it, since nothing more can be done there.
bool Ip(const std::string& arguments) {
    return std::system(("ip " + arguments).c_str()) == 0;
}

// For a test's life the second LAN has the first LAN's addresses, so two adapters of the
// PC hold the same address; the bed's own addresses come back afterwards.
class SecondLanOnTheFirstLansAddresses {
public:
    explicit SecondLanOnTheFirstLansAddresses(const nimbrax::testing::TestBed& bed)
        : m_bed(bed) {
        // A constructor has no way to fail the test, so the outcome is kept for isMade(), which
        // the test checks first. The destructor puts the bed back even when this stopped halfway.
        m_made = Move(m_bed.toolIp1, m_bed.deviceIp1);
    }
    ~SecondLanOnTheFirstLansAddresses() {
        Move(m_bed.toolIp2, m_bed.deviceIp2);
        const std::string firstLan = m_bed.toolIp1.substr(0, m_bed.toolIp1.rfind('.')) + ".0/24";
        // Flushing an interface's last address takes the routes through it along, so the second
        // LAN's way back to the first LAN has to be set again after the addresses.
        Ip("-n " + m_bed.lan2Ns + " route replace " + firstLan + " via " + m_bed.toolIp2);
    }
    // A copy would put the bed's addresses back when it is destroyed, while the original still
    // needs them changed.
    SecondLanOnTheFirstLansAddresses(const SecondLanOnTheFirstLansAddresses&) = delete;
    SecondLanOnTheFirstLansAddresses& operator=(const SecondLanOnTheFirstLansAddresses&) = delete;

    bool isMade() const { return m_made; }

private:
    // Both ends of the second LAN change together: the tool's interface here and the devices'
    // interface inside their namespace. Each is flushed before the new address is added, so the
    // old one does not stay beside it, and the first command that fails ends the chain.
    bool Move(const std::string& toolIp, const std::string& deviceIp) const {
        return Ip("addr flush dev " + m_bed.toolIf2) &&
               Ip("addr add " + toolIp + "/24 dev " + m_bed.toolIf2) &&
               Ip("-n " + m_bed.lan2Ns + " addr flush dev " + m_bed.deviceIf2) &&
               Ip("-n " + m_bed.lan2Ns + " addr add " + deviceIp + "/24 dev " + m_bed.deviceIf2);
    }

    const nimbrax::testing::TestBed& m_bed;
    bool m_made = false;
};

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name. The tests share only the bed and the system's adapter query;
// each opens its own window on its own harness and starts the simulators it needs. Changes to the
// machine's interfaces, addresses, firewall or language outlast a test unless it undoes them, so
// those tests restore what later ones rely on.
class WindowLanTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startListsTheAdaptersAndFindsServersWithoutAClick();
    void everyFamilyListsItsDevices();
    void changingTheAdapterMovesEveryFamilySocket();
    void everyAddressAdapterBindsEveryInterface();
    void ofTwoAdaptersWithOneAddressThePickedOneIsBound();
    void aSaveThroughTheEveryAddressAdapterLeavesOnTheDevicesInterfaceOnly();
    void everyAdapterAtOnceListsBothLansAndSavesOnTheDevicesOnly();
    void twoThousandDevicesAreAllListedInTableOrder();
    void serverAcknowledgementFindsAgain();
    void strayAcknowledgementsCauseNoFind();
    void clicksWhileTheAcknowledgementPathRunsDoNothing();
    void statusLineTellsWhatTheWindowDoes();
    void theStatusLineNamesTheFamilyWithoutItsMnemonic();
    void anEmptyListNamesWhatStandsInTheWay_data();
    void anEmptyListNamesWhatStandsInTheWay();
    void serverDevicesAreShownAndTakeTheirNewAddressing();
    void twoRepliesRebuildTwiceAndDropTheSelection();
    void ubDeviceTakesItsSettingsBehindItsPassword();
    void ub334DeviceTakesItsWifiSettings_data();
    void ub334DeviceTakesItsWifiSettings();
    void textsNobodyEditedGoBackAsReported();
    void addressingNoDeviceMayHaveIsRefusedNamingTheField_data();
    void addressingNoDeviceMayHaveIsRefusedNamingTheField();
    void aSecondHostAnsweringForAMacIsShownAndGetsNothing();
    void aReplyDuringTheSavesPauseKeepsTheSavedDevice();
    void anAdapterPluggedInAgainShowsItsNewMac();
    void aFullTableIsSaidOnTheStatusLine();

private:
    std::unique_ptr<CNimbraxDetectorNewDlg> OpenOnAdapter(WindowHarness& harness,
                                                          const std::string& adapterIp);

    // Set once in initTestCase and only read afterwards; the tests use it without checking it.
    const nimbrax::testing::TestBed* m_bed = nullptr;
    adapters::SystemAdapterQuery m_systemAdapters;
};

void WindowLanTest::initTestCase() {
    m_bed = &nimbrax::testing::Bed();
    // When initTestCase fails, Qt Test runs none of the tests, so outside the test bed no
    // interface or firewall rule is touched.
    QVERIFY2(!m_bed->toolNs.empty(), "run this test through tests/lan/testbed.sh");
}

std::unique_ptr<CNimbraxDetectorNewDlg> WindowLanTest::OpenOnAdapter(WindowHarness& harness,
                                                                     const std::string& adapterIp) {
    // Both settings have to precede OpenWindow, which hands the services to the window and starts
    // discovery on the remembered address. Presetting m_value leaves m_saved empty, so a test sees
    // only the saves the window makes. The harness must outlive the window; the tests declare it
    // first for that reason.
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

    // The bed's two adapters in system order, then every adapter at once; the loopback
    // interface is no adapter.
    const QComboBox* combo = window->comboBox(ids::kAdapterCombo);
    // Two adapters of the bed and the item for all of them at once.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(2), QStringLiteral("모든 어댑터"));
    // Only the start is compared, up to the opening bracket: the MAC address behind it belongs to
    // the machine's interface and is not known to the test.
    QVERIFY(combo->itemText(0).startsWith(
        QString::fromStdString(m_bed->toolIp1 + "     " + m_bed->toolIf1 + " [")));
    QVERIFY(combo->itemText(1).startsWith(
        QString::fromStdString(m_bed->toolIp2 + "     " + m_bed->toolIf2 + " [")));
    QCOMPARE(combo->currentIndex(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 3, kDeadlineMs);
    // With three rows already counted, three different MACs also show that no device is listed
    // twice.
    QCOMPARE(ListedMacs(*window, DeviceFamily::Server), SimulatedMacs(DeviceFamily::Server, 0, 3));
    // The simulator's log may come after its answers.
    QTRY_COMPARE_WITH_TIMEOUT(
        devices->LinesStartingWith("rx server"),
        std::vector<std::string>{FindFrom(DeviceFamily::Server, m_bed->toolIp1)}, kDeadlineMs);
    // The start must ask nothing: a dialog opened on the way would have been counted by the
    // runner.
    QCOMPARE(harness.dialogRunner.dialogsRun(), 0);
}

void WindowLanTest::everyFamilyListsItsDevices() {
    const auto devices = StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1,
                                     {"--family", "server,ub,ub3,quin", "--count", "4"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    // The start's own find for servers has to be over before the family changes, so that its rows
    // are not taken for those of the next family.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 4, kDeadlineMs);

    for (DeviceFamily family : {DeviceFamily::UB, DeviceFamily::UB3, DeviceFamily::UBQuin}) {
        window->button(editor::ControlsOf(family).radioId)->click();
        // Choosing a family empties the list, which makes sure that the four rows awaited below
        // come from the new find and are not left over.
        QCOMPARE(Rows(*window), 0);
        window->button(ids::kFindButton)->click();
        QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 4, kDeadlineMs);
        QCOMPARE(ListedMacs(*window, family), SimulatedMacs(family, 0, 4));
        // One click sends one find. The count is awaited because the simulator may write its log
        // after its answers have arrived.
        QTRY_COMPARE_WITH_TIMEOUT(Finds(*devices, family), std::size_t{1}, kDeadlineMs);
    }
    const ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    QCOMPARE(list->itemText(3, 0), QStringLiteral("4"));
    // The list still shows UBQuin, the last family of the loop: model first, then name.
    QCOMPARE(list->itemText(0, 1), QStringLiteral("SIM-QUIN"));
    QCOMPARE(list->itemText(0, 2), QStringLiteral("sim-quin-0"));
}

void WindowLanTest::changingTheAdapterMovesEveryFamilySocket() {
    const std::vector<std::string> all{"--family", "server,ub,ub3,quin", "--count", "2"};
    const auto first = StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, all);
    auto secondArguments = all;
    // Numbering from 50 gives the second LAN's devices other MACs than the first LAN's, so a list
    // shows by its MACs which LAN answered.
    secondArguments.insert(secondArguments.end(), {"--first-index", "50"});
    const auto second = StartDevsim(m_bed->lan2Ns, m_bed->deviceIf2, secondArguments);
    QVERIFY(first && second);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(Finds(*first, DeviceFamily::Server), std::size_t{1}, kDeadlineMs);

    QComboBox* combo = window->comboBox(ids::kAdapterCombo);
    // The key press takes the user's way through the combo box, so whatever the window does on a
    // pick runs as well.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);

    QCOMPARE(window->adapterIp(), m_bed->toolIp2);
    // One entry: the pick is saved once, and opening on the remembered adapter saved nothing.
    QCOMPARE(harness.profile.m_saved, std::vector<std::string>{m_bed->toolIp2});
    // Checked without waiting, so every family's socket has to be bound again by the time the key
    // press has been handled, and not just that of the family shown.
    for (DeviceFamily family : protocol::kFamilyOrder) {
        QVERIFY(window->engine().IsBound(family));
    }
    // Nothing is found by the change itself: the list still shows the first LAN's servers.
    QCOMPARE(ListedMacs(*window, DeviceFamily::Server), SimulatedMacs(DeviceFamily::Server, 0, 2));

    for (DeviceFamily family : protocol::kFamilyOrder) {
        window->button(editor::ControlsOf(family).radioId)->click();
        window->button(ids::kFindButton)->click();
        // The whole set is awaited and not the number of rows: the list holds two servers before
        // the find and two others after it, so a count of 2 would be met at once.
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
    // Removed before the first check, because a failing check leaves the test at once and the pair
    // would stay for the tests after it. Deleting one end deletes both, and the window keeps the
    // list it read on opening.
    std::system("ip link delete nxnoaddr");

    const QComboBox* combo = window->comboBox(ids::kAdapterCombo);
    // Two adapters of the bed, the two ends of the pair and the item for all adapters. The pair
    // takes indexes 2 and 3, and the later one is selected.
    QCOMPARE(combo->count(), 5);
    // Both ends match this prefix, as nxnoaddr-p starts with the other's name, so their order does
    // not matter.
    QVERIFY(combo->itemText(2).startsWith(QStringLiteral("0.0.0.0     nxnoaddr")));
    QVERIFY(combo->itemText(3).startsWith(QStringLiteral("0.0.0.0     nxnoaddr")));
    QCOMPARE(combo->currentIndex(), 3);
    QCOMPARE(window->adapterIp(), std::string("0.0.0.0"));
    for (DeviceFamily family : protocol::kFamilyOrder) {
        QVERIFY(window->engine().IsBound(family));
    }
}

void WindowLanTest::ofTwoAdaptersWithOneAddressThePickedOneIsBound() {
    // Declared first and so destroyed last: the bed gets its own addresses back only after the
    // window and the simulators are gone.
    const SecondLanOnTheFirstLansAddresses sameAddress(*m_bed);
    QVERIFY(sameAddress.isMade());
    const DeviceFamily ub = DeviceFamily::UB;
    const auto first = StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "ub"});
    const auto second =
        StartDevsim(m_bed->lan2Ns, m_bed->deviceIf2, {"--family", "ub", "--first-index", "50"});
    QVERIFY(first && second);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    // No server answers in this test, so there are no rows to wait for; the debug line of the find
    // tells that the start is over.
    QVERIFY(harness.FirstFindRan());
    window->button(editor::ControlsOf(ub).radioId)->click();

    // Of the two items with the remembered address the later one is selected, and bound.
    QComboBox* combo = window->comboBox(ids::kAdapterCombo);
    QCOMPARE(combo->currentIndex(), 1);
    // The address is the same for both items, so only the interface name tells which one the
    // window took.
    QCOMPARE(window->adapterInterface(), m_bed->toolIf2);
    window->button(ids::kFindButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(ListedMacs(*window, ub), SimulatedMacs(ub, 50, 1), kDeadlineMs);

    // The user picks the other one: it stays picked, and it is the one bound.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(window->adapterInterface(), m_bed->toolIf1);
    // Picking the other item saves its address although the remembered one reads the same; the
    // selection made on opening saved nothing.
    QCOMPARE(harness.profile.m_saved, std::vector<std::string>{m_bed->toolIp1});
    window->button(ids::kFindButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(ListedMacs(*window, ub), SimulatedMacs(ub, 0, 1), kDeadlineMs);
    // The simulator's log may come after its answers.
    QTRY_COMPARE_WITH_TIMEOUT(Finds(*first, ub), std::size_t{1}, kDeadlineMs);
    // Still 1 after two clicks: the second find left through the first adapter only.
    QCOMPARE(Finds(*second, ub), std::size_t{1});
}

void WindowLanTest::aSaveThroughTheEveryAddressAdapterLeavesOnTheDevicesInterfaceOnly() {
    const DeviceFamily ub = DeviceFamily::UB;
    const auto first = StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "ub"});
    const auto second =
        StartDevsim(m_bed->lan2Ns, m_bed->deviceIf2, {"--family", "ub", "--first-index", "50"});
    QVERIFY(first && second);
    // An interface without an address puts the every-address item into the list.
    QVERIFY(Ip("link add nxnoaddr type veth peer name nxnoaddr-p"));
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, "0.0.0.0");
    // The pair was needed only while the window read the adapters. Deleting it before the checks
    // keeps it out of later tests even when one of them fails.
    Ip("link delete nxnoaddr");
    QCOMPARE(window->adapterIp(), std::string("0.0.0.0"));
    QVERIFY(harness.FirstFindRan());
    window->button(editor::ControlsOf(ub).radioId)->click();
    window->button(ids::kFindButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);

    // The save carries the device's password: it leaves toward the first LAN only.
    const protocol::MacAddress mac = devsim::DefaultMac(ub, 0);
    // Device 0 is the first LAN's; the second LAN's simulator starts at 50.
    QVERIFY(SelectDevice(*window, ub, mac));
    window->setControlText(ids::kName, QStringLiteral("renamed"));
    // Queued before the click, because the prompt opens and is answered while the click is being
    // handled. The simulated device i has the password "pw-i", so device 0 takes pw-0.
    harness.AnswerPasswordPrompt({QStringLiteral("pw-0")});
    window->button(ids::kSaveButton)->click();
    QVERIFY(IsHeldForRefind(*window));
    // The simulator writes this line when it takes the settings, so the password in the command
    // was the right one. What was heard is compared separately below, which also shows the address
    // the command came from.
    QTRY_COMPARE_WITH_TIMEOUT(first->LinesStartingWith("applied SETT ub").size(), std::size_t{1},
                              kDeadlineMs);
    QCOMPARE(CommandsHeard(*first, ub).size(), std::size_t{1});
    QVERIFY(CommandsHeard(*first, ub)[0].starts_with("rx ub " + m_bed->toolIp1 + ":4714 "));
    // The refind goes to every LAN after the save: had the save reached the second LAN, its
    // simulator would have read it before this find.
    QTRY_COMPARE_WITH_TIMEOUT(Finds(*second, ub), std::size_t{2}, kDeadlineMs);
    QCOMPARE(CommandsHeard(*second, ub), std::vector<std::string>{});
    QTRY_COMPARE_WITH_TIMEOUT(RowOf(*window, ub, mac).value(0), QStringLiteral("renamed"),
                              kDeadlineMs);
}

// "모든 어댑터": one find lists the devices of both LANs, each with the adapter it answered on;
// a save to a device of the second LAN, picked in a sorted and filtered list, is heard there
// and nowhere else.
void WindowLanTest::everyAdapterAtOnceListsBothLansAndSavesOnTheDevicesOnly() {
    const DeviceFamily ub = DeviceFamily::UB;
    const auto first =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "ub", "--count", "2"});
    const auto second = StartDevsim(m_bed->lan2Ns, m_bed->deviceIf2,
                                    {"--family", "ub", "--count", "2", "--first-index", "50"});
    QVERIFY(first && second);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    // Lets the start's find go out through the first adapter alone before the adapter is changed.
    QVERIFY(harness.FirstFindRan());
    QComboBox* combo = window->comboBox(ids::kAdapterCombo);
    QCOMPARE(combo->itemText(combo->count() - 1), QStringLiteral("모든 어댑터"));
    combo->setFocus();
    // The End key picks the last item, which is the one for all adapters.
    QTest::keyClick(combo, Qt::Key_End);
    QVERIFY(window->isEveryAdapter());
    window->button(editor::ControlsOf(ub).radioId)->click();
    window->button(ids::kFindButton)->click();

    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 4, kDeadlineMs);
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    // Listing all adapters adds a column at the end, index 12, behind the twelve that are
    // otherwise there.
    QCOMPARE(list->columnCount(), 13);
    QCOMPARE(list->columnHeader(12), QStringLiteral("Adapter"));
    std::map<std::string, std::string> adapterOf;
    for (int row = 0; row < Rows(*window); ++row) {
        // Keyed by MAC, since the replies of two LANs come in any order. A device missing from the
        // list would give an empty adapter below and fail the comparison.
        adapterOf[list->itemText(row, 2).toStdString()] = list->itemText(row, 12).toStdString();
    }
    for (std::size_t i : {0, 1}) {
        QCOMPARE(adapterOf[protocol::FormatMacLower(devsim::DefaultMac(ub, i))], m_bed->toolIp1);
        QCOMPARE(adapterOf[protocol::FormatMacLower(devsim::DefaultMac(ub, 50 + i))],
                 m_bed->toolIp2);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Finds(*first, ub), std::size_t{1}, kDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(Finds(*second, ub), std::size_t{1}, kDeadlineMs);

    // The second LAN's devices by name, highest IP first: device 51 is shown on top.
    window->findChild<QLineEdit*>(QStringLiteral("DeviceFilter"))
        ->setText(QStringLiteral("SIM-UB-5"));
    // Column 3 holds the IP address. Device i reports 10.102.0.(10 + i), which gives .60 for
    // device 50 and .61 for device 51, so descending order puts 51 first.
    list->sortByColumn(3, Qt::DescendingOrder);
    QCOMPARE(list->shownRowCount(), 2);
    const protocol::MacAddress mac = devsim::DefaultMac(ub, 51);
    // itemText counts rows as they were listed, not as they are shown, so the top row's place in
    // the listing is looked up first.
    QCOMPARE(list->itemText(list->listedRowAt(0), 2).toStdString(), protocol::FormatMacLower(mac));
    list->selectRow(0);
    window->setControlText(ids::kName, QStringLiteral("renamed"));
    // The password is that of device 51. Had the window mixed up shown and listed rows, the prompt
    // would refuse it and no hold would follow.
    harness.AnswerPasswordPrompt({QStringLiteral("pw-51")});
    window->button(ids::kSaveButton)->click();
    QVERIFY(IsHeldForRefind(*window));

    QTRY_COMPARE_WITH_TIMEOUT(
        second->LinesStartingWith("applied SETT ub"),
        std::vector<std::string>{"applied SETT ub " + protocol::FormatMacLower(mac)}, kDeadlineMs);
    QCOMPARE(CommandsHeard(*second, ub).size(), std::size_t{1});
    QVERIFY(CommandsHeard(*second, ub)[0].starts_with("rx ub " + m_bed->toolIp2 + ":4714 "));
    // The refind after the hold reaches both LANs; had the save reached the first, its
    // simulator would have logged it before that find.
    QTRY_COMPARE_WITH_TIMEOUT(Finds(*first, ub), std::size_t{2}, kDeadlineMs);
    QCOMPARE(CommandsHeard(*first, ub), std::vector<std::string>{});
    // Covers every family, while the check above covers only UB commands.
    QCOMPARE(first->LinesStartingWith("applied"), std::vector<std::string>{});
    QTRY_COMPARE_WITH_TIMEOUT(RowOf(*window, ub, mac).value(0), QStringLiteral("renamed"),
                              kDeadlineMs);
}

void WindowLanTest::twoThousandDevicesAreAllListedInTableOrder() {
    // Answering over a second, as a plant's devices do.
    const auto devices = StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1,
                                     {"--family", "ub", "--count", "2000", "--jitter", "1000"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    // The family is changed without waiting for the start's server find, as no servers are
    // simulated here and its list would stay empty.
    window->button(editor::ControlsOf(DeviceFamily::UB).radioId)->click();
    window->button(ids::kFindButton)->click();

    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2000, kDeadlineMs);
    // Together with the count of 2000 rows this shows each device exactly once.
    QCOMPARE(ListedMacs(*window, DeviceFamily::UB), SimulatedMacs(DeviceFamily::UB, 0, 2000));
    // Row i shows table entry i, numbered from 1, however many fills it took.
    const ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    const discovery::DeviceTable& table = window->engine().Table(DeviceFamily::UB);
    // Samples eleven rows spread over the whole list, 0, 199, 398 and so on up to 1990, instead of
    // comparing all of them.
    for (int row = 0; row < 2000; row += 199) {
        QCOMPARE(list->itemText(row, 0), QString::number(row + 1));
        // The table keeps each reply as raw bytes. The family's key, the MAC, is read straight
        // from record `row` and compared with the text in the same row, which ties list and table
        // together by position.
        const auto mac = protocol::ReadArray<6>(table.record(static_cast<std::size_t>(row)),
                                                {Traits(DeviceFamily::UB).keyOffset, 6});
        QCOMPARE(list->itemText(row, 2).toStdString(), protocol::FormatMacLower(mac));
    }
    QVERIFY(!table.overflowed());
}

void WindowLanTest::serverAcknowledgementFindsAgain() {
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "server", "--count", "2"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);

    // New settings for device 1, saved from the form; the device answers with S.
    const protocol::MacAddress mac = devsim::DefaultMac(DeviceFamily::Server, 1);
    // Device 1 is chosen by MAC, as either device may have answered first.
    QVERIFY(SelectDevice(*window, DeviceFamily::Server, mac));
    window->ipAddress(ids::kIpAddress)->setAddress({10, 77, 0, 99});
    // No answer is queued on the dialog runner: a save to a server asks for no password.
    window->button(ids::kSaveButton)->click();
    QVERIFY(IsHeldForRefind(*window));
    // Leaves out the waits of the opening and of the save, so the list compared below holds those
    // of the acknowledgement path alone.
    harness.clock.Clear();

    QTRY_COMPARE_WITH_TIMEOUT(
        harness.debug.count(std::string(resources::debug_lines::kServerAcknowledged)),
        std::size_t{1}, kDeadlineMs);
    // Settle, find; the list is still empty then, so a second look a second later.
    QCOMPARE(harness.clock.waits(), (std::vector<long>{30, 200, 300, 1000, 200, 300}));
    QVERIFY(window->isControlEnabled(ids::kSaveButton));
    QVERIFY(window->isControlEnabled(ids::kDeviceList));
    // The acknowledgement ended the hold: no refind follows five seconds after the save.
    QVERIFY(!window->findChild<QTimer*>(QStringLiteral("RefindTimer"))->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    const ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    // The rows may come in either order, so the new address is looked for in both.
    QStringList addresses{list->itemText(0, 3), list->itemText(1, 3)};
    QVERIFY2(addresses.contains(QStringLiteral("10.77.0.99")), qPrintable(addresses.join(',')));
    // The find of the opening and the two of the acknowledgement path.
    QTRY_COMPARE_WITH_TIMEOUT(Finds(*devices, DeviceFamily::Server), std::size_t{3}, kDeadlineMs);
}

void WindowLanTest::strayAcknowledgementsCauseNoFind() {
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QVERIFY(harness.FirstFindRan());
    // Nothing is simulated here; the test sends the datagrams itself, and one that arrives before
    // the receiver runs could go unseen and spoil the counts.
    QTRY_VERIFY_WITH_TIMEOUT(window->engine().IsReceiverRunning(DeviceFamily::Server), kDeadlineMs);
    // The tool's address on the first LAN with the server family's port, where the window's socket
    // listens.
    const platform::Endpoint tool{Ipv4(m_bed->toolIp1), 2057};
    const auto send = [&](protocol::ByteView datagram) {
        return nimbrax::testing::SendFromNamespace(m_bed->lan1Ns, Ipv4(m_bed->deviceIp1), datagram,
                                                   tool);
    };
    for (int i = 0; i < 20; ++i) {
        namespace layout = protocol::server_layout;
        // The rest of the array is zero; only the frame bytes and the letter are set. Even i sends
        // S and odd i sends D, so the 20 datagrams hold ten of each.
        std::array<protocol::Byte, layout::kAckSize> ack{layout::kStx};
        ack[layout::kLetter] = i % 2 == 0 ? 'S' : 'D';
        ack[layout::kAckEtx] = layout::kEtx;
        QVERIFY(send(ack));
    }
    // A device's reply after them: once it is listed, every acknowledgement was handled.
    QVERIFY(send(devsim::MakeDefaultDevice(DeviceFamily::Server, 0).reply));
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 1, kDeadlineMs);

    QCOMPARE(harness.debug.count("HHHHH DetectorRecvThread recv S message .............."),
             std::size_t{10});
    QCOMPARE(harness.debug.count("HHHHH DetectorRecvThread recv D message .............."),
             std::size_t{10});
    // The receiver logs every letter, but with no command sent before them none may reach the
    // window's acknowledgement path.
    QCOMPARE(harness.debug.count("HHHHHHHH From server message S or D reply."), std::size_t{0});
    QCOMPARE(harness.debug.count(kSendFind), std::size_t{1});
    // The one wait is that of the find the window runs on opening; an acknowledgement that was
    // acted on would have added more.
    QCOMPARE(harness.clock.waits(), std::vector<long>{300});
    // Twenty unexpected datagrams must not end the receiver either.
    QVERIFY(window->engine().IsReceiverRunning(DeviceFamily::Server));
}

void WindowLanTest::clicksWhileTheAcknowledgementPathRunsDoNothing() {
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "server", "--count", "2"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    // From here on prescribed waits stand still until the test moves the clock. The opening ran
    // before this, with its waits spent at once.
    harness.clock.HoldPrescribedWaits();
    const protocol::MacAddress mac = devsim::DefaultMac(DeviceFamily::Server, 0);
    QVERIFY(SelectDevice(*window, DeviceFamily::Server, mac));
    window->ipAddress(ids::kIpAddress)->setAddress({10, 77, 0, 98});
    QAbstractButton* save = window->button(ids::kSaveButton);
    // The click returns with the save still in its first pause; nothing has been sent yet.
    save->click();
    QVERIFY(harness.clock.RunNext()); // the save's pause after forgetting the neighbours
    QVERIFY(IsHeldForRefind(*window));
    const QTimer* refind = window->findChild<QTimer*>(QStringLiteral("RefindTimer"));

    // The acknowledgement ends the hold at once; its path waits on the clock.
    QTRY_VERIFY_WITH_TIMEOUT(!refind->isActive(), kDeadlineMs);
    // The timer is stopped but the window must stay closed to the user until the path is through,
    // so all three controls are looked at one by one.
    for (int id : {ids::kSaveButton, ids::kFindButton, ids::kDeviceList}) {
        QVERIFY2(!window->isControlEnabled(id), qPrintable(QString::number(id)));
    }
    // Real mouse events, which go to the buttons as a user's clicks would, while both are
    // disabled.
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(window->button(ids::kFindButton), Qt::LeftButton);
    // Runs the rest of the path, including the steps that its own steps ask for, until nothing is
    // pending.
    harness.clock.RunAll();

    QCOMPARE(harness.debug.count("HHHHHHHH From server message S or D reply."), std::size_t{1});
    QVERIFY(window->isControlEnabled(ids::kSaveButton));
    QVERIFY(!refind->isActive());
    // The initial find and the two of the acknowledgement path; one command, no second save.
    QCOMPARE(harness.debug.count(kSendFind), std::size_t{3});
    // The simulator is given time to log, and then exactly one command may be there: that of the
    // first save.
    QTRY_COMPARE_WITH_TIMEOUT(CommandsHeard(*devices, DeviceFamily::Server).size(), std::size_t{1},
                              kDeadlineMs);
    QVERIFY(harness.messageBoxes.texts().isEmpty());
    QCOMPARE(harness.dialogRunner.dialogsRun(), 0);
}

void WindowLanTest::statusLineTellsWhatTheWindowDoes() {
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "server,ub", "--count", "3"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    // The reference is taken once and follows every change of the line, as the same object is read
    // throughout.
    const app::StatusLine& status = window->statusLine();
    const QString adapter = QString::fromStdString(m_bed->toolIp1 + " " + m_bed->toolIf1);
    const QString finding = QStringLiteral("찾는 중…");

    // A find listens a while before it tells how many answered.
    QVERIFY(harness.FirstFindRan());
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 3, kDeadlineMs);
    // All three devices are listed and the line still says it is searching: the listening time is
    // a wait on the manual clock, which stands still until the next line moves it.
    QCOMPARE(status.wholeText(), finding);
    harness.clock.Advance(2000ms);
    QCOMPARE(status.wholeText(), QStringLiteral("3대 찾음 — Nimbrax Orvo™ 서버 · ") + adapter);

    window->button(editor::ControlsOf(DeviceFamily::UB).radioId)->click();
    // Another family's result would mislead, so choosing a family empties the line.
    QCOMPARE(status.wholeText(), QString());
    window->button(ids::kFindButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 3, kDeadlineMs);
    harness.clock.Advance(2000ms);
    QCOMPARE(status.wholeText(), QStringLiteral("3대 찾음 — Nimbrax Eluk™ · ") + adapter);

    // A save holds the list and counts the seconds down.
    QVERIFY(SelectDevice(*window, DeviceFamily::UB, devsim::DefaultMac(DeviceFamily::UB, 2)));
    window->setControlText(ids::kName, QStringLiteral("status"));
    // The text typed has to fit the device selected above, number 2.
    harness.AnswerPasswordPrompt({QStringLiteral("pw-2")});
    window->button(ids::kSaveButton)->click();
    QVERIFY(IsHeldForRefind(*window));
    // The first of five texts is taken before the clock moves. Each of the four steps of one
    // second adds another, which gives 5, 4, 3, 2 and 1.
    QStringList countdown{status.wholeText()};
    for (int second = 1; second < 5; ++second) {
        harness.clock.Advance(1000ms);
        countdown << status.wholeText();
    }
    const QString sent = QStringLiteral("설정을 보냈습니다. 5초 후 다시 찾습니다 (%1)…");
    QCOMPARE(countdown,
             (QStringList{sent.arg(5), sent.arg(4), sent.arg(3), sent.arg(2), sent.arg(1)}));
    // The hold itself is a QTimer in real time and does not follow the manual clock. Setting it to
    // 0 ms ends it without five seconds of waiting.
    window->ArmRefindTimer(0ms); // the hold is over
    QTRY_VERIFY_WITH_TIMEOUT(window->isControlEnabled(ids::kSaveButton), kDeadlineMs);
    QCOMPARE(status.wholeText(), finding);

    // Nobody answers, and nothing on this PC is in the way: the line says so, and its tool
    // tip holds what was checked.
    window->button(editor::ControlsOf(DeviceFamily::UB3).radioId)->click();
    // The simulator runs only server and ub devices, so a find for ub3 stays unanswered.
    window->button(ids::kFindButton)->click();
    QCOMPARE(status.wholeText(), finding);
    harness.clock.Advance(2000ms);
    const QString nobody = QStringLiteral("응답한 장비가 없습니다 — Nimbrax Eluk™ 2 · ") + adapter;
    QCOMPARE(status.wholeText(), nobody);
    // The report is awaited, since it arrives after the line has already said that nobody
    // answered. It names the UDP port of the ub3 family.
    QTRY_VERIFY2_WITH_TIMEOUT(status.toolTip().contains(QStringLiteral("UDP 4734")),
                              qPrintable(status.toolTip()), kDeadlineMs);
    // Read again after the report came in: with nothing found in the way, the text of the line has
    // to stay as it was.
    QCOMPARE(status.wholeText(), nobody);
    QVERIFY(harness.messageBoxes.texts().isEmpty());
}

// In English the family buttons' captions carry mnemonics ("Nimbrax &Orvo™ server"): the '&'
// marks Alt+O there, and in no other text.
void WindowLanTest::theStatusLineNamesTheFamilyWithoutItsMnemonic() {
    // The language belongs to the whole process, so it is set before the window is built and its
    // texts are loaded.
    QVERIFY(ui::UseLanguage(ui::Language::English));
    // Runs however the test is left, also when a check fails, so the tests after this one find
    // Korean texts again.
    const auto korean = qScopeGuard([] { ui::UseLanguage(ui::Language::Korean); });
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "server", "--count", "2"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    const QString adapter = QString::fromStdString(m_bed->toolIp1 + " " + m_bed->toolIf1);
    // Makes sure of the precondition: with no '&' in the caption the check of the status line
    // would prove nothing.
    QVERIFY(window->button(editor::ControlsOf(DeviceFamily::Server).radioId)->text().contains('&'));
    QVERIFY(harness.FirstFindRan());
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    harness.clock.Advance(2000ms);
    QCOMPARE(window->statusLine().wholeText(),
             QStringLiteral("2 devices found — Nimbrax Orvo™ server · ") + adapter);
    // Nobody of the family answers.
    window->button(editor::ControlsOf(DeviceFamily::UB).radioId)->click();
    window->button(ids::kFindButton)->click();
    harness.clock.Advance(2000ms);
    // Only the start is compared; the adapter follows the name and is checked above.
    QVERIFY2(window->statusLine().wholeText().startsWith(
                 QStringLiteral("No device answered — Nimbrax Eluk™ · ")),
             qPrintable(window->statusLine().wholeText()));
}

void WindowLanTest::anEmptyListNamesWhatStandsInTheWay_data() {
    // The doctor's words follow the window's language.
    QTest::addColumn<ui::Language>("language");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("report"); // a line of the whole report, in the tool tip
    QTest::newRow("Korean") << ui::Language::Korean
                            << QStringLiteral("방화벽이 UDP 4734 포트로 오는 장치 응답을 막습니다")
                            << QStringLiteral("[문제] 방화벽이");
    QTest::newRow("English") << ui::Language::English
                             << QStringLiteral(
                                    "the firewall drops replies to UDP 4734 (ub3): a rule in ")
                             << QStringLiteral("result: 1 problem");
}

void WindowLanTest::anEmptyListNamesWhatStandsInTheWay() {
    QFETCH(ui::Language, language);
    QFETCH(QString, cause);
    QFETCH(QString, report);
    QVERIFY(ui::UseLanguage(language));
    const auto korean = qScopeGuard([] { ui::UseLanguage(ui::Language::Korean); });
    // The UB3 devices answer, but a rule of this PC's firewall drops their replies.
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "ub3", "--count", "2"});
    QVERIFY(devices);
    // Puts the program's name in front of the words and tells whether the command succeeded. Each
    // word is an argument of its own, which is why the chain's braces below stay together in one
    // string.
    const auto nft = [](std::vector<std::string> words) {
        words.insert(words.begin(), "nft");
        return nimbrax::testing::RunCommand(words).exitCode == 0;
    };
    QVERIFY(nft({"add", "table", "inet", "nxwindow"}));
    // Set up as soon as the table exists, so that it goes even when a later step fails. Deleting
    // the table takes its chain and its rule along.
    const auto removeTable = qScopeGuard([&] { nft({"delete", "table", "inet", "nxwindow"}); });
    QVERIFY(nft(
        {"add", "chain", "inet", "nxwindow", "input", "{ type filter hook input priority 0 ; }"}));
    // 4734 is the port of the ub3 family, to which the devices send their replies. Finds go out as
    // before, since the chain sees only incoming packets.
    QVERIFY(nft({"add", "rule", "inet", "nxwindow", "input", "udp", "dport", "4734", "drop"}));
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QVERIFY(harness.FirstFindRan());
    window->button(editor::ControlsOf(DeviceFamily::UB3).radioId)->click();
    window->button(ids::kFindButton)->click();
    // The simulator heard the find, so the way out is open and the empty list can only come from
    // the replies.
    QTRY_COMPARE_WITH_TIMEOUT(Finds(*devices, DeviceFamily::UB3), std::size_t{1}, kDeadlineMs);
    harness.clock.Advance(2000ms);
    // The line first says that nobody answered and changes when the check has found the cause, so
    // the text is awaited. Its rest depends on the machine, and only the start is compared.
    QTRY_VERIFY2_WITH_TIMEOUT(window->statusLine().wholeText().startsWith(cause),
                              qPrintable(window->statusLine().wholeText()), kDeadlineMs);
    // The tool tip quotes the rule itself, so the user can see which one to change.
    QVERIFY(window->statusLine().toolTip().contains(QStringLiteral("udp dport 4734 drop")));
    QVERIFY2(window->statusLine().toolTip().contains(report),
             qPrintable(window->statusLine().toolTip()));
    // The dropped replies must not have reached the list in the meantime.
    QCOMPARE(Rows(*window), 0);
}

void WindowLanTest::serverDevicesAreShownAndTakeTheirNewAddressing() {
    const DeviceFamily server = DeviceFamily::Server;
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "server", "--count", "3"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 3, kDeadlineMs);
    const ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    // The numbers follow the rows and not the devices, so they run from 1 to 3 whatever the order
    // of the replies.
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(list->itemText(row, 0), QString::number(row + 1));
    }
    const auto mac = [](std::size_t i) {
        return devsim::DefaultMac(DeviceFamily::Server, i);
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const QString n = QString::number(i);
        QCOMPARE(RowOf(*window, server, mac(i)),
                 (QStringList{"SIM-SERVER-" + n, "02:4e:58:01:00:0" + n,
                              "10.101.0." + QString::number(10 + i), "255.0.0.0", "10.101.0.1", "0",
                              "", "", "", "", ""}));
    }

    QVERIFY(SelectDevice(*window, server, mac(1)));
    // The form writes the MAC in capitals, the list in small letters.
    QCOMPARE(window->controlText(ids::kMacAddress), QStringLiteral("02:4E:58:01:00:01"));
    QCOMPARE(window->controlText(ids::kName), QStringLiteral("SIM-SERVER-1"));
    QCOMPARE(Address(*window, ids::kIpAddress), QStringLiteral("10.101.0.11"));
    QCOMPARE(Address(*window, ids::kSubnetMask), QStringLiteral("255.0.0.0"));
    QCOMPARE(Address(*window, ids::kGateway), QStringLiteral("10.101.0.1"));
    QVERIFY(!window->button(ids::kDhcp)->isChecked());
    QAbstractButton* save = window->button(ids::kSaveButton);
    // Nothing has been edited since the device was selected, so the save ends with a message and
    // sends nothing.
    save->click();
    QCOMPARE(harness.messageBoxes.texts().value(0), QStringLiteral("변경된 내용이 없습니다."));

    // A learned neighbour of the adapter is forgotten even when the save goes no further.
    const std::string neighbour = "10.77.0.99 ";
    // Plants an entry that no real host stands behind. It is marked stale so that the kernel keeps
    // it without having checked it, and the next save has something to forget.
    QCOMPARE(
        nimbrax::testing::RunCommand({"ip", "neigh", "replace", "10.77.0.99", "lladdr",
                                      "02:00:00:00:00:99", "nud", "stale", "dev", m_bed->toolIf1})
            .exitCode,
        0);
    QVERIFY(Neighbours(m_bed->toolIf1).find(neighbour) != std::string::npos);
    // Without a selection the save is refused, yet the entry has to be gone: the neighbours are
    // forgotten before the selection is looked at.
    window->deviceList(ids::kDeviceList)->clearSelection();
    save->click();
    QCOMPARE(harness.messageBoxes.texts().value(1), QStringLiteral("선택된 서버가 없습니다."));
    // Looked at without a retry, as the entry is removed before the click returns.
    QCOMPARE(Neighbours(m_bed->toolIf1).find(neighbour), std::string::npos);

    // DHCP: the address controls go to 0.0.0.0 and the command carries them so.
    QVERIFY(SelectDevice(*window, server, mac(2)));
    window->button(ids::kDhcp)->click();
    save->click();
    QVERIFY(!window->isControlEnabled(ids::kSaveButton));
    QVERIFY(!window->isControlEnabled(ids::kDeviceList));
    const QTimer* refind = window->findChild<QTimer*>(QStringLiteral("RefindTimer"));
    QVERIFY(refind->isActive());
    QCOMPARE(refind->interval(), 5000);
    // The command carries the letter, the MAC, then IP, gateway and netmask, and last the MAC
    // again as text without colons. With DHCP the letter is D and all three addresses are zero.
    const std::string dhcpCommand =
        Heard(server, m_bed->toolIp1,
              protocol::BuildServerSetCommand('D', mac(2), {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
                                              "024E58010002"));
    QTRY_COMPARE_WITH_TIMEOUT(CommandsHeard(*devices, server),
                              std::vector<std::string>{dhcpCommand}, kDeadlineMs);
    // The acknowledgement runs the find again: the list shows what the device took.
    QTRY_COMPARE_WITH_TIMEOUT(RowOf(*window, server, mac(2)).mid(2, 4),
                              (QStringList{"0.0.0.0", "0.0.0.0", "0.0.0.0", "1"}), kDeadlineMs);
    QVERIFY(window->isControlEnabled(ids::kSaveButton));
    QVERIFY(window->isControlEnabled(ids::kDeviceList));

    // The acknowledgement path searches twice and the list is rebuilt as replies come in, so all
    // three rows are awaited before the next device is selected.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 3, kDeadlineMs);
    QVERIFY(SelectDevice(*window, server, mac(0)));
    window->ipAddress(ids::kIpAddress)->setAddress({10, 101, 0, 77});
    save->click();
    // Without DHCP the letter is S. Only the IP address was edited; gateway and netmask go back as
    // the device reported them.
    const std::string staticCommand =
        Heard(server, m_bed->toolIp1,
              protocol::BuildServerSetCommand('S', mac(0), {10, 101, 0, 77}, {10, 101, 0, 1},
                                              {255, 0, 0, 0}, "024E58010000"));
    // The earlier command stays in the log, so both are compared, in the order they were sent.
    QTRY_COMPARE_WITH_TIMEOUT(CommandsHeard(*devices, server),
                              (std::vector<std::string>{dhcpCommand, staticCommand}), kDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(RowOf(*window, server, mac(0)).value(2),
                              QStringLiteral("10.101.0.77"), kDeadlineMs);
    // The two refusals at the start; neither of the saves that went out showed a message.
    QCOMPARE(harness.messageBoxes.texts().size(), 2);
}

void WindowLanTest::twoRepliesRebuildTwiceAndDropTheSelection() {
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QTRY_VERIFY_WITH_TIMEOUT(window->engine().IsReceiverRunning(DeviceFamily::Server), kDeadlineMs);
    // 2057 is the server family's port, so a reply sent there reaches the receiver as a device's
    // would.
    const platform::Endpoint tool{Ipv4(m_bed->toolIp1), 2057};
    const auto reply = [](std::size_t i) {
        return devsim::MakeDefaultDevice(DeviceFamily::Server, i).reply;
    };
    // Written once for each time the window rebuilds its list from a reply, so its count tells the
    // number of rebuilds.
    const std::string rebuilt(resources::debug_lines::kServerFindReplyShown);

    QVERIFY(
        nimbrax::testing::SendFromNamespace(m_bed->lan1Ns, Ipv4(m_bed->deviceIp1), reply(0), tool));
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 1, kDeadlineMs);
    window->deviceList(ids::kDeviceList)->selectRow(0);
    QCOMPARE(window->controlText(ids::kName), QStringLiteral("SIM-SERVER-0"));
    // The second reply is sent only after the first has been listed and selected; sent together,
    // the two might be shown by a single rebuild.
    QVERIFY(
        nimbrax::testing::SendFromNamespace(m_bed->lan1Ns, Ipv4(m_bed->deviceIp1), reply(1), tool));
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);

    QCOMPARE(harness.debug.count(rebuilt), std::size_t{2});
    // The rebuild drops the highlighted row, while selectedItem and the form keep the device
    // chosen before, as the next checks show.
    QCOMPARE(window->deviceList(ids::kDeviceList)->selectedRow(), -1);
    QCOMPARE(window->selectedItem(), 0);
    QCOMPARE(window->controlText(ids::kName), QStringLiteral("SIM-SERVER-0"));
    QCOMPARE(Address(*window, ids::kIpAddress), QStringLiteral("10.101.0.10"));
    // The form still shows a device, but the save goes by the row selected in the list, and there
    // is none.
    window->button(ids::kSaveButton)->click();
    QCOMPARE(harness.messageBoxes.texts(), QStringList{QStringLiteral("선택된 서버가 없습니다.")});
}

void WindowLanTest::ubDeviceTakesItsSettingsBehindItsPassword() {
    const DeviceFamily ub = DeviceFamily::UB;
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "ub", "--count", "2"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    window->button(editor::ControlsOf(ub).radioId)->click();
    window->button(ids::kFindButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    const protocol::MacAddress mac = devsim::DefaultMac(ub, 1);
    QVERIFY(SelectDevice(*window, ub, mac));
    QCOMPARE(window->controlText(ids::kName), QStringLiteral("sim-ub-1"));
    // What the simulator gives a UB device by default. The edits below change some of these
    // values, and the command must carry the others unchanged.
    QCOMPARE(window->controlText(ids::kRelayAddress), QStringLiteral("10.0.0.1"));
    QCOMPARE(window->controlText(ids::kRelayPort), QStringLiteral("5001"));
    QVERIFY(window->button(ids::kStandaloneMode)->isChecked());
    QCOMPARE(window->controlText(ids::kRelayAddressLabel), QStringLiteral("Target Server"));

    // Server mode disables the relay boxes; what they show is sent all the same.
    window->setControlText(ids::kName, QStringLiteral("현관 센서"));
    window->setControlText(ids::kRelayAddress, QStringLiteral("relay-7.lan"));
    // The blanks around the number are typed on purpose: the command expected below carries plain
    // 6000.
    window->setControlText(ids::kRelayPort, QStringLiteral(" 6000 "));
    window->button(ids::kServerMode)->click();
    QVERIFY(!window->isControlEnabled(ids::kRelayPort));
    QAbstractButton* save = window->button(ids::kSaveButton);
    // This is device 0's password, while device 1 is selected. The prompt refuses it with a
    // message and stays open; the answer then runs out of texts and cancels it, so nothing is
    // sent.
    harness.AnswerPasswordPrompt({QStringLiteral("pw-0")});
    save->click();
    QCOMPARE(harness.messageBoxes.texts(),
             QStringList{QStringLiteral("Nimbrax Eluk™ 비밀번호 오류입니다.")});
    QVERIFY(!IsHeldForRefind(*window));
    harness.AnswerPasswordPrompt({QStringLiteral("pw-1")});
    save->click();
    QVERIFY(IsHeldForRefind(*window));

    // Built by the test from the device's defaults and the edits above, independent of what the
    // window holds. Comparing the finished datagram byte for byte then covers every field, also
    // those nobody touched.
    protocol::UbSettings settings;
    settings.mac = mac;
    settings.newMac = mac;
    settings.ip = {10, 102, 0, 11};
    settings.netmask = {255, 0, 0, 0};
    settings.gateway = {10, 102, 0, 1};
    settings.relayAddress = "relay-7.lan";
    // 2 is server mode, chosen above; a device in standalone mode has 1.
    settings.mode = 2;
    settings.relayPort = 6000;
    settings.name = "현관 센서";
    settings.password = "pw-1";
    const std::string firstSave =
        Heard(ub, m_bed->toolIp1, *protocol::BuildUbSetCommand(settings).packet);
    QTRY_COMPARE_WITH_TIMEOUT(CommandsHeard(*devices, ub), std::vector<std::string>{firstSave},
                              kDeadlineMs);
    // Five seconds later the tool looks again and lists what the device took.
    QTRY_VERIFY_WITH_TIMEOUT(window->isControlEnabled(ids::kSaveButton), kDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(RowOf(*window, ub, mac).value(0), QStringLiteral("현관 센서"),
                              kDeadlineMs);
    // The refind rebuilt the list and dropped the selection, so the device is selected anew. The
    // form then shows what it reported and not what was typed.
    QVERIFY(SelectDevice(*window, ub, mac));
    QVERIFY(window->button(ids::kServerMode)->isChecked());
    // The same box is labelled "Target Server" in standalone mode and differently in server mode.
    QCOMPARE(window->controlText(ids::kRelayAddressLabel), QStringLiteral("서버주소"));
    QCOMPARE(window->controlText(ids::kRelayAddress), QStringLiteral("relay-7.lan"));
    QCOMPARE(window->controlText(ids::kRelayPort), QStringLiteral("6000"));

    // The dialog is answered from inside the click further down, so its answers are queued first.
    // The cast throws if another dialog opens.
    harness.dialogRunner.enqueue([](QDialog& dialog) {
        auto& change = dynamic_cast<password::CChangepassDlg&>(dialog);
        change.edit(change_ids::kCurrentBox)->setText(QStringLiteral("pw-1"));
        change.edit(change_ids::kNewBox)->setText(QStringLiteral("new-pw"));
        change.edit(change_ids::kConfirmBox)->setText(QStringLiteral("new-pw"));
        change.button(change_ids::kApplyButton)->click();
    });
    window->button(ids::kChangePasswordButton)->click();
    QVERIFY(IsHeldForRefind(*window));
    // The password has a command of its own with nothing but the MAC and the new password, shorter
    // than the settings command.
    const auto pass = protocol::BuildUbPassCommand(mac, "new-pw").packet;
    QCOMPARE(pass->size(), std::size_t{128});
    QTRY_COMPARE_WITH_TIMEOUT(
        CommandsHeard(*devices, ub),
        (std::vector<std::string>{firstSave, Heard(ub, m_bed->toolIp1, *pass)}), kDeadlineMs);

    // The next save needs the new password.
    QTRY_VERIFY_WITH_TIMEOUT(window->isControlEnabled(ids::kSaveButton), kDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    QVERIFY(SelectDevice(*window, ub, mac));
    // Both texts are typed into one prompt. The old password is refused with a message and the
    // prompt stays open; the new one is then accepted. Had the device kept its old password, the
    // first text would have closed the prompt and the command below would differ.
    harness.AnswerPasswordPrompt({QStringLiteral("pw-1"), QStringLiteral("new-pw")});
    save->click();
    QVERIFY(IsHeldForRefind(*window));
    settings.password = "new-pw";
    // Until the third command is heard, back() is the password command, so the comparison keeps
    // trying.
    QTRY_COMPARE_WITH_TIMEOUT(
        CommandsHeard(*devices, ub).back(),
        Heard(ub, m_bed->toolIp1, *protocol::BuildUbSetCommand(settings).packet), kDeadlineMs);
    QCOMPARE(CommandsHeard(*devices, ub).size(), std::size_t{3});
    // One message for pw-0 at the first prompt and one for pw-1 at the last.
    QCOMPARE(harness.messageBoxes.texts().size(), 2);
    // The device passwords typed here begin with "pw-", so a debug line with that text would have
    // written one out.
    for (const std::string& line : harness.debug.lines()) {
        QVERIFY2(line.find("pw-") == std::string::npos, line.c_str());
    }
}

void WindowLanTest::ub334DeviceTakesItsWifiSettings_data() {
    // ub3 and quin share the layout of the settings command, so one test serves both; `quin` below
    // marks where they differ.
    QTest::addColumn<DeviceFamily>("family");
    QTest::newRow("ub3") << DeviceFamily::UB3;
    QTest::newRow("quin") << DeviceFamily::UBQuin;
}

void WindowLanTest::ub334DeviceTakesItsWifiSettings() {
    QFETCH(DeviceFamily, family);
    const bool quin = family == DeviceFamily::UBQuin;
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", Key(family), "--count", "2"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    window->button(editor::ControlsOf(family).radioId)->click();
    window->button(ids::kFindButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    const protocol::MacAddress mac = devsim::DefaultMac(family, 1);
    QVERIFY(SelectDevice(*window, family, mac));
    QVERIFY(window->button(ids::kStandaloneMode)->isChecked());
    QCOMPARE(window->controlText(ids::kApSsid), QStringLiteral("sim-ap-1"));

    window->setControlText(ids::kName, QStringLiteral("창고 2층"));
    // Twenty characters. The command has to carry all of them, although the device reports fewer
    // afterwards.
    window->setControlText(ids::kApSsid, QStringLiteral("abcdefghijklmnopqrst"));
    window->button(ids::kStaEnabled)->click();
    window->comboBox(ids::kStaAuth)->setCurrentIndex(1);
    window->setControlText(ids::kStaSsid, QStringLiteral("warehouse"));
    window->setControlText(ids::kStaPassword, QStringLiteral("sta-secret"));
    window->ipAddress(ids::kWifiIp)->setAddress({192, 168, 7, 20});
    window->ipAddress(ids::kWifiGateway)->setAddress({192, 168, 7, 1});
    // Standalone mode hides the group; its choice is sent all the same.
    QVERIFY(!window->isControlShown(ids::kGroup));
    // The control is hidden and can still be set from code, which stands for a choice made before
    // the mode hid it.
    window->comboBox(ids::kGroup)->setCurrentIndex(42);
    harness.AnswerPasswordPrompt({QStringLiteral("pw-1")});
    window->button(ids::kSaveButton)->click();
    QVERIFY(IsHeldForRefind(*window));

    protocol::Ub334Settings settings;
    settings.mac = mac;
    settings.newMac = mac;
    // Each family's devices have a network of their own: index 0 gives 10.101.0.x, as the servers
    // have, and index 1 gives 10.102.0.x, as the UB devices have.
    const auto f = static_cast<protocol::Byte>(101 + protocol::FamilyIndex(family));
    settings.ip = {10, f, 0, 11};
    settings.netmask = {255, 0, 0, 0};
    settings.gateway = {10, f, 0, 1};
    settings.relayAddress = "10.0.0.1";
    settings.mode = 1;
    settings.relayPort = 5001;
    settings.name = "창고 2층";
    settings.password = "pw-1";
    settings.group = 42;
    // The access point's values, the netmask and the MAC are the device's defaults; the station's
    // values, the new SSID and the Wi-Fi addresses are the edits made above.
    protocol::WifiSettings& wifi = settings.wifi;
    wifi.apEnabled = true;
    wifi.apAuth = 0;
    wifi.apSsid = "abcdefghijklmnopqrst";
    wifi.apPassword = "ap-pw-1";
    wifi.staEnabled = true;
    wifi.staAuth = 1;
    wifi.staSsid = "warehouse";
    wifi.staPassword = "sta-secret";
    wifi.wifiMac = mac;
    // The Wi-Fi MAC differs from the device's MAC in its second byte only. 'W' is 0x57, so
    // 02:4e:58 becomes 02:57:58, as the row compared below shows.
    wifi.wifiMac[1] = 'W';
    wifi.wifiIp = {192, 168, 7, 20};
    wifi.wifiNetmask = {255, 255, 255, 0};
    wifi.wifiGateway = {192, 168, 7, 1};
    const auto command = protocol::BuildUb334SetCommand(family, settings).packet;
    QCOMPARE(command->size(), std::size_t{334});
    // Only the quin command carries the group; for ub3 the byte stays 0 although the combo box was
    // set to 42.
    QCOMPARE(int((*command)[protocol::ub334_layout::kGroup]), quin ? 42 : 0);
    QTRY_COMPARE_WITH_TIMEOUT(CommandsHeard(*devices, family),
                              std::vector<std::string>{Heard(family, m_bed->toolIp1, *command)},
                              kDeadlineMs);

    // Five seconds later the tool looks again and lists what the device took.
    QTRY_VERIFY_WITH_TIMEOUT(window->isControlEnabled(ids::kSaveButton), kDeadlineMs);
    // Entry 0 is the name for ub3, while a quin row has the model there and the name in entry 1.
    QTRY_COMPARE_WITH_TIMEOUT(RowOf(*window, family, mac).value(quin ? 1 : 0),
                              QStringLiteral("창고 2층"), kDeadlineMs);
    const QStringList row = RowOf(*window, family, mac);
    // Counted from the end, so the same check fits both families although a quin row is longer.
    // For f = 103 the MAC is expected as 02:57:58:03:00:01.
    QCOMPARE(row.mid(row.size() - 5),
             (QStringList{"02:57:58:0" + QString::number(f - 100) + ":00:01", "192.168.7.20",
                          "255.255.255.0", "192.168.7.1", "0"}));
    if (quin) {
        QCOMPARE(row.value(0), QStringLiteral("SIM-QUIN"));
    }
    QVERIFY(SelectDevice(*window, family, mac));
    // The device reported 15 of the 20 characters sent, and the form shows what was reported.
    QCOMPARE(window->controlText(ids::kApSsid), QStringLiteral("abcdefghijklmno"));
    QVERIFY(window->button(ids::kStaEnabled)->isChecked());
    QCOMPARE(window->comboBox(ids::kStaAuth)->currentText(), QStringLiteral("WPA"));
    // For ub3 the group was never sent, so the box is back at its first entry after the device is
    // selected again.
    QCOMPARE(window->comboBox(ids::kGroup)->currentIndex(), quin ? 42 : 0);
}

void WindowLanTest::addressingNoDeviceMayHaveIsRefusedNamingTheField_data() {
    QTest::addColumn<DeviceFamily>("family");
    QTest::addColumn<QList<int>>("controls"); // address controls, each given one of `addresses`
    QTest::addColumn<QStringList>("addresses");
    // A null text leaves the name box alone; a text that is empty but not null clears it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The simulated devices are 10.10x.0.y/8 behind 10.10x.0.1; the PC is 10.77.0.1/24.
    QTest::newRow("server: no address without DHCP")
        << DeviceFamily::Server << QList<int>{ids::kIpAddress} << QStringList{"0.0.0.0"}
        << QString()
        << QStringLiteral("IP Address 0.0.0.0은(는) 장비에 쓸 수 없습니다: DHCP를 "
                          "쓰지 않는 장비는 0.0.0.0을 주소로 쓸 수 없습니다.");
    QTest::newRow("ub: this PC's LAN's broadcast")
        << DeviceFamily::UB << QList<int>{ids::kIpAddress} << QStringList{"10.77.0.255"}
        << QString()
        << QStringLiteral("IP Address 10.77.0.255은(는) 장비에 쓸 수 없습니다: 이 PC의 네트워크 "
                          "10.77.0.0/24의 브로드캐스트 주소입니다.");
    // After the zeros of the second byte the third has ones again, so the mask has no single
    // prefix length.
    QTest::newRow("ub: a netmask with a hole")
        << DeviceFamily::UB << QList<int>{ids::kSubnetMask} << QStringList{"255.0.255.0"}
        << QString()
        << QStringLiteral("Subnet Mask 255.0.255.0은(는) 장비에 쓸 수 없습니다: 연속된 서브넷 "
                          "마스크가 아닙니다.");
    QTest::newRow("ub: the network's own address")
        << DeviceFamily::UB << QList<int>{ids::kIpAddress, ids::kSubnetMask}
        << QStringList{"10.102.0.0", "255.255.255.0"} << QString()
        << QStringLiteral("IP Address 10.102.0.0은(는) 장비에 쓸 수 없습니다: 네트워크 "
                          "10.102.0.0/24 자체의 주소입니다.");
    QTest::newRow("quin: the Wi-Fi gateway left behind")
        << DeviceFamily::UBQuin << QList<int>{ids::kWifiIp} << QStringList{"192.168.7.20"}
        << QString()
        << QStringLiteral("Wi-Fi Gateway 192.168.4.254은(는) 장비에 쓸 수 없습니다: 장비의 "
                          "네트워크 192.168.7.0/24 밖에 있습니다.");
    // After every check the window made before: an empty name is said first.
    QTest::newRow("ub: the name first")
        << DeviceFamily::UB << QList<int>{ids::kIpAddress} << QStringList{"224.0.0.1"}
        << QStringLiteral("") << QStringLiteral("Name을 입력하세요.");
}

// The address rules come after the form's own checks, with a message naming the field; nothing
// leaves and the window is not held.
void WindowLanTest::addressingNoDeviceMayHaveIsRefusedNamingTheField() {
    QFETCH(DeviceFamily, family);
    QFETCH(QList<int>, controls);
    QFETCH(QStringList, addresses);
    QFETCH(QString, name);
    QFETCH(QString, message);
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", Key(family), "--count", "2"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    window->button(editor::ControlsOf(family).radioId)->click();
    window->button(ids::kFindButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    QVERIFY(SelectDevice(*window, family, devsim::DefaultMac(family, 1)));
    // The two lists run side by side: addresses[i] goes into the control controls[i].
    for (qsizetype i = 0; i < controls.size(); ++i) {
        window->ipAddress(controls[i])->setAddress(Ipv4(addresses[i].toStdString()));
    }
    if (!name.isNull()) {
        window->setControlText(ids::kName, name);
    }
    // A server asks for no password. For the others the right one is given, so that nothing but
    // the address can be the reason for the refusal.
    if (family != DeviceFamily::Server) {
        harness.AnswerPasswordPrompt({QStringLiteral("pw-1")});
    }
    window->button(ids::kSaveButton)->click();
    // The list must hold this one message and no second one for another field.
    QCOMPARE(harness.messageBoxes.texts(), QStringList{message});
    QVERIFY(!IsHeldForRefind(*window));
    // The simulator logs what it hears in order: a command would come before the next find.
    const std::size_t finds = Finds(*devices, family);
    window->button(ids::kFindButton)->click();
    // A further find has been logged by now, and any command from the refused save would stand
    // before it.
    QTRY_VERIFY_WITH_TIMEOUT(Finds(*devices, family) > finds, kDeadlineMs);
    QCOMPARE(CommandsHeard(*devices, family), std::vector<std::string>{});
}

// A name that is not UTF-8 shows U+FFFD; saving only a new port must not write U+FFFD back,
// nor cut a relay host name the device holds beyond 24 characters.
void WindowLanTest::textsNobodyEditedGoBackAsReported() {
    const DeviceFamily ub3 = DeviceFamily::UB3;
    const std::string name = "ea b0 80 ff 41"; // "가", a stray 0xFF, "A"
    const std::string relay = "relay-server.example.local";
    char path[] = "/tmp/nimbrax-records-XXXXXX";
    // mkstemp replaces the X's in `path` with a name not yet in use and opens the file, so the
    // array has to be writable.
    const int fd = mkstemp(path);
    QVERIFY(fd >= 0);
    // One record for device 1. The name is given in hex because its bytes are not valid UTF-8 and
    // could not stand in the text as they are.
    const std::string records = R"([{"family": "ub3", "index": 1, "name": {"hex": ")" + name +
                                R"("}, "relayAddress": ")" + relay + R"("}])";
    QCOMPARE(write(fd, records.data(), records.size()), ssize_t(records.size()));
    close(fd);
    const auto devices = StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--records", path});
    // The simulator reported ready before StartDevsim returned, so it has read its records and the
    // file can go before the first check.
    unlink(path);
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    window->button(editor::ControlsOf(ub3).radioId)->click();
    window->button(ids::kFindButton)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 1, kDeadlineMs);
    const protocol::MacAddress mac = devsim::DefaultMac(ub3, 1);
    QVERIFY(SelectDevice(*window, ub3, mac));
    // The stray byte 0xFF shows as U+FFFD, which is three bytes in UTF-8. Writing the shown text
    // back would therefore change the device's name.
    QCOMPARE(window->controlText(ids::kName), QStringLiteral("가\uFFFDA"));
    QCOMPARE(window->controlText(ids::kRelayAddress), QString::fromStdString(relay));

    // The port is the only edit, so the save has a reason to go out while name and relay address
    // stay untouched.
    window->setControlText(ids::kRelayPort, QStringLiteral("6000"));
    harness.AnswerPasswordPrompt({QStringLiteral("pw-1")});
    window->button(ids::kSaveButton)->click();
    QVERIFY(IsHeldForRefind(*window));
    QTRY_COMPARE_WITH_TIMEOUT(CommandsHeard(*devices, ub3).size(), std::size_t{1}, kDeadlineMs);
    const std::string heard = CommandsHeard(*devices, ub3).front();
    // The datagram is the last word of the log line; turned back into bytes, it can be looked at
    // field by field.
    const auto command = nimbrax::testing::FromHex(heard.substr(heard.rfind(' ') + 1));
    QCOMPARE(command.size(), std::size_t{334});
    const auto field = [&](protocol::FieldSpan span) {
        return nimbrax::testing::ToHex(protocol::ByteView(command).subspan(span.offset, span.size));
    };
    namespace layout = protocol::ub_layout;
    // The 5 bytes as reported and 23 zero bytes, written as 46 digits, fill the field's 28 bytes.
    QCOMPARE(field(layout::kName), "eab080ff41" + std::string(46, '0'));
    // The host name has 26 characters, two more than the 24 an edited one may have, and goes out
    // whole; two zero bytes fill the field.
    QCOMPARE(field(layout::kRelayAddress),
             nimbrax::testing::ToHex(protocol::ByteView(
                 reinterpret_cast<const protocol::Byte*>(relay.data()), relay.size())) +
                 "0000");
    // 6000 is 0x1770, and the command carries the low byte first: 70 17.
    QCOMPARE(field(layout::kRelayPort), std::string("7017"));
    QCOMPARE(int(command[layout::kRelayIsName]), 1);

    // The device took the port and kept its name byte for byte.
    QTRY_VERIFY_WITH_TIMEOUT(window->isControlEnabled(ids::kSaveButton), kDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 1, kDeadlineMs);
    const protocol::ByteView stored = window->engine().Table(ub3).record(0);
    // One byte more than the name is compared, and its zero shows that nothing was added behind
    // the name.
    QCOMPARE(nimbrax::testing::ToHex(stored.subspan(layout::kName.offset, 6)),
             std::string("eab080ff4100"));
    // The reply carries the port with the high byte first, so the same 6000 reads 17 70 here.
    QCOMPARE(nimbrax::testing::ToHex(stored.subspan(layout::kRelayPort.offset, 2)),
             std::string("1770"));
}

// The protocol has no authentication: a host on another adapter answers for a device's MAC
// with other settings. The row says that several hosts answer, and where from; a save or a
// password change for it is refused before anything is asked or sent, as the command line does.
void WindowLanTest::aSecondHostAnsweringForAMacIsShownAndGetsNothing() {
    const DeviceFamily ub = DeviceFamily::UB;
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "ub", "--count", "2"});
    QTemporaryFile records;
    QVERIFY(records.open());
    // Index 1 gives this device the same MAC as device 1 on the first LAN, while its name and
    // password differ.
    records.write(R"([{"family": "ub", "index": 1, "name": "impostor", "password": "x"}])");
    records.close();
    const auto impostor = StartDevsim(m_bed->lan2Ns, m_bed->deviceIf2,
                                      {"--records", records.fileName().toStdString()});
    QVERIFY(devices && impostor);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QVERIFY(harness.FirstFindRan());
    QComboBox* combo = window->comboBox(ids::kAdapterCombo);
    combo->setFocus();
    // With all adapters chosen one find reaches both LANs, so both hosts answer for the one MAC.
    QTest::keyClick(combo, Qt::Key_End);
    QVERIFY(window->isEveryAdapter());
    window->button(editor::ControlsOf(ub).radioId)->click();
    window->button(ids::kFindButton)->click();
    // Two rows from three replies: those for the shared MAC go into one row.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);

    const protocol::MacAddress mac = devsim::DefaultMac(ub, 1);
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    const int row = list->itemText(0, 2).toStdString() == protocol::FormatMacLower(mac) ? 0 : 1;
    // The second host's reply may come after both rows are there, so the mark is awaited. The test
    // looks at its bit alone, as a row can carry several marks.
    QTRY_VERIFY_WITH_TIMEOUT(list->rowMarks(row) & ui::kSeveralHosts, kDeadlineMs);
    // The other device has one host only and must stay unmarked.
    QVERIFY(!(list->rowMarks(1 - row) & ui::kSeveralHosts));
    const QString tip = list->rowMarkText(row);
    // The text has to name both hosts, each with the adapter its answer came in on, so that the
    // user can tell them apart.
    for (const std::string& host : {m_bed->deviceIp1 + " (어댑터 " + m_bed->toolIp1 + ")",
                                    m_bed->deviceIp2 + " (어댑터 " + m_bed->toolIp2 + ")"}) {
        QVERIFY2(tip.contains(QString::fromStdString(host)), qPrintable(tip));
    }
    QVERIFY(list->model()->data(list->model()->index(row, 1), Qt::BackgroundRole).isValid());

    // The message names the device by its MAC, in capitals. The text is fetched from the same
    // resource the window uses, so the test follows its wording.
    const QString refused = ui::InputMessage(resources::kSeveralHostsMessage)
                                .arg(QString::fromStdString(protocol::FormatMacUpper(mac)));
    QVERIFY(SelectDevice(*window, ub, mac));
    // An edit is needed here, or the save could be turned down for having nothing to change.
    window->setControlText(ids::kName, QStringLiteral("renamed"));
    window->button(ids::kSaveButton)->click();
    QCOMPARE(harness.messageBoxes.texts(), QStringList{refused});
    window->button(ids::kChangePasswordButton)->click();
    QCOMPARE(harness.messageBoxes.texts(), (QStringList{refused, refused}));
    QCOMPARE(harness.dialogRunner.dialogsRun(), 0); // no password was asked
    QVERIFY(!IsHeldForRefind(*window));
    // Nothing went out: the next find is the next thing either host hears.
    window->button(ids::kFindButton)->click();
    // The find above is the second for each host. Their logs are in order, so a command would have
    // to show before it.
    for (const auto* simulator : {devices.get(), impostor.get()}) {
        QTRY_COMPARE_WITH_TIMEOUT(Finds(*simulator, ub), std::size_t{2}, kDeadlineMs);
        QCOMPARE(CommandsHeard(*simulator, ub), std::vector<std::string>{});
    }
}

// A reply that comes in during a save's pause (after the neighbours are forgotten) adds a row
// and drops the list's selection; the save still goes to the device selected when it was asked
// for, found by its MAC.
void WindowLanTest::aReplyDuringTheSavesPauseKeepsTheSavedDevice() {
    const DeviceFamily server = DeviceFamily::Server;
    const auto devices =
        StartDevsim(m_bed->lan1Ns, m_bed->deviceIf1, {"--family", "server", "--count", "2"});
    QVERIFY(devices);
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 2, kDeadlineMs);
    const protocol::MacAddress mac = devsim::DefaultMac(server, 1);
    QVERIFY(SelectDevice(*window, server, mac));
    window->ipAddress(ids::kIpAddress)->setAddress({10, 101, 0, 99});

    // Held from here on, the save stops in its pause and the reply below can come in meanwhile.
    harness.clock.HoldPrescribedWaits();
    window->button(ids::kSaveButton)->click();
    // Device 7 is not among the two simulated ones, so its reply adds a third row. It comes from
    // the LAN's namespace, addressed to the server port.
    QVERIFY(nimbrax::testing::SendFromNamespace(m_bed->lan1Ns, Ipv4(m_bed->deviceIp1),
                                                devsim::MakeDefaultDevice(server, 7).reply,
                                                {Ipv4(m_bed->toolIp1), Traits(server).port}));
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 3, kDeadlineMs);
    // This is the state the test is about: the list no longer tells which device was meant while
    // the save is still waiting.
    QCOMPARE(window->deviceList(ids::kDeviceList)->selectedRow(), -1);
    // Moves the clock by exactly the length of the pause, after which the save goes on.
    harness.clock.Advance(editor::kNeighbourCacheSettle);

    // A save that looked at the list again would end with the message that nothing is selected.
    QCOMPARE(harness.messageBoxes.texts(), QStringList{});
    // The MAC and the text at the end are those of device 1, and the address is the one typed
    // before the reply came in.
    const std::string command =
        Heard(server, m_bed->toolIp1,
              protocol::BuildServerSetCommand('S', mac, {10, 101, 0, 99}, {10, 101, 0, 1},
                                              {255, 0, 0, 0}, "024E58010001"));
    QTRY_COMPARE_WITH_TIMEOUT(CommandsHeard(*devices, server), std::vector<std::string>{command},
                              kDeadlineMs);
}

// Unplugged and plugged in again, an adapter may come back with another MAC: the next find
// shows it in the adapter list.
void WindowLanTest::anAdapterPluggedInAgainShowsItsNewMac() {
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QVERIFY(harness.FirstFindRan());
    const QComboBox* combo = window->comboBox(ids::kAdapterCombo);
    const QString newMac = QStringLiteral("02:00:5E:10:00:01");
    // Makes sure that the old MAC differs, so that finding the new one later means something.
    QVERIFY(!combo->itemText(0).contains(newMac));

    // Deleting one end of the pair removes the device's end as well, so both are made anew, with
    // the same names and addresses; the other end goes back into the LAN's namespace.
    QVERIFY(Ip("link del " + m_bed->toolIf1));
    QVERIFY(Ip("link add " + m_bed->toolIf1 + " address 02:00:5e:10:00:01 type veth peer name " +
               m_bed->deviceIf1 + " netns " + m_bed->lan1Ns));
    QVERIFY(Ip("addr add " + m_bed->toolIp1 + "/24 dev " + m_bed->toolIf1));
    // A new interface starts out down, so each end has to be brought up before a find can pass.
    QVERIFY(Ip("link set " + m_bed->toolIf1 + " up"));
    QVERIFY(Ip("-n " + m_bed->lan1Ns + " addr add " + m_bed->deviceIp1 + "/24 dev " +
               m_bed->deviceIf1));
    QVERIFY(Ip("-n " + m_bed->lan1Ns + " link set " + m_bed->deviceIf1 + " up"));
    window->button(ids::kFindButton)->click();

    // The address was given in small letters and is listed in capitals. The whole text is
    // compared, so the rest of the item must not have changed.
    QTRY_COMPARE_WITH_TIMEOUT(
        combo->itemText(0),
        QString::fromStdString(m_bed->toolIp1 + "     " + m_bed->toolIf1 + " [") + newMac +
            QStringLiteral("]"),
        kDeadlineMs);
    // The adapter stays chosen across the change, since its address and its interface are the same
    // as before.
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(window->adapterIp(), m_bed->toolIp1);
}

// More devices answer than a find holds (65,536 per family): the status line says so, as the
// command line warns.
void WindowLanTest::aFullTableIsSaidOnTheStatusLine() {
    const DeviceFamily server = DeviceFamily::Server;
    WindowHarness harness;
    const auto window = OpenOnAdapter(harness, m_bed->toolIp1);
    QVERIFY(harness.FirstFindRan());
    // Datagrams sent before the receiver listens would be lost in numbers.
    QTRY_VERIFY_WITH_TIMEOUT(window->engine().IsReceiverRunning(server), kDeadlineMs);
    const discovery::DeviceTable& table = window->engine().Table(server);
    // Replies of made-up devices until the table is full; a few may be lost on the way.
    const bool sent = nimbrax::testing::RunInNamespace(m_bed->lan1Ns, [&] {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(Traits(server).port);
        inet_pton(AF_INET, m_bed->toolIp1.c_str(), &to.sin_addr);
        // One valid reply serves as the pattern; only its MAC changes from one datagram to the
        // next, which makes each a device of its own.
        auto reply = devsim::MakeDefaultDevice(server, 0).reply;
        const std::size_t mac = Traits(server).keyOffset;
        // The table sets its mark when a device no longer fits. The upper bound ends the loop even
        // if that never happens, and the check behind it then fails.
        for (std::uint32_t n = 0; n < 1000000 && !table.overflowed(); ++n) {
            // The number goes into three bytes of the MAC, highest first: n = 65536 gives 01 00
            // 00. All values below 1000000 fit into the 24 bits, so no MAC comes twice.
            reply[mac + 2] = static_cast<protocol::Byte>(n >> 16);
            reply[mac + 3] = static_cast<protocol::Byte>(n >> 8);
            reply[mac + 4] = static_cast<protocol::Byte>(n);
            sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            // Not far ahead of the receiver, whose queue would drop the rest.
            for (int wait = 0; wait < 100 && n > table.count() + 2000; ++wait) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        }
        close(fd);
    });
    QVERIFY(sent);
    QVERIFY(table.overflowed());
    // The table's limit: the devices that came after it have no row.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*window), 65536, kDeadlineMs);
    harness.clock.Advance(2000ms); // the find has listened
    QTRY_VERIFY_WITH_TIMEOUT(
        window->statusLine().wholeText().startsWith(QStringLiteral("65536대 찾음 — ")),
        kDeadlineMs);
    // The remark stands at the end of the line, behind the number found, so a user sees that 65536
    // is not the whole count.
    QVERIFY2(window->statusLine().wholeText().endsWith(
                 QStringLiteral(" · 찾기 한 번에 65536대까지만 담을 수 있어 나머지 장비는 목록에 "
                                "없습니다")),
             qPrintable(window->statusLine().wholeText()));
}

// Q_OBJECT is used in a .cpp here, so what moc generates for the class has to be included after
// it.
NIMBRAX_OFFSCREEN_TEST_MAIN(WindowLanTest)
#include "window_lan_test.moc"
