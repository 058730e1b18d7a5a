// The real nimbrax-cli against simulated devices on a test bed's LANs.
#include "cli/exit_codes.h"
#include "devsim/device_defaults.h"
#include "lan/lan_fixture.h"
#include "protocol/display_format.h"
#include "protocol/ub334_protocol.h"
#include "support/command_run.h"
#include "support/hex.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace nimbrax::testing {
namespace {

using namespace protocol;
using cli::kExitNotFound;
using cli::kExitOk;
using cli::kExitRefused;
using cli::kExitWrongPassword;

class CliLanTest : public LanTest {
protected:
    CommandResult Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), NIMBRAX_CLI_PATH);
        return RunCommand(arguments);
    }
    DevsimProcess& Devices(const std::string& families, int count) {
        return StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1,
                           {"--family", families, "--count", std::to_string(count)});
    }
    static std::string Mac(DeviceFamily family, std::size_t index) {
        return FormatMacUpper(devsim::DefaultMac(family, index));
    }
    static std::vector<std::string> SetsHeard(const DevsimProcess& devsim) {
        std::vector<std::string> sets;
        for (const std::string& line : devsim.LinesStartingWith("rx ")) {
            const std::string hex = line.substr(line.rfind(' ') + 1);
            if (hex.rfind("53455454", 0) == 0 || hex.rfind("50415353", 0) == 0 ||
                (hex.size() == 74 && (hex.rfind("0253", 0) == 0 || hex.rfind("0244", 0) == 0))) {
                sets.push_back(hex);
            }
        }
        return sets;
    }
};

TEST_F(CliLanTest, FindListsEveryFamilyInEveryFormat) {
    Devices("server,ub,ub3,quin", 3);
    for (DeviceFamily family : kFamilyOrder) {
        const std::string key(Traits(family).key);
        SCOPED_TRACE(key);
        const auto json =
            Cli({"find", "--family", key, "--adapter", m_bed.toolIf1, "--json", "--wait", "500"});
        ASSERT_EQ(json.exitCode, kExitOk) << json.err;
        const auto devices = nlohmann::json::parse(json.out);
        std::set<std::string> macs;
        for (const auto& device : devices) {
            macs.insert(device["mac"].get<std::string>());
            EXPECT_EQ(device["adapter"], m_bed.toolIp1);
            EXPECT_FALSE(device.contains("password"));
        }
        EXPECT_EQ(macs, (std::set<std::string>{Mac(family, 0), Mac(family, 1), Mac(family, 2)}));

        const auto csv =
            Cli({"find", "--family", key, "--adapter", m_bed.toolIp1, "--csv", "--wait", "500"});
        EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 4) << csv.out;
        const auto table =
            Cli({"find", "--family", key, "--adapter", m_bed.toolIp1, "--wait", "500"});
        EXPECT_NE(table.out.find(Mac(family, 2)), std::string::npos) << table.out;
        EXPECT_EQ(table.err, "") << "no diagnostics without --debug";
    }
}

TEST_F(CliLanTest, AllAdaptersTagsEachDeviceWithItsAdapter) {
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "ub", "--count", "2"});
    StartDevsim(m_bed.lan2Ns, m_bed.deviceIf2,
                {"--family", "ub", "--count", "2", "--first-index", "10"});
    const auto result =
        Cli({"find", "--family", "ub", "--all-adapters", "--json", "--wait", "500"});
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    std::map<std::string, std::string> adapterOf;
    for (const auto& device : nlohmann::json::parse(result.out)) {
        adapterOf[device["mac"]] = device["adapter"];
    }
    EXPECT_EQ(adapterOf,
              (std::map<std::string, std::string>{{Mac(DeviceFamily::UB, 0), m_bed.toolIp1},
                                                  {Mac(DeviceFamily::UB, 1), m_bed.toolIp1},
                                                  {Mac(DeviceFamily::UB, 10), m_bed.toolIp2},
                                                  {Mac(DeviceFamily::UB, 11), m_bed.toolIp2}}));
}

TEST_F(CliLanTest, TwoThousandDevicesAreAllListedAndExpectEndsTheFindOnceTheyAnswered) {
    // Answering over a second, as a plant's devices do.
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1,
                {"--family", "ub", "--count", "2000", "--jitter", "1000"});
    // A wait no test would sit out: only --expect ends this find.
    const auto result = Cli({"find", "--family", "ub", "--adapter", m_bed.toolIf1, "--json",
                             "--wait", "600000", "--expect", "2000"});
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    EXPECT_EQ(result.err, "");
    std::set<std::string> listed;
    for (const auto& device : nlohmann::json::parse(result.out)) {
        listed.insert(device["mac"].get<std::string>());
    }
    std::set<std::string> all;
    for (std::size_t i = 0; i < 2000; ++i) {
        all.insert(Mac(DeviceFamily::UB, i));
    }
    EXPECT_EQ(listed, all);

    // Fewer than expected: the find waits its time and says so.
    const auto fewer = Cli({"find", "--family", "ub", "--adapter", m_bed.toolIf1, "--csv", "--wait",
                            "1500", "--expect", "2001"});
    ASSERT_EQ(fewer.exitCode, kExitOk) << fewer.err;
    EXPECT_EQ(std::count(fewer.out.begin(), fewer.out.end(), '\n'), 2001) << fewer.err;
    EXPECT_NE(fewer.err.find("expected 2001 devices, 2000 answered"), std::string::npos)
        << fewer.err;
}

TEST_F(CliLanTest, SetIsVerifiedForEveryFamily) {
    const struct {
        DeviceFamily family;
        std::vector<std::string> options;
    } cases[] = {
        {DeviceFamily::Server, {"--ip", "10.77.0.50", "--netmask", "255.255.255.0"}},
        {DeviceFamily::UB,
         {"--password", "pw-1", "--name", "현관 센서", "--port", "6001", "--relay", "relay.example",
          "--mode", "standalone"}},
        {DeviceFamily::UB3,
         {"--password", "pw-1", "--sta", "on", "--sta-ssid", "office", "--sta-auth", "wpa",
          "--wifi-dhcp", "on"}},
        {DeviceFamily::UBQuin, {"--password", "pw-1", "--group", "42", "--ap-ssid", "quin-ap"}},
    };
    Devices("server,ub,ub3,quin", 2);
    for (const auto& c : cases) {
        const std::string key(Traits(c.family).key);
        SCOPED_TRACE(key);
        std::vector<std::string> arguments = {
            "set",   "--family",       key,      "--adapter", m_bed.toolIf1,
            "--mac", Mac(c.family, 1), "--wait", "500"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto result = Cli(arguments);
        EXPECT_EQ(result.exitCode, kExitOk) << result.out << result.err;
        EXPECT_NE(result.out.find("verified"), std::string::npos) << result.out;
    }
}

TEST_F(CliLanTest, RefusalsSendNothing) {
    const auto& devsim = Devices("ub", 2);
    const std::string mac = Mac(DeviceFamily::UB, 1);
    const struct {
        std::vector<std::string> options;
        int exitCode;
    } cases[] = {
        {{"--mac", mac, "--password", "pw-0"}, kExitWrongPassword},
        {{"--mac", mac, "--password", "PW-1"}, kExitWrongPassword},
        {{"--mac", mac, "--password", "pw-1", "--port", "70000"}, kExitRefused},
        {{"--mac", mac, "--password", "pw-1", "--relay", "10.1.2"}, kExitRefused},
        {{"--mac", mac, "--password", "pw-1", "--name", "tea ☕"}, kExitRefused},
        {{"--mac", "02:00:00:00:00:99", "--password", "pw-1"}, kExitNotFound},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"set",         "--family", "ub", "--adapter",
                                              m_bed.toolIf1, "--wait",   "400"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto result = Cli(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.options.back() << ": " << result.err;
    }
    EXPECT_TRUE(SetsHeard(devsim).empty());
}

TEST_F(CliLanTest, DryRunPrintsWhatTheCodecBuildsAndSendsNothing) {
    const auto& devsim = Devices("ub3", 2);
    const auto result = Cli({"set", "--family", "ub3", "--adapter", m_bed.toolIf1, "--mac",
                             Mac(DeviceFamily::UB3, 1), "--password", "pw-1", "--name", "lab",
                             "--wait", "500", "--dry-run"});
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;

    const auto device = devsim::MakeDefaultDevice(DeviceFamily::UB3, 1);
    Ub334Record::Bytes bytes{};
    std::copy(device.reply.begin(), device.reply.end(), bytes.begin());
    const Ub334Record r(bytes);
    Ub334Settings s;
    s.mac = s.newMac = r.mac();
    s.ip = r.ip();
    s.netmask = r.netmask();
    s.gateway = r.gateway();
    s.dhcp = r.dhcp() == 1;
    s.relayAddress = r.relayAddress();
    s.mode = r.mode();
    s.relayPort = r.relayPort();
    s.name = "lab";
    s.password = "pw-1";
    s.wifi = {r.apEnabled() == 1,  r.apAuth(),  r.apSsid(),      r.apPassword(),
              r.staEnabled() == 1, r.staAuth(), r.staSsid(),     r.staPassword(),
              r.wifiMac(),         r.wifiIp(),  r.wifiNetmask(), r.wifiGateway(),
              r.wifiDhcp() == 1};
    const auto expected = BuildUb334SetCommand(DeviceFamily::UB3, s);
    ASSERT_TRUE(expected);
    EXPECT_EQ(result.out, ToHex(*expected.packet) + "\n");
    EXPECT_TRUE(SetsHeard(devsim).empty());
}

TEST_F(CliLanTest, PasswordChangeThenTheNewPasswordIsNeeded) {
    const auto& devsim = Devices("quin", 3);
    const std::string mac = Mac(DeviceFamily::UBQuin, 2);
    const std::vector<std::string> where = {"--family", "quin", "--adapter", m_bed.toolIf1,
                                            "--mac",    mac,    "--wait",    "500"};
    auto command = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), where.begin(), where.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return Cli(head);
    };
    const auto passwd = command({"passwd"}, {"--old", "pw-2", "--new", "새암호-7"});
    ASSERT_EQ(passwd.exitCode, kExitOk) << passwd.out << passwd.err;
    ASSERT_EQ(SetsHeard(devsim).size(), 1U);
    EXPECT_EQ(SetsHeard(devsim)[0].size(), 334U * 2) << "one 334-byte PASS";

    EXPECT_EQ(command({"set"}, {"--password", "pw-2", "--name", "x", "--no-verify"}).exitCode,
              kExitWrongPassword);
    const auto set = command({"set"}, {"--password", "새암호-7", "--name", "x"});
    EXPECT_EQ(set.exitCode, kExitOk) << set.err;
    EXPECT_EQ(command({"passwd"}, {"--old", "새암호-7", "--new", std::string(16, 'x')}).exitCode,
              kExitRefused);
}

} // namespace
} // namespace nimbrax::testing
