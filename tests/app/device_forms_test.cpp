// The detail form and the save of each family in the offscreen window, with find replies
// stored as a receiver stores them and the prompts answered through the dialog runner. The
// window is bound to no adapter here; what reaches devices is tested in window_lan_test.
#include "app/main_window.h"
#include "discovery/device_table.h"
#include "editor/family/family_controls.h"
#include "editor/list/device_list_fill.h"
#include "editor/save/after_write.h"
#include "editor/save/write_context.h"
#include "editor/window_controls.h"
#include "offscreen_test_main.h"
#include "password/changepass_dlg.h"
#include "protocol/display_format.h"
#include "protocol/message_fields.h"
#include "resources/input_messages.h"
#include "support/protocol_vectors.h"
#include "ui/device_list_view.h"
#include "ui/ip_address_edit.h"
#include "ui/resource_text.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::AddressText;
using app::testing::IsHeldForRefind;
using app::testing::OpenListing;
using app::testing::WindowHarness;
using protocol::Byte;
using protocol::DeviceFamily;
namespace ids = editor::ids;

// QTest keeps data columns in QVariant, so the enum is registered as a meta type for
// addColumn<DeviceFamily> and QFETCH further down. The macro specialises a Qt template and
// therefore has to stand outside every namespace.
Q_DECLARE_METATYPE(DeviceFamily)

namespace {

using namespace std::chrono_literals;
using Reply = std::vector<Byte>;

namespace vectors = testing::vectors;

// The byte is written as a decimal number, not as a character: prefix "unit-" and last 7 give
// "unit-7".
std::string Numbered(std::string_view prefix, Byte last) {
    return std::string(prefix) + std::to_string(last);
}

// A reply of the family with some fields holding other values.
Reply With(DeviceFamily family, Reply reply, std::initializer_list<vectors::Expected> changes) {
    // The reply is taken by value, so a base reply can be varied again without the variants
    // touching each other. Fields are named by the keys of the family's find reply; those not
    // listed keep their bytes.
    return vectors::WithFields(std::move(reply), family, protocol::Message::FindReply, changes);
}

// A server-family find reply.
Reply ServerReply(Byte last, Byte dhcp) {
    return vectors::WithFields(
        vectors::ServerFindReply(),
        {{"mac", protocol::FormatMacUpper({0x00, 0x1A, 0x2B, 0x3C, 0x4D, last})},
         {"ip", protocol::FormatIpv4({10, 0, 0, last})},
         {"gateway", "10.0.0.1"},
         {"netmask", "255.255.0.0"},
         {"name", Numbered("relay-", last)},
         {"dhcp", std::int64_t{static_cast<std::int8_t>(dhcp)}}});
}

// A UB find reply: client mode, relay 10.0.0.5 at port 5000, password "secret".
Reply UbReply(Byte last) {
    // MAC, IP address and name all follow `last`, so the replies for 1 and 2 are stored as two
    // devices. The remaining values are the same for every device, and tests rely on them by
    // value: the save tests answer the prompt with this password, and "as shown" rows retype this
    // name.
    return vectors::WithFields(vectors::UbFindReply(),
                               {{"mac", protocol::FormatMacUpper({0x00, 0x50, 0xC2, 0, 0, last})},
                                {"ip", protocol::FormatIpv4({10, 1, 2, last})},
                                {"netmask", "255.255.0.0"},
                                {"gateway", "10.1.0.1"},
                                {"dhcp", 0},
                                {"relayAddress", "10.0.0.5"},
                                {"mode", 0},
                                {"relayPort", 5000},
                                {"name", Numbered("unit-", last)},
                                {"password", "secret"}});
}

// A UB3 / UB Quin find reply with the UB reply's wired settings, the name "가", group 7,
// Wi-Fi present with the access point (WPA2) and the station (WPA) on and Wi-Fi DHCP.
Reply Ub334Reply(Byte last) {
    // The tests store these bytes for UB3 as well as for UB Quin. `last` moves the two MACs, the
    // two IP addresses and the AP SSID, but not the name, so devices are told apart by "ap-1",
    // "ap-2" and so on.
    return vectors::WithFields(
        vectors::QuinFindReply(),
        {{"mac", protocol::FormatMacUpper({0x00, 0x50, 0xC2, 0, 0, last})},
         {"ip", protocol::FormatIpv4({10, 1, 2, last})},
         {"netmask", "255.255.0.0"},
         {"gateway", "10.1.0.1"},
         {"dhcp", 0},
         {"relayAddress", "10.0.0.5"},
         {"mode", 0},
         {"relayPort", 5000},
         {"name", "가"},
         {"password", "secret"},
         {"group", 7},
         {"deviceType", ""},
         {"apEnabled", 1},
         {"apAuth", 0},
         {"apSsid", Numbered("ap-", last)},
         {"apPassword", "ap-secret"},
         {"staEnabled", 1},
         {"staAuth", 1},
         {"staSsid", "home"},
         {"staPassword", "sta-secret"},
         {"wifiMac", protocol::FormatMacUpper({0x02, 0x57, 0x58, 0x04, 0x00, last})},
         {"wifiIp", protocol::FormatIpv4({192, 168, 4, last})},
         {"wifiNetmask", "255.255.255.0"},
         {"wifiGateway", "192.168.4.1"},
         {"wifiDhcp", 1},
         {"wifiPresent", 1}});
}

bool Checked(const CNimbraxDetectorNewDlg& window, int id) {
    return window.button(id)->isChecked();
}

} // namespace

// Each test opens a harness and window of its own, and the class has no fields, so the tests can
// run alone or in any order. A slot ending in _data only fills the table for the slot of the same
// name, which QTest then runs once for each row.
class DeviceFormsTest : public QObject {
    Q_OBJECT

private slots:
    void serverFormShowsTheDeviceAndSaveRefusesWhatItCannotSend();
    void ubFormShowsTheStoredDevice();
    void aListFillAddsWhatIsNewAndRebuildsAListOfOtherContents();
    void ioSaveAsksThePasswordBeforeItChecksTheForm_data();
    void ioSaveAsksThePasswordBeforeItChecksTheForm();
    void aSentCommandHoldsSaveAndListForFiveSeconds();
    void ubSaveSendsNothingWithoutTheRightPassword();
    void passwordChangeNeedsAnIoDeviceAndASelection();
    void aFindDueWhileADeviceDialogIsOpenWaitsForIt_data();
    void aFindDueWhileADeviceDialogIsOpenWaitsForIt();
    void ub334FormShowsTheStoredDevice();
    void textsThatReorderOrHideShowTheirCharactersAsMarks();
};

// Five clicks on Save walk through the refusals: two with nothing changed, two with a malformed
// MAC, one with no row selected. The message texts are compared only once at the end, so a click
// added or removed here also changes that list and the list of clock waits.
void DeviceFormsTest::serverFormShowsTheDeviceAndSaveRefusesWhatItCannotSend() {
    WindowHarness harness;
    const auto window =
        OpenListing(harness, DeviceFamily::Server, {ServerReply(7, 1), ServerReply(8, 0xFF)});
    QVERIFY(window);
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    QCOMPARE(list->itemText(0, 6), QStringLiteral("1"));
    QCOMPARE(list->itemText(1, 6), QStringLiteral("-1")); // signed, as the device reports it

    list->selectRow(0);
    QCOMPARE(window->selectedItem(), 0);
    QCOMPARE(window->controlText(ids::kMacAddress), QStringLiteral("00:1A:2B:3C:4D:07"));
    QCOMPARE(window->controlText(ids::kName), QStringLiteral("relay-7"));
    QCOMPARE(AddressText(*window, ids::kIpAddress), QStringLiteral("10.0.0.7"));
    QCOMPARE(AddressText(*window, ids::kSubnetMask), QStringLiteral("255.255.0.0"));
    QCOMPARE(AddressText(*window, ids::kGateway), QStringLiteral("10.0.0.1"));
    QVERIFY(Checked(*window, ids::kDhcp));
    // Row 0 reported DHCP 1, so the address boxes are filled but locked.
    for (int id : ids::kWiredAddressing) {
        QVERIFY(!window->isControlEnabled(id));
    }
    QVERIFY(window->edit(ids::kMacAddress)->isReadOnly());

    // This row reported DHCP as -1, and the box stays unticked with the addresses open for
    // editing: the form does not take just any value other than zero as on.
    list->selectRow(1);
    QVERIFY(!Checked(*window, ids::kDhcp));
    for (int id : ids::kWiredAddressing) {
        QVERIFY(window->isControlEnabled(id));
    }
    QAbstractButton* save = window->button(ids::kSaveButton);
    save->click();
    // Only the name differs from what the form was filled with: nothing changed.
    window->setControlText(ids::kName, QStringLiteral("renamed"));
    save->click();
    // The new address gives Save something to send, which gets it past "nothing changed"; the next
    // two refusals then come from the MAC alone. The first MAC has 16 characters, the second has
    // the right 17 but a '-' where a ':' belongs.
    window->ipAddress(ids::kIpAddress)->setAddress({10, 0, 0, 99});
    window->setControlText(ids::kMacAddress, QStringLiteral("00:1A:2B:3C:4D:0"));
    save->click();
    window->setControlText(ids::kMacAddress, QStringLiteral("00:1A:2B:3C:4D-08"));
    save->click();
    // Deselecting the row (Ctrl+click) refills the form with it, edits gone; Save then has
    // no row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualRect(list->model()->index(1, 0)).center());
    // selectedItem() still answers 1 although no row is selected, because Ctrl+click takes away
    // the selection and leaves the current row. The form follows the current row; Save asks for a
    // selected one.
    QCOMPARE(window->selectedItem(), 1);
    QCOMPARE(window->controlText(ids::kMacAddress), QStringLiteral("00:1A:2B:3C:4D:08"));
    QCOMPARE(AddressText(*window, ids::kIpAddress), QStringLiteral("10.0.0.8"));
    save->click();

    const QString macFormat = ui::FromUtf8(resources::kMacFormatMessage);
    // One text for each click, in the order of the clicks. Because the whole list is compared, an
    // extra message box fails the test just as a missing one does.
    QCOMPARE(harness.messageBoxes.texts(),
             (QStringList{QStringLiteral("변경된 내용이 없습니다."),
                          QStringLiteral("변경된 내용이 없습니다."), macFormat, macFormat,
                          QStringLiteral("선택된 서버가 없습니다.")}));
    // Every click first gives the neighbour cache its moment; nothing was held for a refind.
    QCOMPARE(harness.clock.waits(), (std::vector<long>{30, 30, 30, 30, 30}));
    QVERIFY(!IsHeldForRefind(*window));
    // No password prompt was opened on the way to these refusals, unlike the save of the UB
    // families, which asks first and checks the form afterwards.
    QCOMPARE(harness.dialogRunner.dialogsRun(), 0);
}

void DeviceFormsTest::ubFormShowsTheStoredDevice() {
    Reply erased = With(DeviceFamily::UB, UbReply(1), {{"mode", 2}});
    // Only the first two bytes of each text are overwritten; the rest stays. "unit-1" becomes FF
    // FF followed by "it-1", and the form must still show an empty box, so it is the leading bytes
    // that mark the text as erased. The offset comes from the protocol's field table, not from a
    // number written here.
    for (std::string_view key : {"name", "relayAddress"}) {
        const auto* field =
            protocol::FindField(DeviceFamily::UB, protocol::Message::FindReply, key);
        erased[field->span.offset] = 0xFF; // an erased text
        erased[field->span.offset + 1] = 0xFF;
    }
    // The modes used elsewhere in these tests are 0 for client and 2 for server; 3 has no control
    // of its own on the form.
    const Reply unknownMode = With(DeviceFamily::UB, UbReply(2), {{"mode", 3}});
    WindowHarness harness;
    const auto window = OpenListing(harness, DeviceFamily::UB, {erased, unknownMode});
    QVERIFY(window);
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    // This has to be checked before the row is selected: showing the device in the form empties
    // the erased texts in the stored reply, and a list filled after that shows no name.
    QVERIFY(!list->itemText(0, 1).isEmpty()); // the list shows the name as stored

    list->selectRow(0);
    QCOMPARE(window->controlText(ids::kMacAddress), QStringLiteral("00:50:C2:00:00:01"));
    QCOMPARE(AddressText(*window, ids::kIpAddress), QStringLiteral("10.1.2.1"));
    QCOMPARE(AddressText(*window, ids::kSubnetMask), QStringLiteral("255.255.0.0"));
    QCOMPARE(AddressText(*window, ids::kGateway), QStringLiteral("10.1.0.1"));
    QVERIFY(!Checked(*window, ids::kDhcp));
    QCOMPARE(window->controlText(ids::kName), QString());
    QCOMPARE(window->controlText(ids::kRelayAddress), QString());
    QCOMPARE(window->controlText(ids::kRelayPort), QStringLiteral("5000"));
    QCOMPARE(window->controlText(ids::kRelayAddressLabel), QStringLiteral("서버주소"));
    QVERIFY(!Checked(*window, ids::kClientMode));
    QVERIFY(!Checked(*window, ids::kStandaloneMode));
    // Mode 2 in the stored reply ticks this control. The relay address keeps its box but is
    // locked, since its label now speaks of the server's address.
    QVERIFY(Checked(*window, ids::kServerMode));
    QVERIFY(!window->isControlEnabled(ids::kRelayAddress));
    // In server mode the UB form locks the port too, though the stored 5000 remains visible. The
    // UB Quin form, tested below, leaves the port open in the same mode.
    QVERIFY(!window->isControlEnabled(ids::kRelayPort));
    // The erased name is empty in the stored reply from now on.
    editor::FillDeviceList(*window, DeviceFamily::UB, window->engine().Table(DeviceFamily::UB));
    QCOMPARE(list->itemText(0, 1), QString());

    // A mode byte beyond the known three leaves the mode controls as they were.
    list->selectRow(1);
    QCOMPARE(window->controlText(ids::kName), QStringLiteral("unit-2"));
    QCOMPARE(window->controlText(ids::kRelayAddress), QStringLiteral("10.0.0.5"));
    // The tick, the label and the locked box are left over from row 0, whose mode is 2, so the
    // order of the two selections matters. The texts, in contrast, are already those of the new
    // row.
    QVERIFY(Checked(*window, ids::kServerMode));
    QCOMPARE(window->controlText(ids::kRelayAddressLabel), QStringLiteral("서버주소"));
    QVERIFY(!window->isControlEnabled(ids::kRelayAddress));
}

// A fill can either append to the rows already shown or rebuild the whole list. The two are told
// apart by counting the model's resets, since the visible rows could look the same either way.
void DeviceFormsTest::aListFillAddsWhatIsNewAndRebuildsAListOfOtherContents() {
    const DeviceFamily ub = DeviceFamily::UB;
    WindowHarness harness;
    const auto window = OpenListing(harness, ub, {UbReply(1), UbReply(2)});
    QVERIFY(window);
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    discovery::DeviceTable& table = window->engine().Table(ub);
    // The spy is attached after the window's first listing, so whatever that listing did to the
    // model is not counted.
    QSignalSpy rebuilt(list->model(), &QAbstractItemModel::modelReset);
    // Joins the first two columns, the running number and the name, so one comparison covers both
    // the numbering and the order of the rows.
    const auto names = [&] {
        QStringList shown;
        for (int row = 0; row < list->rowCount(); ++row) {
            shown << list->itemText(row, 0) + QLatin1Char(' ') + list->itemText(row, 1);
        }
        return shown;
    };

    QCOMPARE(table.Store(UbReply(3)), discovery::StoreOutcome::Stored);
    editor::FillDeviceList(*window, ub, table);
    QCOMPARE(names(), (QStringList{"1 unit-1", "2 unit-2", "3 unit-3"}));
    // The third device was appended: the rows for 1 and 2 were not rebuilt, which a reset would
    // have reported.
    QCOMPARE(rebuilt.count(), 0);

    // Rows of another table are made anew, and so are this table's once a find emptied it.
    discovery::DeviceTable other(ub);
    // The other table holds a single device, so a fill that only appended would leave the three
    // earlier rows standing in front of it.
    QCOMPARE(other.Store(UbReply(9)), discovery::StoreOutcome::Stored);
    editor::FillDeviceList(*window, ub, other);
    QCOMPARE(names(), QStringList{"1 unit-9"});
    editor::FillDeviceList(*window, ub, table);
    QCOMPARE(list->rowCount(), 3);
    table.Clear();
    // The table was emptied and now holds four devices while the list shows three. By count alone
    // this could pass for one device added, leaving units 1 to 3 above unit 8; the fill has to
    // notice that the contents are different ones.
    for (Byte last = 5; last <= 8; ++last) {
        QCOMPARE(table.Store(UbReply(last)), discovery::StoreOutcome::Stored);
    }
    editor::FillDeviceList(*window, ub, table);
    QCOMPARE(names(), (QStringList{"1 unit-5", "2 unit-6", "3 unit-7", "4 unit-8"}));
    // One reset for the other table, one for the return to the first table, and one for the refill
    // after Clear().
    QCOMPARE(rebuilt.count(), 3);
}

// Each row edits one or two boxes of an otherwise valid form and names the single message that
// Save must then show. Rows with an empty message mark input that passes the checks, so they guard
// against checks that are too strict.
void DeviceFormsTest::ioSaveAsksThePasswordBeforeItChecksTheForm_data() {
    QTest::addColumn<DeviceFamily>("family");
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("secondControl"); // 0: one box changed
    QTest::addColumn<QString>("secondText");
    // Empty: every check passes and the command is built; these windows are bound to no
    // adapter, so its send fails, and says so instead of holding for a device that never hears.
    QTest::addColumn<QString>("message");
    const auto row = [](const char* name, DeviceFamily family, int control, const QString& text,
                        const QString& message, int secondControl = 0,
                        const QString& secondText = {}) {
        // The values must be streamed in the order of the columns above, which is not the order of
        // the lambda's parameters: message is passed before the optional second box but is the
        // last column.
        QTest::newRow(name) << family << control << text << secondControl << secondText << message;
    };
    const DeviceFamily ub = DeviceFamily::UB;

    const QString name = QStringLiteral("Name을 입력하세요.");
    const QString noRelay = QStringLiteral("중계서버(감시대상) 주소를 입력하세요.");
    const QString badRelay = QStringLiteral("중계서버(감시대상) 주소 입력이 잘못되었습니다.");
    const QString longRelay = QStringLiteral("중계서버(감시대상) 주소는 24자 이내로 입력하세요.");
    const QString noPort = QStringLiteral("중계서버(감시대상) 포트를 입력하세요.");
    const QString badPort = QStringLiteral("중계서버(감시대상) 포트번호 입력이 잘못되었습니다.");
    const QString noMac = QStringLiteral("MAC 주소를 입력하세요.");
    // The name typed is the one already stored, so nothing differs, yet the save goes on to the
    // send. The server form would answer the same with "nothing changed".
    row("as shown", ub, ids::kName, "unit-1", {});
    row("host name relay", ub, ids::kRelayAddress, "relay-7.example", {});
    // Blanks around the number are accepted: " 6000 " goes through as a port, while the empty box
    // and "80abc" below are refused.
    row("port with blanks", ub, ids::kRelayPort, " 6000 ", {});
    row("empty name", ub, ids::kName, "", name);
    row("name beyond the code page", ub, ids::kName, "unit ก",
        QStringLiteral("Name에 장비의 문자 코드(CP949)로 보낼 수 없는 문자가 있습니다."));
    row("empty relay", ub, ids::kRelayAddress, "", noRelay);
    // Text made of numbers and dots is held to the rules of an IPv4 address and does not pass as a
    // host name. Here 300 is above 255, and in the next row "10.1.2" is one number short; both get
    // the same message.
    row("relay number above 255", ub, ids::kRelayAddress, "300.1.1.1", badRelay);
    row("relay of three numbers", ub, ids::kRelayAddress, "10.1.2", badRelay);
    // Cut to its field, a host name would name another server.
    row("relay host name of 24 characters", ub, ids::kRelayAddress, "relay-24.example.invalid", {});
    // This is the name of the row above with a dot at its end, 25 characters instead of 24, so the
    // pair fixes the limit exactly: 24 is still accepted and the first character beyond it is
    // refused.
    row("relay host name of 25 characters", ub, ids::kRelayAddress, "relay-25.example.invalid.",
        longRelay);
    row("empty port", ub, ids::kRelayPort, "", noPort);
    // The accepted range ends at 65535 and leaves out 0. A check made only after cutting the
    // number to 16 bits would miss the large ones: 65536 would become 0 and 70000 would become
    // 4464, a valid port nobody typed.
    for (const char* port : {"80abc", "-1", "70000", "65536", "0"}) {
        row((std::string("port ") + port).c_str(), ub, ids::kRelayPort, port, badPort);
    }
    row("empty MAC", ub, ids::kMacAddress, "", noMac);
    row("MAC of 16 characters", ub, ids::kMacAddress, "00:50:C2:00:00:0",
        QStringLiteral("MAC 주소는 xx:xx:xx:xx:xx:xx 형식의 17자리 문자입니다."));
    // Two wrong boxes: the first check in the form's order speaks.
    row("empty name and empty MAC", ub, ids::kMacAddress, "", name, ids::kName, "");
    row("bad relay and bad port", ub, ids::kRelayPort, "0", badRelay, ids::kRelayAddress,
        "300.1.1.1");
    // With the two rows before it, this one fixes the order relay, port, MAC, and name before MAC.
    // No row sets the name against the relay.
    row("empty port and empty MAC", ub, ids::kMacAddress, "", noPort, ids::kRelayPort, "");
    // The Wi-Fi families run the same save.
    const DeviceFamily quin = DeviceFamily::UBQuin;
    row("quin as shown", quin, ids::kName, "가", {});
    row("quin empty name", quin, ids::kName, "", name);
    row("quin port 70000", quin, ids::kRelayPort, "70000", badPort);
    row("quin relay host name of 30 characters", quin, ids::kRelayAddress,
        "relay-30.example.invalid.local", longRelay);
    // The SSID gets the same code page check as the name, with a message that names its own box.
    // The character is Thai, which CP949 cannot hold.
    row("ub3 AP SSID beyond the code page", DeviceFamily::UB3, ids::kApSsid, "ap ก",
        QStringLiteral("AP SSID에 장비의 문자 코드(CP949)로 보낼 수 없는 문자가 있습니다."));
}

// The right password is given each time, so what follows the prompt is decided by the form alone:
// either one refusal from a check or the failed send. In both cases the window must not be held
// for a refind.
void DeviceFormsTest::ioSaveAsksThePasswordBeforeItChecksTheForm() {
    QFETCH(DeviceFamily, family);
    QFETCH(int, control);
    QFETCH(QString, text);
    QFETCH(int, secondControl);
    QFETCH(QString, secondText);
    QFETCH(QString, message);
    WindowHarness harness;
    // UB has a reply layout of its own; UB3 and UB Quin share the Wi-Fi reply.
    const auto window =
        OpenListing(harness, family, {family == DeviceFamily::UB ? UbReply(1) : Ub334Reply(1)});
    QVERIFY(window);
    window->deviceList(ids::kDeviceList)->selectRow(0);
    window->setControlText(control, text);
    if (secondControl != 0) {
        window->setControlText(secondControl, secondText);
    }
    // Starts at -1 so that a prompt which never ran cannot be mistaken for one that ran before any
    // message box. The expected 0 proves the order: password first, form checks after.
    int messagesAtPrompt = -1;
    // The answer must be queued before the click, because the prompt runs inside the click handler
    // and click() returns only when the save is over.
    harness.AnswerPasswordPrompt({QStringLiteral("secret")}, &messagesAtPrompt);

    window->button(ids::kSaveButton)->click();

    QCOMPARE(harness.dialogRunner.dialogsRun(), 1);
    QCOMPARE(messagesAtPrompt, 0);
    const QString sendFailed = ui::FromUtf8(resources::kSendFailedMessage);
    QCOMPARE(harness.messageBoxes.texts(), QStringList{message.isEmpty() ? sendFailed : message});
    QVERIFY(!IsHeldForRefind(*window));
}

// What follows a command that went out, through the window's refind timer as the save hands it
// over: saving and the list wait 5 s for the device to take it.
void DeviceFormsTest::aSentCommandHoldsSaveAndListForFiveSeconds() {
    WindowHarness harness;
    const auto window = OpenListing(harness, DeviceFamily::UB, {UbReply(1)});
    QVERIFY(window);
    std::vector<std::chrono::milliseconds> armed;
    // The context is built by hand so that the step after a successful send can be tested without
    // a device. Its timer callback both notes the delay and arms the window's real timer: the note
    // gives the exact time, and the armed timer lets the window's held state be checked.
    const editor::WriteContext context{*window,
                                       window->engine(),
                                       harness.messageBoxes,
                                       harness.dialogRunner,
                                       [&](std::chrono::milliseconds delay) {
                                           armed.push_back(delay);
                                           window->ArmRefindTimer(delay);
                                       },
                                       std::nullopt};

    editor::HoldForRefind(context);

    // The list form checks two things at once: the delay is 5000 ms, and the timer was armed
    // exactly once.
    QCOMPARE(armed, std::vector<std::chrono::milliseconds>{5000ms});
    QVERIFY(IsHeldForRefind(*window));
    QVERIFY(harness.clock.waits().empty()); // a timer, not a wait on the window's thread
}

void DeviceFormsTest::ubSaveSendsNothingWithoutTheRightPassword() {
    WindowHarness harness;
    const auto window = OpenListing(harness, DeviceFamily::UB, {UbReply(1)});
    QVERIFY(window);
    window->deviceList(ids::kDeviceList)->selectRow(0);
    // Case counts, and so does a trailing blank; then the user gives up.
    harness.AnswerPasswordPrompt({QStringLiteral("Secret"), QStringLiteral("secret ")});
    // The second prompt is given no password at all. It closes without adding an error message, so
    // both errors expected below belong to the first prompt.
    harness.AnswerPasswordPrompt({});

    window->button(ids::kSaveButton)->click();
    window->button(ids::kSaveButton)->click();

    const QString wrong = QStringLiteral("Nimbrax Eluk™ 비밀번호 오류입니다.");
    QCOMPARE(harness.messageBoxes.texts(), (QStringList{wrong, wrong}));
    // Two clicks, two prompts: the second wrong password was typed into the prompt still open from
    // the first, not into a new one.
    QCOMPARE(harness.dialogRunner.dialogsRun(), 2);
    QVERIFY(!IsHeldForRefind(*window));
}

void DeviceFormsTest::passwordChangeNeedsAnIoDeviceAndASelection() {
    WindowHarness harness;
    const auto window = OpenListing(harness, DeviceFamily::UB, {UbReply(1)});
    QVERIFY(window);
    QAbstractButton* change = window->button(ids::kChangePasswordButton);
    change->click(); // no row selected
    window->deviceList(ids::kDeviceList)->selectRow(0);
    QString current;
    // The dialog is opened with the stored password of the selected device, which is read here
    // before the dialog is turned down. Queued only now, because the click without a selection
    // must be refused before any dialog opens.
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        current =
            QString::fromStdString(dynamic_cast<password::CChangepassDlg&>(dialog).m_strCurrent);
        dialog.reject();
    });
    change->click();
    QCOMPARE(current, QStringLiteral("secret"));
    QVERIFY(!IsHeldForRefind(*window));

    // The button is hidden for the server family; its handler still refuses.
    window->button(editor::ControlsOf(DeviceFamily::Server).radioId)->click();
    // Called directly, since a user of the server family has no button to click. The refusal
    // therefore has to be in the handler itself and not only in the hidden button.
    window->ChangeDevicePassword();

    QCOMPARE(harness.messageBoxes.texts(),
             (QStringList{QStringLiteral("선택된 서버가 없습니다."),
                          QStringLiteral("Nimbrax Eluk™ 장비를 선택하고 작업하세요.")}));
    // Only the click with a UB row selected got as far as a dialog; both refusals came before one.
    QCOMPARE(harness.dialogRunner.dialogsRun(), 1);
}

void DeviceFormsTest::aFindDueWhileADeviceDialogIsOpenWaitsForIt_data() {
    QTest::addColumn<bool>("passwordChange");
    QTest::newRow("password prompt of a save") << false;
    QTest::newRow("password change") << true;
}

// A find resets the form and empties the list. If it ran under an open dialog, the save would read
// an empty form and the selected device would be gone, so the find must be put off until the
// dialog is closed and must then still run.
void DeviceFormsTest::aFindDueWhileADeviceDialogIsOpenWaitsForIt() {
    QFETCH(bool, passwordChange);
    WindowHarness harness;
    const auto window = OpenListing(harness, DeviceFamily::UB, {UbReply(1)});
    QVERIFY(window);
    window->deviceList(ids::kDeviceList)->selectRow(0);
    window->setControlText(ids::kName, QStringLiteral("edited"));
    // The timer is looked up by its object name, so the name given in the window and the one here
    // must stay the same.
    const QTimer* refind = window->findChild<QTimer*>(QStringLiteral("RefindTimer"));
    QString nameWhileOpen;
    int rowsWhileOpen = -1;
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        // The refind timer fires while the dialog is open.
        window->ArmRefindTimer(0ms);
        // Waiting runs the event loop inside the dialog, which lets the timer go off; once it is
        // inactive, the due find has had its chance to run. The values read next show whether it
        // held back.
        QVERIFY(QTest::qWaitFor([&] { return !refind->isActive(); }));
        nameWhileOpen = window->controlText(ids::kName);
        rowsWhileOpen = window->deviceList(ids::kDeviceList)->rowCount();
        auto& templateDialog = static_cast<ui::TemplateDialog&>(dialog);
        if (passwordChange) {
            namespace change = resources::password_change_ids;
            // The same text goes into all three boxes: it matches the stored password, and the new
            // one agrees with its confirmation. That is enough for the change to reach the send,
            // which is where both routes of this test end.
            for (int id : {change::kCurrentBox, change::kNewBox, change::kConfirmBox}) {
                templateDialog.edit(id)->setText(QStringLiteral("secret"));
            }
            templateDialog.button(change::kApplyButton)->click();
        } else {
            namespace prompt = resources::password_prompt_ids;
            templateDialog.edit(prompt::kPasswordBox)->setText(QStringLiteral("secret"));
            templateDialog.button(prompt::kOkButton)->click();
        }
    });

    window->button(passwordChange ? ids::kChangePasswordButton : ids::kSaveButton)->click();

    // Still the typed name, not the empty box that a find leaves behind. These values were taken
    // while the dialog was open, because by now the find has run.
    QCOMPARE(nameWhileOpen, QStringLiteral("edited"));
    QCOMPARE(rowsWhileOpen, 1);
    // The save read the form as typed; nothing is bound here, so its send fails.
    QCOMPARE(harness.messageBoxes.texts(),
             QStringList{ui::FromUtf8(resources::kSendFailedMessage)});
    // Then the find that was due ran: the form is reset and the list emptied.
    QCOMPARE(window->controlText(ids::kName), QString());
    // The find was only postponed, not dropped: the one stored row is gone after the dialog has
    // closed.
    QCOMPARE(window->deviceList(ids::kDeviceList)->rowCount(), 0);
    QCOMPARE(harness.dialogRunner.dialogsRun(), 1);
}

// "abc", U+202E, "gpj.exe" would read "abcexe.jpg": the list and the form show the character.
void DeviceFormsTest::textsThatReorderOrHideShowTheirCharactersAsMarks() {
    // U+202E turns the reading direction of what follows it, and U+200B has no width, so neither
    // would be noticed in plain text.
    const Reply named =
        With(DeviceFamily::UB3, Ub334Reply(1), {{"name", "abc\u202egpj.exe\u200b"}});
    WindowHarness harness;
    const auto window = OpenListing(harness, DeviceFamily::UB3, {named});
    QVERIFY(window);
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    const QString marked = QStringLiteral("abc<U+202E>gpj.exe<U+200B>");
    // Read through the model's display data, which is what the view draws.
    QCOMPARE(list->model()->data(list->model()->index(0, 1)).toString(), marked);
    list->selectRow(0);
    QCOMPARE(window->controlText(ids::kName), marked);
}

// Three devices that differ in mode and Wi-Fi state are selected one after another in the same
// window. What a row leaves untouched stays from the row before, so the order of the selections is
// part of the test.
void DeviceFormsTest::ub334FormShowsTheStoredDevice() {
    const auto quin = DeviceFamily::UBQuin;
    // Authentication 4 and group 101 have no entry in their boxes, which must then show no choice
    // at all instead of a wrong one.
    const Reply serverMode =
        With(quin, Ub334Reply(1), {{"mode", 2}, {"staAuth", 4}, {"group", 101}});
    const Reply noWifi =
        With(quin, Ub334Reply(2),
             {{"mode", 3}, {"apAuth", 2}, {"staEnabled", 0}, {"wifiDhcp", 0}, {"wifiPresent", 0}});
    // Differs from the reply before it in that the station stays on (staEnabled 1 from the base
    // reply), which decides whether the Wi-Fi addresses can be edited. Wi-Fi itself is reported
    // absent in both.
    const Reply stationOnly = With(quin, Ub334Reply(3), {{"wifiDhcp", 0}, {"wifiPresent", 0}});
    WindowHarness harness;
    const auto window =
        OpenListing(harness, DeviceFamily::UBQuin, {serverMode, noWifi, stationOnly});
    QVERIFY(window);
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    // Returns the ids in the order of kWifiSetControls, so the expected lists have to be written
    // in that order too.
    const auto wifiEnabled = [&] {
        std::vector<int> enabled;
        for (int id : ids::kWifiSetControls) {
            if (window->isControlEnabled(id)) {
                enabled.push_back(id);
            }
        }
        return enabled;
    };
    // Every Wi-Fi setting except the IP address, netmask and gateway, which DHCP supplies.
    const std::vector<int> settingsOnly{ids::kApEnabled,  ids::kApSsid,      ids::kApAuth,
                                        ids::kApPassword, ids::kStaEnabled,  ids::kStaSsid,
                                        ids::kStaAuth,    ids::kStaPassword, ids::kWifiDhcp};

    list->selectRow(0);
    QCOMPARE(window->controlText(ids::kMacAddress), QStringLiteral("00:50:C2:00:00:01"));
    QCOMPARE(AddressText(*window, ids::kIpAddress), QStringLiteral("10.1.2.1"));
    QCOMPARE(AddressText(*window, ids::kSubnetMask), QStringLiteral("255.255.0.0"));
    QCOMPARE(AddressText(*window, ids::kGateway), QStringLiteral("10.1.0.1"));
    QVERIFY(!Checked(*window, ids::kDhcp));
    QCOMPARE(window->controlText(ids::kName), QStringLiteral("가"));
    QCOMPARE(window->controlText(ids::kRelayAddress), QStringLiteral("10.0.0.5"));
    QCOMPARE(window->controlText(ids::kRelayPort), QStringLiteral("5000"));
    QVERIFY(Checked(*window, ids::kServerMode));
    QVERIFY(!Checked(*window, ids::kClientMode));
    QCOMPARE(window->controlText(ids::kRelayAddressLabel), QStringLiteral("서버주소"));
    QVERIFY(!window->isControlEnabled(ids::kRelayAddress));
    QVERIFY(window->isControlEnabled(ids::kRelayPort));
    QVERIFY(!window->isControlShown(ids::kGroup));
    // The stored group is 101, so no entry is chosen. Row 1 below has group 7 and shows it,
    // although the box is hidden there as well.
    QCOMPARE(window->comboBox(ids::kGroup)->currentIndex(), -1);
    QCOMPARE(window->comboBox(ids::kApAuth)->currentText(), QStringLiteral("WPA2"));
    QCOMPARE(window->comboBox(ids::kStaAuth)->currentIndex(), -1);
    QVERIFY(Checked(*window, ids::kApEnabled));
    QVERIFY(Checked(*window, ids::kStaEnabled));
    QCOMPARE(window->controlText(ids::kApSsid), QStringLiteral("ap-1"));
    QCOMPARE(window->controlText(ids::kApPassword), QStringLiteral("ap-secret"));
    QCOMPARE(window->controlText(ids::kStaSsid), QStringLiteral("home"));
    QCOMPARE(window->controlText(ids::kStaPassword), QStringLiteral("sta-secret"));
    QCOMPARE(window->controlText(ids::kWifiMac), QStringLiteral("02:57:58:04:00:01"));
    QCOMPARE(AddressText(*window, ids::kWifiIp), QStringLiteral("192.168.4.1"));
    QCOMPARE(AddressText(*window, ids::kWifiSubnetMask), QStringLiteral("255.255.255.0"));
    QCOMPARE(AddressText(*window, ids::kWifiGateway), QStringLiteral("192.168.4.1"));
    // Station on with Wi-Fi DHCP: the box is ticked, the addresses are the network's.
    QVERIFY(Checked(*window, ids::kWifiDhcp));
    QCOMPARE(wifiEnabled(), settingsOnly);

    // Mode 3 keeps the mode controls; without Wi-Fi every Wi-Fi control is off, still filled.
    list->selectRow(1);
    QVERIFY(Checked(*window, ids::kServerMode));
    QCOMPARE(window->controlText(ids::kRelayAddressLabel), QStringLiteral("서버주소"));
    QVERIFY(!window->isControlEnabled(ids::kRelayAddress));
    QVERIFY(!window->isControlShown(ids::kGroup));
    QCOMPARE(wifiEnabled(), std::vector<int>{});
    QCOMPARE(window->controlText(ids::kApSsid), QStringLiteral("ap-2"));
    QCOMPARE(window->comboBox(ids::kApAuth)->currentText(), QStringLiteral("WEP"));
    QCOMPARE(window->comboBox(ids::kStaAuth)->currentText(), QStringLiteral("WPA"));
    QCOMPARE(window->comboBox(ids::kGroup)->currentText(), QStringLiteral("7"));
    QCOMPARE(window->controlText(ids::kWifiMac), QStringLiteral("02:57:58:04:00:02"));
    QCOMPARE(AddressText(*window, ids::kWifiIp), QStringLiteral("192.168.4.2"));
    QCOMPARE(AddressText(*window, ids::kWifiSubnetMask), QStringLiteral("255.255.255.0"));
    QCOMPARE(AddressText(*window, ids::kWifiGateway), QStringLiteral("192.168.4.1"));
    QVERIFY(!Checked(*window, ids::kWifiDhcp));
    QVERIFY(!Checked(*window, ids::kStaEnabled));

    // A station that is on brings its addressing back even without Wi-Fi.
    list->selectRow(2);
    // Wi-Fi DHCP is off in this reply, so the three addresses open together with the DHCP box; row
    // 0 had DHCP on and kept them locked. The access point and station settings stay off, as Wi-Fi
    // is absent.
    QCOMPARE(wifiEnabled(), (std::vector<int>{ids::kWifiIp, ids::kWifiSubnetMask, ids::kWifiGateway,
                                              ids::kWifiDhcp}));

    // Deselected, the row still fills the form; a notification about no row resets it.
    window->setControlText(ids::kApSsid, QStringLiteral("edited"));
    // clearSelection() leaves the current row in place, so the form is filled from row 2 again and
    // "edited" gives way to the stored "ap-3".
    list->clearSelection();
    QCOMPARE(window->controlText(ids::kApSsid), QStringLiteral("ap-3"));
    QCOMPARE(wifiEnabled(), (std::vector<int>{ids::kWifiIp, ids::kWifiSubnetMask, ids::kWifiGateway,
                                              ids::kWifiDhcp}));
    // Without a current row there is nothing to show: the form loses its texts and every Wi-Fi
    // control is switched off, including the addressing that row 2 had opened.
    list->selectionModel()->clearCurrentIndex();
    QCOMPARE(window->selectedItem(), -1);
    QCOMPARE(wifiEnabled(), std::vector<int>{});
    QCOMPARE(window->controlText(ids::kApSsid), QString());
    // The reset form chooses the entry "NONE", unlike an unknown stored value, which leaves the
    // box without a choice.
    QCOMPARE(window->comboBox(ids::kApAuth)->currentText(), QStringLiteral("NONE"));
}

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the moc output has to
// be included here, after the class, for its slots to be found.
NIMBRAX_OFFSCREEN_TEST_MAIN(DeviceFormsTest)
#include "device_forms_test.moc"
