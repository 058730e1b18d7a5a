/*
 * Tests the path from options given on the command line and a device's last report to one set
 * command, or to a refusal that names what is wrong. CheckSetOptions judges the options with no
 * record at hand, PlanSetCommand merges them over the record and yields a packet or a Refusal, and
 * UnappliedFields compares a later report with AskedFields. Planned and RefusalOf unwrap the two
 * outcomes of a plan. Each test builds its own options and records, so none depends on the order
 * they run in.
 */
#include "cli/exit_codes.h"
#include "cli/set_plan.h"
#include "cli_fixtures.h"
#include "support/hex.h"

#include <gtest/gtest.h>

namespace nimbrax::cli {
namespace {

using namespace testing;
using nimbrax::testing::ToHex;

std::vector<Byte> Planned(DeviceFamily family, const std::vector<Byte>& record,
                          const SetOptions& options) {
    const SetPlan plan = PlanSetCommand(family, record, options);
    if (const auto* refusal = std::get_if<Refusal>(&plan)) {
        // ADD_FAILURE marks the test failed and lets it run on; the ASSERT macros that would stop
        // it cannot be used in a function that returns a value.
        ADD_FAILURE() << refusal->message;
        return {};
    }
    return std::get<std::vector<Byte>>(plan);
}

// The empty text means a command was planned, which is how a table row says that it expects no
// refusal.
std::string RefusalOf(DeviceFamily family, const std::vector<Byte>& record,
                      const SetOptions& options) {
    const SetPlan plan = PlanSetCommand(family, record, options);
    const auto* refusal = std::get_if<Refusal>(&plan);
    return refusal ? refusal->message : "";
}

// Repeats bytes, not characters: a three-byte UTF-8 character taken 24 times gives 72 bytes. Zero
// or fewer times gives an empty text.
std::string Repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Puts raw bytes into a field, past any encoder, to get reports that text could not express. The
// whole field is zeroed first, so a shorter value is followed by NULs. The bytes must not
// outnumber field.size: the copy has no bound of its own and would run into what follows.
void Overwrite(std::vector<Byte>& record, FieldSpan field, const std::vector<Byte>& bytes) {
    std::fill_n(record.begin() + static_cast<long>(field.offset), field.size, Byte{0});
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<long>(field.offset));
}

TEST(SetPlan, ServerCommandKeepsWhatIsNotGiven) {
    SetOptions options;
    options.give("ip", "10.0.0.99");
    const auto command = Planned(DeviceFamily::Server, ServerReply(7), options);
    const auto expected = BuildServerSetCommand('S', {2, 0, 0, 0, 0, 7}, {10, 0, 0, 99},
                                                {10, 0, 0, 1}, {255, 255, 255, 0}, "020000000007");
    EXPECT_EQ(ToHex(command), ToHex(expected));
}

// The expected packet is built from settings filled in by hand, so the merge is checked against
// the encoder and not against itself. Four options replace reported values; all else, such as the
// relay address and both passwords, has to come out as the report holds it.
TEST(SetPlan, Ub334CommandMergesOptionsOverTheReport) {
    SetOptions options;
    options.give("name", "새 이름");
    options.give("port", "8080");
    options.give("group", "9");
    options.give("sta-ssid", "office");
    const auto record = Ub334Reply(5);
    const auto command = Planned(DeviceFamily::UBQuin, record, options);
    // Ub334Record is built from a fixed-size array, so the record must not be longer than that
    // array or the copy would write past its end.
    Ub334Record::Bytes bytes{};
    std::copy(record.begin(), record.end(), bytes.begin());
    const Ub334Record reported(bytes);
    Ub334Settings s;
    s.mac = s.newMac = reported.mac();
    s.ip = reported.ip();
    s.netmask = reported.netmask();
    s.relayAddress = "relay.example";
    s.relayPort = 8080;
    s.name = "새 이름";
    s.password = "secret";
    s.group = 9;
    // The AP auth is set, but staAuth keeps its default: the report's value there is out of range,
    // and the default must encode as the 0xFF checked in the last line.
    s.wifi.apAuth = 0;
    s.wifi.apSsid = "ap-net";
    s.wifi.apPassword = "ap-secret";
    s.wifi.staSsid = "office";
    EXPECT_EQ(ToHex(command), ToHex(*BuildUb334SetCommand(DeviceFamily::UBQuin, s).packet));
    EXPECT_EQ(command[ub334_layout::kStaAuth], 0xFF) << "an out-of-range auth is no selection";
}

// A field nobody gave goes back as the device's bytes: a name that is no UTF-8, an erased SSID
// and a Wi-Fi password with no NUL are not decoded and encoded again on the way.
TEST(SetPlan, TextsNotGivenGoBackByteForByte) {
    auto record = Ub334Reply(5);
    // 0xC3 opens a two-byte UTF-8 sequence that 0x28 does not continue, and 0xFF occurs in no
    // UTF-8 text, so decoding this name could not preserve its bytes.
    const std::vector<Byte> name = {'l', 'a', 'b', 0xC3, 0x28, 0xFF};
    const std::vector<Byte> erased(16, 0xFF);
    // Sixteen characters leave no room for a NUL. Given as an option this length would be refused,
    // the limit there being 15; as reported bytes it has to pass.
    const std::vector<Byte> full = {'1', '2', '3', '4', '5', '6', '7', '8',
                                    '9', '0', '1', '2', '3', '4', '5', '6'};
    Overwrite(record, ub_layout::kName, name);
    Overwrite(record, ub334_layout::kApSsid, erased);
    Overwrite(record, ub334_layout::kStaPassword, full);
    SetOptions options;
    options.give("port", "6000");
    const auto command = Planned(DeviceFamily::UB3, record, options);
    // Planned returns an empty vector on a refusal, and indexing that below would read past its
    // end.
    ASSERT_FALSE(command.empty());
    for (const FieldSpan field :
         {ub_layout::kName, ub_layout::kRelayAddress, ub334_layout::kApSsid,
          ub334_layout::kApPassword, ub334_layout::kStaSsid, ub334_layout::kStaPassword}) {
        SCOPED_TRACE(field.offset);
        EXPECT_EQ(ToHex(FieldBytes(command, field)), ToHex(FieldBytes(record, field)));
    }
    // 6000 is 0x1770, so 0x70 is its low byte.
    EXPECT_EQ(command[ub_layout::kRelayPort.offset], 0x70) << "6000 low byte first";
}

// Checked before the network is touched: options the family or the other options rule out
// (exit 2), and values that do not fit their field exactly (exit 5), each named with its limit.
TEST(SetPlan, OptionsThatCannotBeSentAreNamedWithTheirLimit) {
    // Each row fills the options through a lambda without captures, which converts to the plain
    // function pointer. The message is only a part that must occur in the real one, so a row can
    // state the start of it or just the limit.
    const struct {
        const char* what;
        void (*set)(SetOptions&);
        DeviceFamily family;
        int exitCode;
        const char* message;
    } cases[] = {
        {"group on UB3", [](SetOptions& o) { o.give("group", "3"); }, DeviceFamily::UB3, kExitUsage,
         "--group: only UB Quin"},
        {"name on server", [](SetOptions& o) { o.give("name", "x"); }, DeviceFamily::Server,
         kExitUsage, "--name: the server family"},
        {"Wi-Fi on UB", [](SetOptions& o) { o.give("ap-ssid", "x"); }, DeviceFamily::UB, kExitUsage,
         "--ap-ssid: UB devices"},
        {"address beside DHCP on",
         [](SetOptions& o) {
             // Both options are given, so the conflict shows without a record. Where DHCP is on
             // only in the report, it is PlanSetCommand that refuses, as a later test checks.
             o.give("dhcp", "on");
             o.give("gateway", "10.0.0.1");
         },
         DeviceFamily::UB, kExitUsage, "--gateway: the device would not use it with --dhcp on"},
        {"Wi-Fi address beside Wi-Fi DHCP on",
         [](SetOptions& o) {
             // The Wi-Fi addresses depend on a flag of their own, wifi-dhcp, and not on dhcp.
             o.give("wifi-dhcp", "on");
             o.give("wifi-ip", "10.0.0.9");
         },
         DeviceFamily::UBQuin, kExitUsage, "--wifi-ip: the device would not use it"},
        {"relay host name of 25", [](SetOptions& o) { o.give("relay", std::string(25, 'r')); },
         DeviceFamily::UB, kExitRefused,
         "--relay: the relay address has 25 characters; the "
         "device takes at most 24"},
        {"name of 25", [](SetOptions& o) { o.give("name", std::string(25, 'n')); },
         DeviceFamily::UB3, kExitRefused,
         "--name: the name has 25 characters; the device takes at most 24"},
        {"SSID of 16", [](SetOptions& o) { o.give("sta-ssid", std::string(16, 's')); },
         DeviceFamily::UBQuin, kExitRefused, "--sta-ssid: the STA SSID has 16 characters"},
        {"AP password of 16", [](SetOptions& o) { o.give("ap-password", std::string(16, 'p')); },
         DeviceFamily::UB3, kExitRefused, "--ap-password: the AP password has 16 characters"},
        {"STA password of 16", [](SetOptions& o) { o.give("sta-password", std::string(16, 'p')); },
         DeviceFamily::UB3, kExitRefused, "the device takes at most 15"},
        // 24 characters, but three bytes each in UTF-8.
        {"UB3 name of 72 bytes", [](SetOptions& o) { o.give("name", Repeat("가", 24)); },
         DeviceFamily::UB3, kExitRefused,
         "--name: the name needs 72 bytes; its field holds at "
         "most 27"},
        {"unencodable SSID", [](SetOptions& o) { o.give("ap-ssid", "☕"); }, DeviceFamily::UB3,
         kExitRefused, "--ap-ssid: the AP SSID holds a character the device code page cannot"},
        {"name that is no UTF-8", [](SetOptions& o) { o.give("name", "a\xC3("); },
         DeviceFamily::UB3, kExitRefused, "--name: the name holds a character"},
        // A device reads any flag but 1 as off: 2 would switch it off.
        {"flag 2", [](SetOptions& o) { o.give("ap", "2"); }, DeviceFamily::UB3, kExitRefused,
         "--ap: the AP mode 2 is not 0 or 1"},
        {"flag -1", [](SetOptions& o) { o.give("dhcp", "-1"); }, DeviceFamily::Server, kExitRefused,
         "--dhcp: the dhcp -1 is not 0 or 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetOptions options;
        c.set(options);
        const auto problem = CheckSetOptions(c.family, options);
        // Ends the whole test at the first row that is not refused, as the lines below dereference
        // the optional.
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->exitCode, c.exitCode);
        EXPECT_NE(problem->message.find(c.message), std::string::npos) << problem->message;
    }
}

TEST(SetPlan, ValuesThatFitExactlyPass) {
    SetOptions options;
    options.give("name", "가나다라마바사아자"); // 9 characters, 27 bytes: the field and its NUL
    options.give("relay", std::string(24, 'r'));
    options.give("ap-ssid", std::string(15, 's'));
    options.give("sta-password", std::string(15, 'p'));
    // An ip beside --dhcp on would be refused as unused; off makes the pair valid.
    options.give("dhcp", "off");
    options.give("ip", "10.0.0.9");
    EXPECT_FALSE(CheckSetOptions(DeviceFamily::UBQuin, options).has_value());
    SetOptions ubName;
    ubName.give("name", std::string(24, 'n'));
    EXPECT_FALSE(CheckSetOptions(DeviceFamily::UB, ubName).has_value());
    // Giving an option again replaces its value. These 14 characters are well under the limit of
    // 24, so only the byte count can refuse them: 14 × 2 = 28 against 27. UB Quin above takes
    // three bytes for each such character, so nine already fill the field.
    ubName.give("name", "가나다라마바사아자차카타파하"); // 14 characters: 28 bytes in CP949
    const auto problem = CheckSetOptions(DeviceFamily::UB, ubName);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->message.find("needs 28 bytes; its field holds at most 27"),
              std::string::npos)
        << problem->message;
}

// What the device reports can leave the command incomplete, or make a given option unused.
TEST(SetPlan, ReportsThatLeaveTheCommandIncompleteAreRefused) {
    // Two 0xFF bytes at the start make the name count as erased. The name with 0xFF further in,
    // used in an earlier test, is sent back as it is.
    auto erasedName = Ub334Reply(1);
    erasedName[ub_layout::kName.offset] = 0xFF;
    erasedName[ub_layout::kName.offset + 1] = 0xFF;
    const auto badRelay = vectors::WithFields(Ub334Reply(1), DeviceFamily::UB3, Message::FindReply,
                                              {{"relayAddress", "10.1.2"}});
    const auto portZero = vectors::WithFields(Ub334Reply(1), DeviceFamily::UB3, Message::FindReply,
                                              {{"relayPort", 0}});
    const auto dhcpOn =
        vectors::WithFields(Ub334Reply(1), DeviceFamily::UB3, Message::FindReply, {{"dhcp", 1}});
    const auto wifiDhcpOn = vectors::WithFields(Ub334Reply(1), DeviceFamily::UB3,
                                                Message::FindReply, {{"wifiDhcp", 1}});
    // With no option given, the name, relay address and port must all come from the report, so one
    // bad value there is enough for a refusal.
    SetOptions nothing;
    SetOptions ip;
    ip.give("ip", "10.0.0.9");
    SetOptions wifiGateway;
    wifiGateway.give("wifi-gateway", "10.0.0.1");
    // Copied from ip, so --dhcp off is the one difference that turns the refusal into a plan.
    SetOptions ipStatic = ip;
    ipStatic.give("dhcp", "off");
    const struct {
        const char* what;
        const std::vector<Byte>& record;
        const SetOptions& options;
        const char* message; // empty: planned
    } cases[] = {
        {"erased name", erasedName, nothing, "the device reports no name: give --name"},
        {"relay that is no address", badRelay, nothing, "relay address '10.1.2'"},
        {"port 0", portZero, nothing, "the device reports port 0: give --port"},
        {"ip under DHCP", dhcpOn, ip, "--ip would not be used: give --dhcp off"},
        {"Wi-Fi gateway under Wi-Fi DHCP", wifiDhcpOn, wifiGateway,
         "--wifi-gateway would not be used: give --wifi-dhcp off"},
        {"ip with DHCP turned off", dhcpOn, ipStatic, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(RefusalOf(DeviceFamily::UB3, c.record, c.options).find(c.message),
                  std::string::npos)
            << RefusalOf(DeviceFamily::UB3, c.record, c.options);
        // Searching for an empty text succeeds in any message, so the check above proves nothing
        // for such a row; this one asks for no refusal at all.
        if (*c.message == '\0') {
            EXPECT_EQ(RefusalOf(DeviceFamily::UB3, c.record, c.options), "");
        }
    }
}

// The addressing the command would leave the device with is judged whole, beside this PC's
// networks: what was given is named by its option, what was not by the option that would mend it.
TEST(SetPlan, AddressingNoDeviceMayHaveIsRefused) {
    // Given to the plan explicitly, so that the results do not depend on the networks of the
    // machine running the test.
    const std::vector<LocalNetwork> pc{{{10, 77, 0, 1}, {255, 255, 255, 0}}};
    const auto server = ServerReply(5);    // 10.0.0.5/24 behind 10.0.0.1
    const auto leased = ServerReply(6, 1); // under DHCP
    // The zero address is allowed while DHCP is on; turning DHCP off leaves the device with no
    // address to keep.
    auto unleased =
        vectors::WithFields(leased, DeviceFamily::Server, Message::FindReply, {{"ip", "0.0.0.0"}});
    const struct {
        const char* what;
        const std::vector<Byte>& record;
        std::vector<std::pair<const char*, const char*>> options;
        const char* message; // empty: planned
    } cases[] = {
        {"multicast",
         server,
         {{"ip", "224.0.0.1"}},
         "--ip: the ip 224.0.0.1 is a multicast address"},
        {"a /31",
         server,
         {{"netmask", "255.255.255.254"}},
         "--netmask: the netmask 255.255.255.254 is a /31 netmask; a device takes /1 to /30"},
        {"the network's broadcast",
         server,
         {{"ip", "10.0.0.255"}},
         "--ip: the ip 10.0.0.255 is the broadcast address of its network 10.0.0.0/24"},
        {"this PC's LAN's broadcast",
         server,
         {{"ip", "10.77.0.255"}, {"netmask", "255.0.0.0"}},
         "--ip: the ip 10.77.0.255 is the broadcast address of this PC's network 10.77.0.0/24"},
        {"a gateway left behind",
         server,
         {{"ip", "10.0.1.5"}},
         "the gateway 10.0.0.1 is outside the device's network 10.0.1.0/24: give --gateway"},
        {"the gateway moved along", server, {{"ip", "10.0.1.5"}, {"gateway", "10.0.1.1"}}, ""},
        {"DHCP off without an address",
         unleased,
         {{"dhcp", "off"}},
         "the ip 0.0.0.0 is an address only while DHCP is on: give --ip"},
        {"DHCP off keeping the lease", leased, {{"dhcp", "off"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetOptions options;
        for (const auto& [option, text] : c.options) {
            // An option that is not taken stops the test here; otherwise the plan would be judged
            // without it.
            ASSERT_EQ(options.give(option, text), std::nullopt);
        }
        const SetPlan plan = PlanSetCommand(DeviceFamily::Server, c.record, options, pc);
        const auto* refusal = std::get_if<Refusal>(&plan);
        EXPECT_EQ(refusal ? refusal->message : "", c.message);
    }
}

// The device's report is compared with what the user asked, not with what was sent: a name
// cut on its way would not pass for the one asked.
TEST(SetPlan, UnappliedFieldsCompareTheReportWithWhatWasAsked) {
    SetOptions options;
    options.give("name", std::string(26, 'n'));
    options.give("port", "8080");
    options.give("ap-password", "hidden-value");
    options.give("ap", "on");
    const auto record = Ub334Reply(5);
    const auto cut = vectors::WithFields(record, DeviceFamily::UB3, Message::FindReply,
                                         {{"name", std::string(24, 'n')},
                                          {"relayPort", 8080},
                                          {"apPassword", "hidden-value"},
                                          {"apEnabled", 1}});
    EXPECT_EQ(UnappliedFields(DeviceFamily::UB3, AskedFields(options), cut),
              (std::vector<std::string>{"name: asked '" + std::string(26, 'n') +
                                        "', device reports '" + std::string(24, 'n') + "'"}));
    // Against the unchanged report all four fields differ. The password's line shows neither the
    // asked nor the reported value, and --ap on is compared as the number 1.
    EXPECT_EQ(
        UnappliedFields(DeviceFamily::UB3, AskedFields(options), record),
        (std::vector<std::string>{"name: asked '" + std::string(26, 'n') + "', device reports '문'",
                                  "port: asked 8080, device reports 5000",
                                  "AP mode: asked 1, device reports 0", "AP password: not taken"}));
    options.give("name", std::string(24, 'n'));
    EXPECT_TRUE(UnappliedFields(DeviceFamily::UB3, AskedFields(options), cut).empty());
}

// The reported name would clear the screen, ring the bell and start a new line if printed as it
// is. The difference must spell these bytes as visible escapes.
TEST(SetPlan, DeviceTextInADifferenceCannotReachTheTerminalRaw) {
    SetOptions options;
    options.give("name", "lab");
    const auto hostile = vectors::WithFields(Ub334Reply(5), DeviceFamily::UB3, Message::FindReply,
                                             {{"name", "\x1b[2J\x07\n"}});
    EXPECT_EQ(UnappliedFields(DeviceFamily::UB3, AskedFields(options), hostile),
              (std::vector<std::string>{"name: asked 'lab', device reports '\\x1b[2J\\x07\\n'"}));
}

// The command carries DHCP as the letter 'D' while the report carries a number, so the asked value
// is compared as 1 or 0. The second argument of ServerReply is that reported flag.
TEST(SetPlan, ServerDhcpIsComparedAsTheFlagTheDeviceReports) {
    SetOptions options;
    options.give("dhcp", "on");
    const auto command = Planned(DeviceFamily::Server, ServerReply(7), options);
    EXPECT_EQ(command[1], 'D');
    EXPECT_EQ(UnappliedFields(DeviceFamily::Server, AskedFields(options), ServerReply(7, 0)),
              (std::vector<std::string>{"dhcp: asked 1, device reports 0"}));
    EXPECT_TRUE(
        UnappliedFields(DeviceFamily::Server, AskedFields(options), ServerReply(7, 1)).empty());
}

} // namespace
} // namespace nimbrax::cli
