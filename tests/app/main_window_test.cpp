/*
 * Drives the main window off screen and checks which controls are shown and enabled, what the form
 * holds, and which waits discovery spends. Each test builds its own harness and window and acts on
 * them by clicks, keys or direct calls. The harness records the effects: its debug lines count the
 * finds, its clock lists the waits, and its message boxes and dialog runner tell whether something
 * popped up. Opening the window starts a first find by itself, so tests that count later finds or
 * waits let it finish with FirstFindRan. Device rows come from replies stored straight into the
 * engine's tables while that family's receiver is not running.
 */
#include "app/main_window.h"
#include "app/status_line.h"
#include "discovery/device_table.h"
#include "discovery/engine_lines.h"
#include "editor/family/family_controls.h"
#include "editor/list/device_list_fill.h"
#include "editor/window_controls.h"
#include "offscreen_test_main.h"
#include "protocol/display_format.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"
#include "resources/control_ids.h"
#include "resources/debug_lines.h"
#include "resources/dialog_templates.h"
#include "support/protocol_vectors.h"
#include "ui/device_list_view.h"
#include "ui/ip_address_edit.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::AddressText;
using app::testing::WindowHarness;
using protocol::DeviceFamily;
namespace ids = editor::ids;

// QTest::addColumn and QFETCH carry values in QVariant, which needs the type declared to Qt. The
// macro must stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(DeviceFamily)
Q_DECLARE_METATYPE(protocol::UbMode)

namespace {

using namespace std::chrono_literals;

// Counting this line counts the finds. It is logged even when no socket is bound, so the count
// works with the harness's default adapter, which is on no interface of the machine.
const std::string kSendFind(discovery::engine_lines::kSendFind);

int RadioOf(DeviceFamily family) {
    return editor::ControlsOf(family).radioId;
}

bool Checked(const CNimbraxDetectorNewDlg& window, int id) {
    return window.button(id)->isChecked();
}

// A UB find reply as a device sends it.
std::vector<protocol::Byte> UbReply(const protocol::Ipv4Address& ip,
                                    const protocol::Ipv4Address& netmask,
                                    const protocol::Ipv4Address& gateway) {
    namespace vectors = testing::vectors;
    // Starts from a complete recorded reply and replaces four fields; the others keep the values
    // of the vector. The MAC is fixed, so replies built here differ only in their addresses.
    return vectors::WithFields(vectors::UbFindReply(),
                               {{"mac", "00:50:C2:00:00:07"},
                                {"ip", protocol::FormatIpv4(ip)},
                                {"netmask", protocol::FormatIpv4(netmask)},
                                {"gateway", protocol::FormatIpv4(gateway)}});
}

// Found by object name among the window's children. A renamed timer would give null, which the
// tests use without a check.
const QTimer* RefindTimerOf(const CNimbraxDetectorNewDlg& window) {
    return window.findChild<QTimer*>(QStringLiteral("RefindTimer"));
}

// Qt has two keys here, Key_Return on the main block and Key_Enter on the keypad, and QDialog
// reacts to both by default, so both are pressed.
void PressEnter(QWidget* widget) {
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
    QTest::keyClick(widget, Qt::Key_Enter);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not a
// test: it runs first and fills the table whose rows the slot of the same name then goes through,
// each time with a fresh fetch.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsOnTheServerFamilyAndFindsWithoutAClick();
    void familyRadiosSetTheControlStates_data();
    void familyRadiosSetTheControlStates();
    void switchingFamiliesKeepsOneColumnSet();
    void modeRadiosShapeTheRelayControls_data();
    void modeRadiosShapeTheRelayControls();
    void modeHandlerDoesNothingUnlessItsRadioIsOn();
    void dhcpBoxZeroesAndRestoresTheReportedAddresses();
    void stationBoxSwitchesTheWifiAddressing();
    void wifiDhcpBoxRestoresOnlyAWifiDevicesAddresses();
    void enterDoesNothing();
    void systemMenuEndsWithTheAboutBox();
    void closeButtonEndsDiscoveryWithItsWaits();
    void escapeAndCloseBoxEndDiscoveryWithTheLongerWaits_data();
    void escapeAndCloseBoxEndDiscoveryWithTheLongerWaits();
    void refindTimerRestartsWhenArmedAgainAndEnablesSaving();
    void aFindThatCannotBeSentSaysSo();
    void aWaitingFindDisablesWhatWouldStartAnother();
    void closingDropsAWaitingFind();
    void statusLineCountsLostRepliesAndCutsWhatIsTooLong();
};

void MainWindowTest::startsOnTheServerFamilyAndFindsWithoutAClick() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();

    QVERIFY(Checked(*window, RadioOf(DeviceFamily::Server)));
    for (DeviceFamily family : {DeviceFamily::UB, DeviceFamily::UB3, DeviceFamily::UBQuin}) {
        QVERIFY(!Checked(*window, RadioOf(family)));
    }
    // Client mode is chosen although the server family hides the mode radios, so checked and shown
    // are tested apart.
    QVERIFY(Checked(*window, ids::kClientMode));
    for (int id : {ids::kClientMode, ids::kStandaloneMode, ids::kServerMode, ids::kGroup,
                   ids::kChangePasswordButton}) {
        // The id goes into the failure message because the loop would otherwise not tell which
        // control failed.
        QVERIFY2(!window->isControlShown(id), qPrintable(QString::number(id)));
    }
    for (int id : ids::kWifiSetControls) {
        QVERIFY2(!window->isControlEnabled(id), qPrintable(QString::number(id)));
    }
    for (int id : {ids::kRelayAddress, ids::kRelayPort, ids::kName, ids::kSecondAddress}) {
        QVERIFY2(!window->isControlEnabled(id), qPrintable(QString::number(id)));
    }
    QVERIFY(window->edit(ids::kMacAddress)->isReadOnly());
    QVERIFY(window->edit(ids::kWifiMac)->isReadOnly());

    QComboBox* group = window->comboBox(ids::kGroup);
    // Groups run from 0 to 100 inclusive, which makes 101 entries, and the text of the first and
    // last equals the index.
    QCOMPARE(group->count(), 101);
    QCOMPARE(group->itemText(0), QStringLiteral("0"));
    QCOMPARE(group->itemText(100), QStringLiteral("100"));
    QCOMPARE(group->currentIndex(), 0);
    for (int id : {ids::kApAuth, ids::kStaAuth}) {
        QComboBox* auth = window->comboBox(id);
        QCOMPARE(auth->count(), 4);
        QCOMPARE(auth->itemText(0), QStringLiteral("WPA2"));
        QCOMPARE(auth->itemText(2), QStringLiteral("WEP"));
        // NONE is not the first entry, WPA2 is, so the window has to choose it: a combo box left
        // to itself would show index 0.
        QCOMPARE(auth->currentText(), QStringLiteral("NONE"));
    }
    QCOMPARE(window->deviceList(ids::kDeviceList)->columnCount(), 12);
    QCOMPARE(window->adapterIp(), std::string("192.0.2.10"));

    const std::vector<std::string> lines = harness.debug.lines();
    // The position in the log does not matter, only that the line on the Wi-Fi controls follows
    // directly on the one on the bound sockets.
    const auto start = std::find(lines.begin(), lines.end(), resources::debug_lines::kSocketsBound);
    QVERIFY(start != lines.end());
    QCOMPARE(*(start + 1), std::string(resources::debug_lines::kWifiControlsDisabled));

    // No click: the first find of the server family runs by itself, with its settling wait.
    QVERIFY(RefindTimerOf(*window)->isActive());
    QVERIFY(harness.FirstFindRan());
    QVERIFY(window->engine().IsReceiverRunning(DeviceFamily::Server));
    // Only the settling wait of 300 is spent, since no receiver ran yet that had to be stopped. A
    // later find on a running receiver spends 200 and then 300.
    QCOMPARE(harness.clock.waits(), (std::vector<long>{300}));
    QVERIFY(harness.messageBoxes.texts().isEmpty());
}

namespace {

// What a family radio leaves on the form.
struct FamilyStates {
    bool io;            // relay address, port, name enabled; password button and modes shown
    bool wifi;          // Wi-Fi settings enabled
    bool group;         // group combo and its label shown
    bool secondAddress; // second address shown (disabled)
    const char* label;  // relay address label
    // Null means that the label must be hidden: the test derives the expected visibility from the
    // pointer.
    const char* label2; // second address label, when shown
    int columns;
};

// The expectations are written out by hand rather than read from the editor's tables, so a wrong
// table cannot confirm itself. UBQuin has a second label without a second address, because that
// label then names the group combo. The return after the switch is reached only by a value outside
// the enumeration.
FamilyStates ExpectedStates(DeviceFamily family) {
    switch (family) {
    case DeviceFamily::Server:
        return {false, false, false, true, "Nimbrax Orvo주소1", "Nimbrax Orvo주소2", 12};
    case DeviceFamily::UB:
        return {true, false, false, false, "Nimbrax Orvo주소", nullptr, 12};
    case DeviceFamily::UB3:
        return {true, true, false, false, "Nimbrax Orvo주소", nullptr, 12};
    case DeviceFamily::UBQuin:
        // data() is read as a C string later, so this constant has to end with a zero, as a string
        // literal does.
        return {true, true, true, false, "Nimbrax Orvo주소", resources::kGroupLabelText.data(), 13};
    }
    return {};
}

} // namespace

// Four families, each reached from each, make 16 rows. The four rows of a family to itself belong
// to it: a click on a radio that is already on must reset the form as well.
void MainWindowTest::familyRadiosSetTheControlStates_data() {
    QTest::addColumn<DeviceFamily>("before");
    QTest::addColumn<DeviceFamily>("family");
    for (DeviceFamily before : protocol::kFamilyOrder) {
        for (DeviceFamily family : protocol::kFamilyOrder) {
            const std::string name = std::string(protocol::Traits(before).key) + " to " +
                                     std::string(protocol::Traits(family).key);
            QTest::newRow(name.c_str()) << before << family;
        }
    }
}

// Goes to the first family, dirties the form, goes to the second and compares the whole form with
// ExpectedStates. Nothing may be left over from the first family or from the values set in
// between.
void MainWindowTest::familyRadiosSetTheControlStates() {
    QFETCH(DeviceFamily, before);
    QFETCH(DeviceFamily, family);
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    // The first find resets the form when it runs. It has to be over before the traces are set, or
    // it could clear them in place of the click under test.
    QVERIFY(harness.FirstFindRan());
    window->button(RadioOf(before))->click();
    // Leave traces that the selection must clear.
    window->setControlText(ids::kName, QStringLiteral("old"));
    // setChecked changes the state without the clicked signal that click() would send; only the
    // state left behind matters here.
    window->button(ids::kServerMode)->setChecked(true);
    window->button(ids::kDhcp)->setChecked(true);
    window->comboBox(ids::kGroup)->setCurrentIndex(5);

    window->button(RadioOf(family))->click();

    const FamilyStates expected = ExpectedStates(family);
    for (DeviceFamily other : protocol::kFamilyOrder) {
        QCOMPARE(Checked(*window, RadioOf(other)), other == family);
    }
    for (int id : {ids::kRelayAddress, ids::kRelayPort, ids::kName}) {
        QCOMPARE(window->isControlEnabled(id), expected.io);
    }
    QVERIFY(window->isControlShown(ids::kDhcp));
    QCOMPARE(window->isControlShown(ids::kChangePasswordButton), expected.io);
    for (int id : ids::kModeRadios) {
        QCOMPARE(window->isControlShown(id), expected.io);
    }
    QCOMPARE(window->controlText(ids::kRelayAddressLabel), QString::fromUtf8(expected.label));
    QCOMPARE(window->isControlShown(ids::kGroup), expected.group);
    QCOMPARE(window->isControlShown(ids::kSecondAddressLabel), expected.label2 != nullptr);
    if (expected.label2 != nullptr) {
        QCOMPARE(window->controlText(ids::kSecondAddressLabel), QString::fromUtf8(expected.label2));
    }
    QCOMPARE(window->isControlShown(ids::kSecondAddress), expected.secondAddress);
    // Reads as an implication: where the second address is shown, it must be disabled. For the
    // families that hide it, its enabled state is left open.
    QVERIFY(!window->isControlEnabled(ids::kSecondAddress) || !expected.secondAddress);
    for (int id : ids::kWifiSetControls) {
        QCOMPARE(window->isControlEnabled(id), expected.wifi);
    }
    QVERIFY(window->edit(ids::kMacAddress)->isReadOnly());
    QCOMPARE(window->deviceList(ids::kDeviceList)->columnCount(), expected.columns);
    QCOMPARE(window->deviceList(ids::kDeviceList)->rowCount(), 0);

    // The form is reset: client mode, empty texts, group 0, DHCP off.
    QVERIFY(Checked(*window, ids::kClientMode));
    QVERIFY(!Checked(*window, ids::kServerMode));
    QVERIFY(!Checked(*window, ids::kDhcp));
    QCOMPARE(window->controlText(ids::kName), QString());
    QCOMPARE(window->comboBox(ids::kGroup)->currentText(), QStringLiteral("0"));
    QCOMPARE(window->comboBox(ids::kApAuth)->currentText(), QStringLiteral("NONE"));
    QCOMPARE(AddressText(*window, ids::kIpAddress), QStringLiteral("0.0.0.0"));
    // Choosing a family starts no find.
    QCOMPARE(harness.debug.count(kSendFind), std::size_t{1});
}

// Changes between the 13 columns of UBQuin and the 12 of the other families. The columns have to
// be replaced and their widths set anew, never added to those already there.
void MainWindowTest::switchingFamiliesKeepsOneColumnSet() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);

    window->button(RadioOf(DeviceFamily::UBQuin))->click();
    QCOMPARE(list->columnCount(), 13);
    QCOMPARE(list->columnHeader(1), QStringLiteral("Type"));
    // UBQuin has the extra Type column at index 1, which moves the others one place to the right.
    const int quinWidths[] = {50, 60, 140, 120, 110, 110, 110, 50, 120, 110, 110, 110, 50};
    for (int column = 0; column < 13; ++column) {
        QCOMPARE(list->columnWidth(column), quinWidths[column]);
    }

    window->button(RadioOf(DeviceFamily::UB3))->click();
    QVERIFY(!window->isControlShown(ids::kGroup));
    QVERIFY(!window->isControlShown(ids::kSecondAddressLabel));
    QCOMPARE(list->columnCount(), 12);
    // Mac, IP, Netmask, Gateway and DHCP each occur twice, so only the position tells the columns
    // apart. Column 1 must also go from the 60 of Type to the 100 of Name, which shows that widths
    // are not carried over.
    const QStringList headers = {"NO",   "Name", "Mac", "IP",      "Netmask", "Gateway",
                                 "DHCP", "Mac",  "IP",  "Netmask", "Gateway", "DHCP"};
    const int widths[] = {50, 100, 140, 110, 110, 110, 50, 120, 110, 110, 110, 50};
    for (int column = 0; column < 12; ++column) {
        QCOMPARE(list->columnHeader(column), headers[column]);
        QCOMPARE(list->columnWidth(column), widths[column]);
    }

    // Returns to UBQuin three times. If a switch added columns instead of replacing them, the
    // count would pass 13 at once, for instance 13 + 12 = 25.
    for (DeviceFamily family : {DeviceFamily::UBQuin, DeviceFamily::Server, DeviceFamily::UBQuin,
                                DeviceFamily::UB, DeviceFamily::UBQuin}) {
        window->button(RadioOf(family))->click();
        QVERIFY(list->columnCount() <= 13);
    }
}

// The server family has no rows because it hides the mode radios. Server mode disables the relay
// address in all three families, but the port only for UB. The group is shown in one case alone,
// UBQuin as a client.
void MainWindowTest::modeRadiosShapeTheRelayControls_data() {
    QTest::addColumn<DeviceFamily>("family");
    QTest::addColumn<int>("radio");
    QTest::addColumn<bool>("addressEnabled");
    QTest::addColumn<bool>("portEnabled");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("groupShown");

    const QString client = QStringLiteral("Nimbrax Orvo주소");
    const QString target = QStringLiteral("Target Server");
    const QString server = QStringLiteral("서버주소");
    QTest::newRow("ub client") << DeviceFamily::UB << ids::kClientMode << true << true << client
                               << false;
    QTest::newRow("ub standalone")
        << DeviceFamily::UB << ids::kStandaloneMode << true << true << target << false;
    QTest::newRow("ub server") << DeviceFamily::UB << ids::kServerMode << false << false << server
                               << false;
    QTest::newRow("ub3 server") << DeviceFamily::UB3 << ids::kServerMode << false << true << server
                                << false;
    QTest::newRow("quin client") << DeviceFamily::UBQuin << ids::kClientMode << true << true
                                 << client << true;
    QTest::newRow("quin standalone")
        << DeviceFamily::UBQuin << ids::kStandaloneMode << true << true << target << false;
    QTest::newRow("quin server") << DeviceFamily::UBQuin << ids::kServerMode << false << true
                                 << server << false;
}

// Clicks the family, then a different mode, then the mode under test, and compares the relay
// controls with the row.
void MainWindowTest::modeRadiosShapeTheRelayControls() {
    QFETCH(DeviceFamily, family);
    QFETCH(int, radio);
    QFETCH(bool, addressEnabled);
    QFETCH(bool, portEnabled);
    QFETCH(QString, label);
    QFETCH(bool, groupShown);
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    window->button(RadioOf(family))->click();
    // From another mode, so that the click changes something.
    window->button(radio == ids::kServerMode ? ids::kStandaloneMode : ids::kServerMode)->click();

    window->button(radio)->click();

    // Exactly one of the mode radios may be on, so the one clicked before must have gone off.
    for (int id : ids::kModeRadios) {
        QCOMPARE(Checked(*window, id), id == radio);
    }
    QCOMPARE(window->isControlEnabled(ids::kRelayAddress), addressEnabled);
    QCOMPARE(window->isControlEnabled(ids::kRelayPort), portEnabled);
    QCOMPARE(window->controlText(ids::kRelayAddressLabel), label);
    QCOMPARE(window->isControlShown(ids::kGroup), groupShown);
    // The second label belongs to the group combo in this family, so the two appear and vanish
    // together.
    QCOMPARE(window->isControlShown(ids::kSecondAddressLabel), groupShown);
    if (groupShown) {
        QCOMPARE(window->controlText(ids::kSecondAddressLabel),
                 ui::FromUtf8(resources::kGroupLabelText));
    }
}

void MainWindowTest::modeHandlerDoesNothingUnlessItsRadioIsOn() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    window->button(RadioOf(DeviceFamily::UB))->click();
    QVERIFY(Checked(*window, ids::kClientMode));

    // Called directly while client mode is on. If the handler acted without looking at its radio,
    // the address and the port would be disabled and the label changed, as the "ub server" row
    // above has it.
    window->OnModeServer();

    QVERIFY(window->isControlEnabled(ids::kRelayAddress));
    QVERIFY(window->isControlEnabled(ids::kRelayPort));
    QCOMPARE(window->controlText(ids::kRelayAddressLabel), QStringLiteral("Nimbrax Orvo주소"));
}

// Covers the box twice: with no device ever selected, where there is nothing to restore, and with
// a selected device, whose reported addresses must come back.
void MainWindowTest::dhcpBoxZeroesAndRestoresTheReportedAddresses() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    window->button(RadioOf(DeviceFamily::UB))->click();
    QAbstractButton* dhcp = window->button(ids::kDhcp);

    // Before any row was ever selected: the controls are enabled again and keep 0.0.0.0.
    dhcp->click();
    // Ticked, the box disables the wired addresses; the second click below unticks it.
    for (int id : ids::kWiredAddressing) {
        QVERIFY(!window->isControlEnabled(id));
    }
    dhcp->click();
    for (int id : ids::kWiredAddressing) {
        QVERIFY(window->isControlEnabled(id));
        QCOMPARE(AddressText(*window, id), QStringLiteral("0.0.0.0"));
    }

    // No UB receiver runs yet, so the table may be filled here as a receiver would.
    discovery::DeviceTable& table = window->engine().Table(DeviceFamily::UB);
    QVERIFY(!window->engine().IsReceiverRunning(DeviceFamily::UB));
    QCOMPARE(table.Store(UbReply({10, 1, 2, 3}, {255, 255, 0, 0}, {10, 1, 0, 1})),
             discovery::StoreOutcome::Stored);
    // Storing a reply does not by itself make a row to select, so the list is filled from the
    // table. Selecting row 0 then tells the window whose addresses to restore.
    editor::FillDeviceList(*window, DeviceFamily::UB, table);
    window->deviceList(ids::kDeviceList)->selectRow(0);
    QCOMPARE(window->selectedItem(), 0);
    // A value that differs from the reported one. If the box merely remembered what the control
    // held, this address would come back on unticking and the check below would fail.
    window->ipAddress(ids::kIpAddress)->setAddress({192, 168, 9, 9});

    dhcp->click();
    QCOMPARE(AddressText(*window, ids::kIpAddress), QStringLiteral("0.0.0.0"));
    QCOMPARE(AddressText(*window, ids::kGateway), QStringLiteral("0.0.0.0"));
    dhcp->click();
    // What the device reported, not what the control showed before.
    QCOMPARE(AddressText(*window, ids::kIpAddress), QStringLiteral("10.1.2.3"));
    QCOMPARE(AddressText(*window, ids::kSubnetMask), QStringLiteral("255.255.0.0"));
    QCOMPARE(AddressText(*window, ids::kGateway), QStringLiteral("10.1.0.1"));
}

// The station box governs the Wi-Fi DHCP box and the three Wi-Fi addresses together, while the
// access-point box must leave all the Wi-Fi settings as they are.
void MainWindowTest::stationBoxSwitchesTheWifiAddressing() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    window->button(RadioOf(DeviceFamily::UB3))->click();
    const int stationControlled[] = {ids::kWifiDhcp, ids::kWifiIp, ids::kWifiSubnetMask,
                                     ids::kWifiGateway};

    window->button(ids::kWifiDhcp)->click(); // ticked: the Wi-Fi addresses are disabled
    QVERIFY(!window->isControlEnabled(ids::kWifiIp));
    // The Wi-Fi DHCP box was ticked just before and had disabled the addresses, yet switching the
    // station on enables them: here the station box has the last word.
    window->button(ids::kStaEnabled)->click(); // on
    for (int id : stationControlled) {
        QVERIFY2(window->isControlEnabled(id), qPrintable(QString::number(id)));
    }
    window->button(ids::kStaEnabled)->click(); // off
    for (int id : stationControlled) {
        QVERIFY2(!window->isControlEnabled(id), qPrintable(QString::number(id)));
    }

    // The access-point box changes nothing else.
    std::vector<bool> before;
    // Takes the states before the click; the loop after it compares by index, so both must go
    // through the same array.
    for (int id : ids::kWifiSetControls) {
        before.push_back(window->isControlEnabled(id));
    }
    window->button(ids::kApEnabled)->click();
    for (std::size_t i = 0; i < ids::kWifiSetControls.size(); ++i) {
        QCOMPARE(window->isControlEnabled(ids::kWifiSetControls[i]), before[i]);
    }
}

// Unticking Wi-Fi DHCP brings back the reported addresses of a UB3 device, but must leave the
// fields alone when the selected record is a UB device.
void MainWindowTest::wifiDhcpBoxRestoresOnlyAWifiDevicesAddresses() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    QVERIFY(harness.FirstFindRan()); // which resets the form
    window->button(RadioOf(DeviceFamily::UB3))->click();
    // Its station is on, so the form lets the Wi-Fi DHCP box be used.
    namespace vectors = testing::vectors;
    // The form takes its state from the selected device, so staEnabled has to be 1 for the box to
    // be usable. wifiPresent is 0 in this reply and the addresses are restored all the same.
    const auto reply =
        vectors::WithFields(vectors::Ub3FindReply(), {{"apEnabled", 0},
                                                      {"staEnabled", 1},
                                                      {"wifiIp", "192.168.4.1"},
                                                      {"wifiNetmask", "255.255.255.0"},
                                                      {"wifiGateway", "0.0.0.0"},
                                                      {"wifiDhcp", 0},
                                                      {"wifiPresent", 0}});
    discovery::DeviceTable& table = window->engine().Table(DeviceFamily::UB3);
    QVERIFY(!window->engine().IsReceiverRunning(DeviceFamily::UB3));
    QCOMPARE(table.Store(reply), discovery::StoreOutcome::Stored);
    editor::FillDeviceList(*window, DeviceFamily::UB3, table);
    window->deviceList(ids::kDeviceList)->selectRow(0);
    QAbstractButton* wifiDhcp = window->button(ids::kWifiDhcp);

    wifiDhcp->click();
    for (int id : ids::kWifiAddressing) {
        QVERIFY(!window->isControlEnabled(id));
        QCOMPARE(AddressText(*window, id), QStringLiteral("0.0.0.0"));
    }
    wifiDhcp->click();
    for (int id : ids::kWifiAddressing) {
        QVERIFY(window->isControlEnabled(id));
    }
    // Only the address and the mask are compared. The reported gateway is all zeros, which is also
    // what ticking leaves, so it could not show whether anything was restored.
    QCOMPARE(AddressText(*window, ids::kWifiIp), QStringLiteral("192.168.4.1"));
    QCOMPARE(AddressText(*window, ids::kWifiSubnetMask), QStringLiteral("255.255.255.0"));

    // A UB device has no Wi-Fi interface: unticking only enables the controls again.
    window->button(RadioOf(DeviceFamily::UB))->click();
    QCOMPARE(window->engine().Table(DeviceFamily::UB).Store(UbReply({10, 1, 2, 3}, {}, {})),
             discovery::StoreOutcome::Stored);
    // The selection number outlives the change of family. Item 0 now means the UB record just
    // stored, which gives the case wanted: a selected device without Wi-Fi addresses.
    QCOMPARE(window->selectedItem(), 0);
    // The UB family disables the Wi-Fi settings, and click() does nothing on a disabled button, so
    // the box is enabled by hand.
    window->setControlEnabled(ids::kWifiDhcp, true);
    wifiDhcp->setChecked(true);
    // A value that no reply holds; it must survive the unticking, where a restore would overwrite
    // it.
    window->ipAddress(ids::kWifiIp)->setAddress({1, 2, 3, 4});
    wifiDhcp->click(); // off
    QVERIFY(window->isControlEnabled(ids::kWifiIp));
    QCOMPARE(AddressText(*window, ids::kWifiIp), QStringLiteral("1.2.3.4"));
}

// A dialog normally answers Enter by pressing its default button, and that could start a find or
// close the window. Both Enter keys are tried on buttons, an edit, the list, a radio, the combo
// box and a part of an address field.
void MainWindowTest::enterDoesNothing() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    QVERIFY(harness.FirstFindRan());
    window->button(RadioOf(DeviceFamily::UB))->click();

    for (int id : {ids::kFindButton, ids::kCloseButton, ids::kName, ids::kDeviceList,
                   ids::kClientMode, ids::kAdapterCombo}) {
        PressEnter(window->control(id));
    }
    PressEnter(window->ipAddress(ids::kIpAddress)->field(1));

    // Each check rules out one effect: the window closed, a find sent, the family changed, a
    // dialog or message shown, discovery shut down.
    QVERIFY(window->isVisible());
    QCOMPARE(harness.debug.count(kSendFind), std::size_t{1});
    QVERIFY(Checked(*window, RadioOf(DeviceFamily::UB)));
    QCOMPARE(harness.dialogRunner.dialogsRun(), 0);
    QVERIFY(harness.messageBoxes.texts().isEmpty());
    QVERIFY(window->engine().IsSocketOpen(DeviceFamily::Server));
}

void MainWindowTest::systemMenuEndsWithTheAboutBox() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    const QList<QAction*> actions = window->systemMenu().actions();
    QVERIFY(actions.size() >= 2);
    // The about entry is last, with a separator right above it. The & in its text marks the access
    // key.
    QVERIFY(actions[actions.size() - 2]->isSeparator());
    QCOMPARE(actions.last()->text(), QStringLiteral("NimbraxDetectorNew 정보(&A)..."));

    QString version;
    // Queued before the entry is triggered, because the dialog would run inside trigger(). The
    // callback plays the user: it reads the version and accepts. The text is copied out, as the
    // dialog need not exist afterwards.
    harness.dialogRunner.enqueue([&](QDialog& about) {
        // The cast is unchecked and holds only as long as the about box is a TemplateDialog.
        version = static_cast<ui::TemplateDialog&>(about).controlText(
            resources::about_box_ids::kVersionText);
        about.accept();
    });
    actions.last()->trigger();

    QCOMPARE(harness.dialogRunner.dialogsRun(), 1);
    // Tests the form and not a fixed value: a year from 2000 to 2099, month 01 to 12, day 01 to
    // 31, with leading zeros. Month 13 fails, while day 31 passes in every month.
    const QRegularExpression form(
        QStringLiteral("^NimbraxDetectorNew, 버전 20\\d\\d\\.(0[1-9]|1[0-2])"
                       "\\.(0[1-9]|[12]\\d|3[01])$"));
    QVERIFY2(form.match(version).hasMatch(), qPrintable(version));
    QVERIFY(window->isVisible());
}

void MainWindowTest::closeButtonEndsDiscoveryWithItsWaits() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    QVERIFY(harness.FirstFindRan());
    // Forgets the waits of the first find, so that the list compared at the end holds only those
    // of closing.
    harness.clock.Clear();

    window->button(ids::kCloseButton)->click();

    // The close button ends the dialog as accepted; Escape and the close box end it as rejected.
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QVERIFY(!window->isVisible());
    for (DeviceFamily family : protocol::kFamilyOrder) {
        QVERIFY(!window->engine().IsSocketOpen(family));
        QVERIFY(!window->engine().IsReceiverRunning(family));
    }
    // The server receiver's stop wait, then the close wait of each family; the destruction's
    // shutdown that follows finds nothing left to close.
    QCOMPARE(harness.clock.waits(), (std::vector<long>{100, 100, 100, 100, 100}));
}

void MainWindowTest::escapeAndCloseBoxEndDiscoveryWithTheLongerWaits_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("escape") << true;
    QTest::newRow("close box") << false;
}

void MainWindowTest::escapeAndCloseBoxEndDiscoveryWithTheLongerWaits() {
    QFETCH(bool, escape);
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    QVERIFY(harness.FirstFindRan());
    harness.clock.Clear();

    if (escape) {
        QTest::keyClick(window.get(), Qt::Key_Escape);
    } else {
        // close() sends the window the same close event as the box in its frame.
        window->close();
    }

    QCOMPARE(window->result(), int(QDialog::Rejected));
    for (DeviceFamily family : protocol::kFamilyOrder) {
        QVERIFY(!window->engine().IsSocketOpen(family));
    }
    // The receiver's stop costs 100 as with the close button, but each of the four families then
    // waits 200 instead of 100: 900 in all against 500.
    QCOMPARE(harness.clock.waits(), (std::vector<long>{100, 200, 200, 200, 200}));
    // A timer still running would start a find after the sockets were closed.
    QVERIFY(!RefindTimerOf(*window)->isActive());
}

// Arms the timer twice and lets it fire, to show that there is one timer, that the later delay
// counts, and that the find it starts makes saving and the list usable again.
void MainWindowTest::refindTimerRestartsWhenArmedAgainAndEnablesSaving() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    QVERIFY(harness.FirstFindRan());
    // Both are disabled by hand, so that finding them enabled at the end is the work of the timed
    // find.
    window->setControlEnabled(ids::kSaveButton, false);
    window->setControlEnabled(ids::kDeviceList, false);

    window->ArmRefindTimer(5000ms);
    window->ArmRefindTimer(50ms); // the same timer, restarted with the new delay
    const QTimer* timer = RefindTimerOf(*window);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 50);
    // The bound is generous to allow for timer slack, yet far below the 5000 of the first arming,
    // which must no longer count.
    QVERIFY(timer->remainingTime() <= 1000);

    // The second find is the timed one, after that of the opening. The macro keeps the event loop
    // running while it waits, without which the timer could not fire.
    QTRY_COMPARE_WITH_TIMEOUT(harness.debug.count(kSendFind), std::size_t{2}, 10000);
    QVERIFY(!timer->isActive());
    QVERIFY(window->isControlEnabled(ids::kSaveButton));
    QVERIFY(window->isControlEnabled(ids::kDeviceList));
}

void MainWindowTest::aFindThatCannotBeSentSaysSo() {
    // The documentation adapter is on no interface of this machine: nothing is bound.
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    QVERIFY(harness.FirstFindRan());

    // The status line names the adapter by address and name. The failure is told there alone and
    // no message box interrupts, since this find started without a click.
    QCOMPARE(window->statusLine().wholeText(),
             QStringLiteral("보내지 못했습니다: 어댑터 192.0.2.10 eth0에 연결된 소켓이 없습니다"));
    QVERIFY(harness.messageBoxes.texts().isEmpty());
}

void MainWindowTest::aWaitingFindDisablesWhatWouldStartAnother() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    QVERIFY(harness.FirstFindRan());
    harness.clock.Clear();
    // Held waits stop the find halfway, so the state of the form in between can be looked at.
    // RunAll below lets it go on to its end.
    harness.clock.HoldPrescribedWaits();
    const int stepControls[] = {ids::kFindButton, ids::kSaveButton, ids::kDeviceList,
                                ids::kChangePasswordButton, ids::kAdapterCombo};
    QAbstractButton* find = window->button(ids::kFindButton);
    find->setFocus();

    // Space presses the focused button, so this starts the find by keyboard and leaves the focus
    // on a button that is about to be disabled.
    QTest::keyClick(find, Qt::Key_Space);
    QCOMPARE(window->statusLine().wholeText(), QStringLiteral("찾는 중…"));
    for (int id : stepControls) {
        QVERIFY2(!window->isControlEnabled(id), qPrintable(QString::number(id)));
    }
    // Nothing took the focus: a second Space changes nothing, nor do clicks.
    QVERIFY(window->focusWidget() == nullptr);
    QTest::keyClick(window.get(), Qt::Key_Space);
    QTest::mouseClick(find, Qt::LeftButton);
    QTest::mouseClick(window->button(ids::kSaveButton), Qt::LeftButton);
    QVERIFY(Checked(*window, RadioOf(DeviceFamily::Server)));
    harness.clock.RunAll();

    // One find: its receiver's end, its settling, its send.
    QCOMPARE(harness.clock.waits(), (std::vector<long>{200, 300}));
    // The first find and this one. Had the second Space or a click started another, there would be
    // 3.
    QCOMPARE(harness.debug.count(kSendFind), std::size_t{2});
    for (int id : stepControls) {
        QVERIFY2(window->isControlEnabled(id), qPrintable(QString::number(id)));
    }
    // The focus is back on the button it was taken from, so the keyboard user can go on from
    // there.
    QCOMPARE(window->focusWidget(), static_cast<QWidget*>(find));
    QVERIFY(harness.messageBoxes.texts().isEmpty());
}

// Closes the window while a find is held in its waits. The find must be dropped, the closing waits
// spent, and the window must stay in view until then.
void MainWindowTest::closingDropsAWaitingFind() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    QVERIFY(harness.FirstFindRan());
    harness.clock.Clear();
    harness.clock.HoldPrescribedWaits();
    window->button(ids::kFindButton)->click();

    window->button(ids::kCloseButton)->click();
    // The window stays until closing has spent its waits; nothing in it can be used meanwhile.
    QVERIFY(window->isVisible());
    QVERIFY(!window->isEnabled());
    QCOMPARE(window->statusLine().wholeText(), QStringLiteral("닫는 중…"));
    // Escape during the closing must not start a second one: the result stays Accepted instead of
    // Rejected, and the waits do not double.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    harness.clock.RunAll();

    QCOMPARE(window->result(), int(QDialog::Accepted));
    QVERIFY(!window->isVisible());
    // The find's receiver was already gone; the find itself never went out.
    QCOMPARE(harness.clock.waits(), (std::vector<long>{200, 100, 100, 100, 100}));
    QCOMPARE(harness.debug.count(kSendFind), std::size_t{1});
    for (DeviceFamily family : protocol::kFamilyOrder) {
        QVERIFY(!window->engine().IsSocketOpen(family));
        QVERIFY(!window->engine().IsReceiverRunning(family));
    }
}

void MainWindowTest::statusLineCountsLostRepliesAndCutsWhatIsTooLong() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    // A status line of its own on the window, so the texts below do not mix with those the
    // window's finds write.
    app::StatusLine line(*window);
    const QString found = QStringLiteral("480대 찾음 — Nimbrax Eluk™ · 10.77.0.1 nxa1");

    line.ShowLostReplies(3); // no count shown that it could qualify
    QCOMPARE(line.wholeText(), QString());
    line.ShowFound(480, QStringLiteral("Nimbrax Eluk™"), QStringLiteral("10.77.0.1 nxa1"));
    line.ShowLostReplies(31);
    QCOMPARE(line.wholeText(), found + QStringLiteral(" · 응답 31개를 놓쳤습니다"));
    // A count of 0 takes the note away again. The found text is kept apart from it and is not
    // built up further with each call.
    line.ShowLostReplies(0);
    QCOMPARE(line.wholeText(), found);

    const QString hint =
        QStringLiteral("방화벽이 UDP 4714 포트로 오는 장치 응답을 막습니다 — 해결: "
                       "sudo nft insert rule inet filter input udp dport 4714 "
                       "accept; sudo nft insert rule inet other input udp dport "
                       "4714 accept");
    line.ShowHint(hint, QStringLiteral("[문제] ..."));
    QCOMPARE(line.wholeText(), hint);
    // text() is what the label shows, cut to fit and ended with an ellipsis (U+2026), while
    // wholeText() keeps all of it. The width is measured in the label's own font.
    QVERIFY2(line.text().endsWith(QChar(0x2026)), qPrintable(line.text()));
    QVERIFY(line.fontMetrics().horizontalAdvance(line.text()) <= line.width());
    // The tip shows the text as it stands, line break kept, whatever it holds.
    QTextDocument tip;
    // Reads the tip as rich text, the way a tool tip would be, and compares the plain text that
    // results. Characters with a meaning in markup and the line break have to come through
    // unchanged.
    tip.setHtml(line.toolTip());
    QCOMPARE(tip.toPlainText(), hint + QStringLiteral("\n[문제] ..."));

    // More devices answered than a find holds: said after the count, before lost replies.
    line.ShowFound(65536, QStringLiteral("Nimbrax Eluk™"), QStringLiteral("10.77.0.1 nxa1"), true);
    line.ShowLostReplies(2);
    QCOMPARE(
        line.wholeText(),
        QStringLiteral("65536대 찾음 — Nimbrax Eluk™ · 10.77.0.1 nxa1 · 찾기 한 번에 65536대까지만 "
                       "담을 수 있어 나머지 장비는 목록에 없습니다 · 응답 2개를 놓쳤습니다"));
}

// The class with Q_OBJECT stands in a source file, so the moc output has to be included at the
// end, after the class is complete.
NIMBRAX_OFFSCREEN_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
