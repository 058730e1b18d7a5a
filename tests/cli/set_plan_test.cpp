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
        ADD_FAILURE() << refusal->message;
        return {};
    }
    return std::get<std::vector<Byte>>(plan);
}

std::string RefusalOf(DeviceFamily family, const std::vector<Byte>& record,
                      const SetOptions& options) {
    const SetPlan plan = PlanSetCommand(family, record, options);
    const auto* refusal = std::get_if<Refusal>(&plan);
    return refusal ? refusal->message : "";
}

TEST(SetPlan, ServerCommandKeepsWhatIsNotGiven) {
    SetOptions options;
    options.ip = Ipv4Address{10, 0, 0, 99};
    const auto command = Planned(DeviceFamily::Server, ServerReply(7), options);
    const auto expected = BuildServerSetCommand('S', {2, 0, 0, 0, 0, 7}, {10, 0, 0, 99},
                                                {10, 0, 0, 1}, {255, 255, 255, 0}, "020000000007");
    EXPECT_EQ(ToHex(command), ToHex(expected));
}

TEST(SetPlan, DhcpOnIsSentNextToTheGivenAddresses) {
    SetOptions options;
    options.dhcp = true;
    options.ip = Ipv4Address{0, 0, 0, 0};
    const auto command = Planned(DeviceFamily::Server, ServerReply(7), options);
    EXPECT_EQ(command[1], 'D');
    EXPECT_EQ(ToHex(std::span(command).subspan(8, 4)), "00000000");
}

TEST(SetPlan, Ub334CommandMergesOptionsOverTheReport) {
    SetOptions options;
    options.name = "새 이름";
    options.port = " 8080 ";
    options.group = 9;
    options.staSsid = "office";
    const auto record = Ub334Reply(5);
    const auto command = Planned(DeviceFamily::UBQuin, record, options);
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
    s.wifi.apAuth = 0;
    s.wifi.apSsid = "ap-net";
    s.wifi.apPassword = "ap-secret";
    s.wifi.staSsid = "office";
    EXPECT_EQ(ToHex(command), ToHex(*BuildUb334SetCommand(DeviceFamily::UBQuin, s).packet));
    EXPECT_EQ(command[ub334_layout::kStaAuth], 0xFF) << "an out-of-range auth is no selection";
}

TEST(SetPlan, InputRulesRefuseBeforeAnythingIsBuilt) {
    const struct {
        const char* what;
        void (*set)(SetOptions&);
        DeviceFamily family;
        const char* message;
    } cases[] = {
        {"port with letters", [](SetOptions& o) { o.port = "80abc"; }, DeviceFamily::UB3,
         "port '80abc'"},
        {"port out of range", [](SetOptions& o) { o.port = "70000"; }, DeviceFamily::UB3,
         "port '70000'"},
        {"relay with 300", [](SetOptions& o) { o.relayAddress = "300.1.1.1"; }, DeviceFamily::UB3,
         "relay address"},
        {"empty name", [](SetOptions& o) { o.name = ""; }, DeviceFamily::UB3, "name is empty"},
        {"unencodable ssid", [](SetOptions& o) { o.apSsid = "☕"; }, DeviceFamily::UB3, "AP SSID"},
        {"group on UB3", [](SetOptions& o) { o.group = 3; }, DeviceFamily::UB3, "only UB Quin"},
        {"name on server", [](SetOptions& o) { o.name.emplace("x"); }, DeviceFamily::Server,
         "server family"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetOptions options;
        c.set(options);
        const auto record = c.family == DeviceFamily::Server ? ServerReply(1) : Ub334Reply(1);
        const std::string refusal = RefusalOf(c.family, record, options);
        EXPECT_NE(refusal.find(c.message), std::string::npos) << refusal;
    }
}

TEST(SetPlan, UnappliedSettingsNameWhatTheDeviceDidNotTake) {
    SetOptions options;
    options.name = "new";
    options.port = "8080";
    options.apPassword = "hidden-value";
    const auto record = Ub334Reply(5);
    const auto command = Planned(DeviceFamily::UB3, record, options);
    EXPECT_EQ(
        UnappliedSettings(DeviceFamily::UB3, command, record, options),
        (std::vector<std::string>{"name: sent 'new', device reports '문'", "AP password: not taken",
                                  "port: sent 8080, device reports 5000"}));
    // The command as a reply would show it: the port high byte first.
    const auto taken =
        vectors::WithFields(command, DeviceFamily::UB3, Message::FindReply, {{"relayPort", 8080}});
    EXPECT_TRUE(UnappliedSettings(DeviceFamily::UB3, command, taken, options).empty());
}

} // namespace
} // namespace nimbrax::cli
