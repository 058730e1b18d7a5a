// nimbrax-cli on a LAN that does not play along: devices that do not apply what they
// acknowledge, a host forging replies, finds that cannot leave, device texts that would drive
// the terminal.
#include "cli/exit_codes.h"
#include "cli_lan_fixture.h"
#include "protocol/display_format.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace nimbrax::testing {
namespace {

using namespace protocol;
using namespace cli;

struct WriteCase {
    DeviceFamily family;
    std::size_t index;
    std::vector<std::string> command; // set or passwd and its options, but the search's
    std::string unapplied;            // what the report of a device that did not apply shows
};

// A command of every kind for every family: the settings, and an I/O device's password.
std::vector<WriteCase> WriteCases() {
    return {
        {DeviceFamily::Server, 1, {"set", "--ip", "10.77.0.50"}, "ip: asked 10.77.0.50"},
        {DeviceFamily::UB,
         1,
         {"set", "--password", "pw-1", "--name", "현관 센서", "--port", "6001"},
         "name: asked '현관 센서', device reports 'sim-ub-1'"},
        {DeviceFamily::UB, 0, {"passwd", "--old", "pw-0", "--new", "new-0"}, "password: not taken"},
        {DeviceFamily::UB3,
         1,
         {"set", "--password", "pw-1", "--sta-ssid", "office", "--sta-password", "wifi-pw"},
         "STA SSID: asked 'office', device reports ''"},
        {DeviceFamily::UBQuin,
         1,
         {"set", "--password", "pw-1", "--group", "42"},
         "group: asked 42, device reports 1"},
        {DeviceFamily::UBQuin, 0, {"passwd", "--old", "pw-0", "--new", "새암호"}, "password"},
    };
}

class CliHostileLanTest : public CliLanTest {
protected:
    CommandResult Write(const WriteCase& c) {
        std::vector<std::string> arguments = c.command;
        arguments.insert(arguments.begin() + 1,
                         {"--family", std::string(Traits(c.family).key), "--adapter", m_bed.toolIf1,
                          "--mac", Mac(c.family, c.index), "--wait", "500"});
        return Cli(arguments);
    }
};

// The difference check is what stands between a device that ignored the change and "done".
TEST_F(CliHostileLanTest, ADeviceThatDoesNotApplyTheChangeIsNotVerified) {
    const auto& devsim = Devices("server,ub,ub3,quin", 2, {"--ack-only"});
    std::size_t sent = 0;
    for (const WriteCase& c : WriteCases()) {
        SCOPED_TRACE(c.command[0] + " " + std::string(Traits(c.family).key));
        const auto result = Write(c);
        EXPECT_EQ(result.exitCode, kExitNotVerified) << result.out << result.err;
        EXPECT_NE(result.err.find("not verified:\n  " + c.unapplied), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out.find("verified:"), std::string::npos) << result.out;
        EXPECT_EQ(SetsHeard(devsim).size(), ++sent) << "the command itself was sent";
    }
}

// A device that takes the command and then does not come back (its restart failed, it moved
// out of reach) verifies nothing: that is no success either.
TEST_F(CliHostileLanTest, ADeviceThatGoesQuietAfterTheCommandIsNotVerified) {
    const auto& devsim = Devices("server,ub,quin", 2, {"--quiet-after-command"});
    const std::vector<WriteCase> cases = {WriteCases()[0], WriteCases()[1], WriteCases()[5]};
    std::size_t sent = 0;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.command[0] + " " + std::string(Traits(c.family).key));
        const auto result = Write(c);
        EXPECT_EQ(result.exitCode, kExitNotVerified) << result.out << result.err;
        EXPECT_NE(result.err.find("not verified: the device did not answer afterwards"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.out.find("verified:"), std::string::npos) << result.out;
        EXPECT_EQ(SetsHeard(devsim).size(), ++sent) << "the command itself was sent";
    }
}

// The protocol has no authentication: a host that saw the command can answer the next find
// as the device, claiming the new settings. Two different answers for one MAC are no success.
TEST_F(CliHostileLanTest, AForgedReplyAfterTheCommandIsNoSuccess) {
    const std::string forgerIp = "10.77.0.3";
    Shell("ip -n " + m_bed.lan1Ns + " addr add " + forgerIp + "/24 dev " + m_bed.deviceIf1);
    // The device answers a little later, so the forged reply is the first for its MAC.
    const auto& device = Devices("server,ub,ub3,quin", 2, {"--ack-only", "--delay", "100"});
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1,
                {"--family", "server,ub,ub3,quin", "--forge", "--source", forgerIp});
    std::size_t sent = 0;
    for (const WriteCase& c : WriteCases()) {
        const std::string key(Traits(c.family).key);
        SCOPED_TRACE(c.command[0] + " " + key);
        const std::string several = "more than one host answers for " + Mac(c.family, c.index);
        const auto first = Write(c);
        EXPECT_EQ(first.exitCode, kExitNotVerified) << first.out << first.err;
        EXPECT_NE(first.err.find("not verified: " + several), std::string::npos) << first.err;
        EXPECT_EQ(SetsHeard(device).size(), ++sent);

        const auto find =
            Cli({"find", "--family", key, "--adapter", m_bed.toolIf1, "--json", "--wait", "500"});
        ASSERT_EQ(find.exitCode, kExitOk) << find.err;
        std::map<std::string, bool> marked;
        for (const auto& listed : nlohmann::json::parse(find.out)) {
            marked[listed["mac"]] = listed["macConflict"];
        }
        EXPECT_TRUE(marked[Mac(c.family, c.index)]);
        EXPECT_NE(find.err.find("warning: " + several), std::string::npos) << find.err;

        // Whose settings would go back unchanged is unknown now: nothing is sent.
        const auto again = Write(c);
        EXPECT_EQ(again.exitCode, kExitRefused) << again.err;
        EXPECT_NE(again.err.find(several), std::string::npos) << again.err;
        EXPECT_NE(again.err.find("nothing was sent"), std::string::npos) << again.err;
        EXPECT_EQ(SetsHeard(device).size(), sent);
    }
}

// A find whose broadcast cannot leave the PC heard nothing: that is an error with its reason,
// never "no devices answered", and `set` does not say the device did not answer.
TEST_F(CliHostileLanTest, AFindThatCannotLeaveIsAnError) {
    const auto& devsim = Devices("ub", 2);
    const struct {
        const char* what;
        std::string block;
        std::string unblock;
        const char* reason;
    } cases[] = {
        {"adapter down", "ip link set " + m_bed.toolIf1 + " down",
         "ip link set " + m_bed.toolIf1 + " up", "Network is unreachable (errno 101)"},
        {"firewall OUTPUT rule",
         "nft add table inet nimbrax_cli_test && nft 'add chain inet nimbrax_cli_test out { type "
         "filter hook output priority 0 ; }' && nft add rule inet nimbrax_cli_test out udp dport "
         "4714 drop",
         "nft delete table inet nimbrax_cli_test", "Operation not permitted (errno 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shell(c.block);
        const std::string error = "error: the find could not be sent from " + m_bed.toolIp1 + " (" +
                                  m_bed.toolIf1 + "): " + c.reason;
        const auto find =
            Cli({"find", "--family", "ub", "--adapter", m_bed.toolIf1, "--wait", "300"});
        EXPECT_EQ(find.exitCode, kExitFailure);
        EXPECT_EQ(find.out, "") << "no \"no devices answered\"";
        EXPECT_NE(find.err.find(error), std::string::npos) << find.err;
        const auto set = Cli({"set", "--family", "ub", "--adapter", m_bed.toolIf1, "--mac",
                              Mac(DeviceFamily::UB, 1), "--password", "pw-1", "--port", "6000",
                              "--wait", "300"});
        EXPECT_EQ(set.exitCode, kExitFailure);
        EXPECT_NE(set.err.find(error), std::string::npos) << set.err;
        Shell(c.unblock);
        EXPECT_EQ(HeardSinceLastLook(devsim, {DeviceFamily::UB}), std::vector<std::string>{});
    }
    // With every adapter, what the others found is listed, and the exit code still tells.
    StartDevsim(m_bed.lan2Ns, m_bed.deviceIf2, {"--family", "ub", "--first-index", "10"});
    Shell("ip link set " + m_bed.toolIf1 + " down");
    const auto all = Cli({"find", "--family", "ub", "--all-adapters", "--json", "--wait", "500"});
    EXPECT_EQ(all.exitCode, kExitFailure);
    const auto listed = nlohmann::json::parse(all.out);
    ASSERT_EQ(listed.size(), 1U) << all.out;
    EXPECT_EQ(listed[0]["mac"], Mac(DeviceFamily::UB, 10));
    EXPECT_NE(all.err.find("could not be sent from " + m_bed.toolIp1), std::string::npos)
        << all.err;
}

// A name may hold what drives a terminal: cursor moves, a new title, a line break that forges
// a row. Erased texts (FF FF) read as empty.
TEST_F(CliHostileLanTest, DeviceTextsReachTheTerminalEscaped) {
    const std::string hostile = "1b5b324a"             // ESC [2J: clears the screen
                                "1b5d303b6f776e656407" // ESC ]0;owned BEL: the title
                                "0a"
                                "6576696c"; // a new line, "evil"
    StartDevsim(
        m_bed.lan1Ns, m_bed.deviceIf1,
        {"--records",
         WriteRecords(R"([{"family": "ub3", "index": 3, "name": {"hex": ")" + hostile +
                      R"("}}, {"family": "ub3", "index": 4, "name": {"hex": "ffff4552415345"},
                                 "relayAddress": {"hex": "ffff4552415345"}}])")});
    const auto run = [&](std::vector<std::string> format) {
        std::vector<std::string> arguments = {"find",        "--family", "ub3", "--adapter",
                                              m_bed.toolIf1, "--wait",   "500"};
        arguments.insert(arguments.end(), format.begin(), format.end());
        const auto result = Cli(arguments);
        EXPECT_EQ(result.exitCode, kExitOk) << result.err;
        EXPECT_EQ(result.out.find_first_of("\x1b\x07"), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("ERASE"), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("\xef\xbf\xbd"), std::string::npos) << "no U+FFFD";
        return result.out;
    };
    const std::string shown = "\\x1b[2J\\x1b]0;owned\\x07\\nevil";
    const std::string table = run({});
    EXPECT_NE(table.find(shown), std::string::npos) << table;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3) << table;
    const std::string csv = run({"--csv"});
    EXPECT_NE(csv.find("," + shown + ","), std::string::npos) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;
    std::map<std::string, nlohmann::json> byMac;
    for (const auto& device : nlohmann::json::parse(run({"--json"}))) {
        byMac[device["mac"]] = device;
    }
    EXPECT_EQ(byMac[Mac(DeviceFamily::UB3, 3)]["name"], "\x1b[2J\x1b]0;owned\x07\nevil");
    EXPECT_EQ(byMac[Mac(DeviceFamily::UB3, 4)]["name"], "");
    EXPECT_EQ(byMac[Mac(DeviceFamily::UB3, 4)]["relayAddress"], "");
}

} // namespace
} // namespace nimbrax::testing
