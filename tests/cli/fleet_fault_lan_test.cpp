// The fleet commands when the plan, the passwords or the LAN are not what they should be: every
// refusal before anything is sent, devices that do not apply or stop answering, a forging
// host, an interrupted run and two runs at once; the journal says exactly what was sent.
#include "cli/exit_codes.h"
#include "fleet_lan_fixture.h"
#include "protocol/display_format.h"
#include "support/command_run.h"
#include "support/eventually.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace nimbrax::testing {
namespace {

using namespace protocol;
using namespace cli;

// The devices' relay ports (server devices: their address) moved on by `by`.
Json Moved(const Json& devices, int by) {
    Json plan = Json::array();
    for (const Json& device : devices) {
        Json entry = {{"family", device["family"]}, {"mac", device["mac"]}};
        if (device["family"] == "server") {
            const std::size_t i = IndexOf(device["mac"]);
            entry["ip"] =
                "10.101." + std::to_string(2 + i / 200) + "." + std::to_string(i % 200 + 10 + by);
        } else {
            entry["relayPort"] = device["relayPort"].get<int>() + by;
        }
        plan.push_back(entry);
    }
    return plan;
}

TEST_F(FleetLanTest, ABadPlanIsRefusedWhereItIsWrongAndNothingIsSent) {
    const auto& devsim = Devices("ub,quin", 2);
    const std::string ub = Mac(DeviceFamily::UB, 0);
    const std::string quin = Mac(DeviceFamily::UBQuin, 1);
    const struct {
        std::string plan;
        std::string says;
    } cases[] = {
        {"", "error: the plan is empty"},
        {"\x7f"
         "ELF\x02\x01",
         "error: neither a JSON array nor a CSV"},
        {"[{\"family\": \"ub\", \"mac\": \"" + ub + "\", \"relayPort\": \"6000\"}]",
         "error: entry 1 (" + ub + " ub), relayPort: '6000' is not a number"},
        {"[{\"family\": \"ub\", \"mac\": \"" + ub + "\"}, {\"family\": \"quin\", \"mac\": \"" +
             quin + "\", \"grup\": 5}]",
         "error: entry 2 (" + quin + " quin), grup: quin devices have no such field"},
        {"family,mac,password\nub," + ub + ",pw-0\n",
         "error: entry 1 (" + ub + " ub), password: a plan holds no passwords"},
        {"[{\"family\": \"ub\", \"mac\": \"" + ub + "\"}, {\"family\": \"ub\", \"mac\": \"" + ub +
             "\"}]",
         "error: entry 2 (" + ub + " ub), mac: the same device as entry 1"},
        {"[" + std::string(9 << 20, ' ') + "]", "is larger than 8 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const auto result =
            Fleet({"apply", WriteFile(c.plan), "--password-file", WriteFile("pw-0"), "--json"});
        EXPECT_EQ(result.exitCode, kExitUsage) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("nothing was sent"), std::string::npos) << result.err;
        const Json report = Json::parse(result.out);
        EXPECT_FALSE(report["problems"].empty());
        EXPECT_TRUE(report["run"].is_null());
    }
    // The device reports what fits, or the plan is refused after the find, still sending nothing.
    const auto big = Fleet({"apply",
                            WriteFile("[{\"family\": \"quin\", \"mac\": \"" + quin +
                                      "\", \"group\": 101, \"relayPort\": 70000}]"),
                            "--password-file", WriteFile("pw-1")});
    EXPECT_EQ(big.exitCode, kExitRefused) << big.err;
    EXPECT_NE(big.err.find("group: 101 is not from 0 to 100"), std::string::npos) << big.err;
    EXPECT_NE(big.err.find("relayPort: 70000 is not from 1 to 65535"), std::string::npos)
        << big.err;
    EXPECT_TRUE(SetsSinceLastLook(devsim, {DeviceFamily::UB, DeviceFamily::UBQuin}).empty());
    EXPECT_TRUE(JournalWrites().empty());
}

// A flag is 0 or 1, an address is one a device may take: the plan is refused naming each
// field (exit 5), before anything is sent.
TEST_F(FleetLanTest, FlagsAndAddressesNoDeviceMayTakeAreRefusedBeforeAnythingIsSent) {
    const auto& devsim = Devices("ub,quin", 2);
    const std::string ub0 = Mac(DeviceFamily::UB, 0);
    const std::string ub1 = Mac(DeviceFamily::UB, 1);
    const std::string quin = Mac(DeviceFamily::UBQuin, 1);
    // The devices are 10.10x.0.y/8; this PC's LAN is 10.77.0.0/24.
    const auto refused = Fleet({"apply",
                                WriteFile("[{\"family\": \"quin\", \"mac\": \"" + quin +
                                          "\", \"apEnabled\": 2},"
                                          " {\"family\": \"ub\", \"mac\": \"" +
                                          ub0 +
                                          "\", \"ip\": \"10.77.0.255\"},"
                                          " {\"family\": \"ub\", \"mac\": \"" +
                                          ub1 + "\", \"netmask\": \"255.0.255.0\", \"dhcp\": -1}]"),
                                "--secrets", SecretsFor(FindAll())});
    EXPECT_EQ(refused.exitCode, kExitRefused) << refused.err;
    for (const std::string& says :
         {"entry 1 (" + quin + " quin), apEnabled: 2 is not 0 or 1",
          "entry 2 (" + ub0 +
              " ub), ip: 10.77.0.255 is the broadcast address of this PC's "
              "network 10.77.0.0/24",
          "entry 3 (" + ub1 + " ub), dhcp: -1 is not 0 or 1",
          "entry 3 (" + ub1 + " ub), netmask: 255.0.255.0 is not a contiguous netmask"}) {
        EXPECT_NE(refused.err.find(says), std::string::npos) << says << "\n" << refused.err;
    }
    EXPECT_TRUE(SetsSinceLastLook(devsim, {DeviceFamily::UB, DeviceFamily::UBQuin}).empty());
    EXPECT_TRUE(JournalWrites().empty());
}

// A pool gives no address the rules refuse, nor the devices' gateway, and one over the edge of
// its netmask's network is refused (exit 5).
TEST_F(FleetLanTest, APoolGivesOnlyAddressesADeviceMayTake) {
    Devices("ub", 2); // 10.102.0.10 and .11, /8 behind 10.102.0.1
    const auto assign = [&](std::vector<std::string> options) {
        options.insert(options.begin(), {"assign", "--family", "ub", "--only", "all"});
        return Fleet(options);
    };
    const auto given = [](const CommandResult& result) {
        std::vector<std::string> addresses;
        for (const Json& entry : Json::parse(result.out)) {
            addresses.push_back(entry["ip"]);
        }
        return addresses;
    };
    const auto gateway = assign({"--pool", "10.102.0.1-10.102.0.3"});
    ASSERT_EQ(gateway.exitCode, kExitOk) << gateway.err;
    EXPECT_EQ(given(gateway), (std::vector<std::string>{"10.102.0.2", "10.102.0.3"}));
    // This PC's LAN's broadcast is a host of the devices' /8, and still no device's.
    const auto broadcast = assign({"--pool", "10.77.0.254-10.77.1.0"});
    ASSERT_EQ(broadcast.exitCode, kExitOk) << broadcast.err;
    EXPECT_EQ(given(broadcast), (std::vector<std::string>{"10.77.0.254", "10.77.1.0"}));

    const struct {
        std::vector<std::string> options;
        std::string says;
    } refusals[] = {
        {{"--pool", "10.102.0.254-10.102.1.3", "--netmask", "255.255.255.0"},
         "error: the pool 10.102.0.254-10.102.1.3 crosses the edge of the network 10.102.0.0/24; "
         "nothing was written"},
        {{"--pool", "224.0.0.1-224.0.0.3"},
         "error: the pool 224.0.0.1-224.0.0.3 has 0 free addresses for 2 devices (224.0.0.1 is "
         "a multicast address); nothing was written"},
        {{"--pool", "10.102.0.20-10.102.0.30", "--netmask", "255.255.0.255"},
         "error: --netmask: 255.255.0.255 is not a contiguous netmask; nothing was written"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.says);
        const auto result = assign(c.options);
        EXPECT_EQ(result.exitCode, kExitRefused) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(FleetLanTest, AWrongPasswordForOneDeviceStopsEveryCommand) {
    const auto& devsim = Devices("server,ub,ub3", 3);
    const Json devices = FindAll();
    const std::string planFile = WriteFile(Moved(devices, 7).dump());
    std::string secrets = "02:4E:58:03:00:02 not-its-password\n";
    for (const Json& device : devices) {
        if (device["family"] != "server" && device["mac"] != Mac(DeviceFamily::UB3, 2)) {
            secrets += device["mac"].get<std::string>() + " pw-" +
                       std::to_string(IndexOf(device["mac"])) + "\n";
        }
    }
    const std::string secretsFile = WriteFile(secrets);
    chmod(secretsFile.c_str(), 0644);
    const auto open = Fleet({"apply", planFile, "--secrets", secretsFile});
    EXPECT_EQ(open.exitCode, kExitUsage);
    EXPECT_NE(open.err.find("chmod 600"), std::string::npos) << open.err;

    chmod(secretsFile.c_str(), 0600);
    const auto wrong = Fleet({"apply", planFile, "--secrets", secretsFile, "--json"});
    EXPECT_EQ(wrong.exitCode, kExitWrongPassword) << wrong.err;
    const Json report = Json::parse(wrong.out);
    ASSERT_EQ(report["problems"].size(), 1U);
    EXPECT_EQ(report["problems"][0]["mac"], Mac(DeviceFamily::UB3, 2));
    EXPECT_EQ(report["problems"][0]["field"], "password");
    EXPECT_EQ(wrong.out.find("not-its-password"), std::string::npos);
    EXPECT_EQ(wrong.err.find("not-its-password"), std::string::npos);
    const auto one = Fleet({"apply", planFile, "--password-file", WriteFile("pw-1")});
    EXPECT_EQ(one.exitCode, kExitWrongPassword) << one.err;
    EXPECT_TRUE(
        SetsSinceLastLook(devsim, {DeviceFamily::Server, DeviceFamily::UB, DeviceFamily::UB3})
            .empty());
    EXPECT_TRUE(JournalWrites().empty());
}

TEST_F(FleetLanTest, ADeviceThatDoesNotApplyOrAForgedReplyIsNotVerified) {
    const std::string forgerIp = "10.77.0.3";
    Shell("ip -n " + m_bed.lan1Ns + " addr add " + forgerIp + "/24 dev " + m_bed.deviceIf1);
    const auto& faulty = Devices("server,ub", 2, {"--ack-only"});
    const Json devices = FindAll();
    const auto applied = Fleet(
        {"apply", WriteFile(Moved(devices, 3).dump()), "--secrets", SecretsFor(devices), "--json"});
    EXPECT_EQ(applied.exitCode, kExitNotVerified) << applied.err;
    for (const Json& device : ReportedDevices(applied)) {
        EXPECT_EQ(device["result"], "not-as-asked");
        EXPECT_NE(device["message"].get<std::string>().find("device reports"), std::string::npos);
    }
    EXPECT_EQ(SetsSinceLastLook(faulty, {DeviceFamily::Server, DeviceFamily::UB}).size(), 4U);
    for (const Json& write : JournalWrites()) {
        EXPECT_EQ(write["result"], "not-as-asked");
    }

    // A host that saw the commands answers the next find as the devices, claiming them.
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1,
                {"--family", "server,ub", "--forge", "--source", forgerIp});
    const std::string plan = WriteFile(Moved(devices, 5).dump());
    const auto forged = Fleet({"apply", plan, "--secrets", SecretsFor(devices), "--json"});
    EXPECT_EQ(forged.exitCode, kExitNotVerified) << forged.err;
    for (const Json& device : ReportedDevices(forged)) {
        EXPECT_EQ(device["result"], "not-as-asked");
        EXPECT_EQ(device["message"], "more than one host answers for it");
    }
    // Whose reply tells the truth is unknown now: nothing is sent.
    const auto again = Fleet({"apply", plan, "--secrets", SecretsFor(devices)});
    EXPECT_EQ(again.exitCode, kExitRefused) << again.err;
    EXPECT_NE(again.err.find("more than one host answers for it"), std::string::npos);
    // (A marker to the simulators' shared port reaches one of them only: count every command.)
    EXPECT_EQ(SetsHeard(faulty).size(), 8U) << "the two runs' four each, none of the third";
    EXPECT_EQ(JournalWrites().size(), 8U);
}

// A second host answering for a MAC with the very same settings (a cloned device, or a forger
// that copies well) is a MAC clash all the same: find marks it, and nothing is sent to it.
TEST_F(FleetLanTest, TwoHostsAnsweringForOneMacClashEvenWithTheSameSettings) {
    const std::string otherIp = "10.77.0.4";
    Shell("ip -n " + m_bed.lan1Ns + " addr add " + otherIp + "/24 dev " + m_bed.deviceIf1);
    const auto& device = Devices("ub", 1);
    const auto& clone =
        StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "ub", "--source", otherIp});
    const std::string mac = Mac(DeviceFamily::UB, 0);

    const Json found = FindAll();
    ASSERT_EQ(found.size(), 1U) << found.dump();
    EXPECT_EQ(found[0]["macConflict"], true);
    const auto set = Cli({"set", "--family", "ub", "--adapter", m_bed.toolIf1, "--mac", mac,
                          "--wait", "1000", "--password", "pw-0", "--port", "6001"});
    EXPECT_EQ(set.exitCode, kExitRefused) << set.err;
    EXPECT_NE(set.err.find("more than one host answers for " + mac), std::string::npos) << set.err;
    const Json plan = {{{"family", "ub"}, {"mac", mac}, {"relayPort", 6001}}};
    const std::string password = WriteFile("pw-0");
    chmod(password.c_str(), 0600);
    const auto applied = Fleet({"apply", WriteFile(plan.dump()), "--password-file", password});
    EXPECT_EQ(applied.exitCode, kExitRefused) << applied.err;
    EXPECT_NE(applied.err.find("more than one host answers for it"), std::string::npos)
        << applied.err;
    // (A marker to the simulators' shared port reaches one of them only: read both logs.)
    EXPECT_TRUE(SetsHeard(device).empty());
    EXPECT_TRUE(SetsHeard(clone).empty());
}

TEST_F(FleetLanTest, ADeviceThatStopsAnsweringMidRunIsReportedAndJournaled) {
    Devices("ub", 2);
    auto leaving = std::make_unique<DevsimProcess>(
        m_bed.lan1Ns, std::vector<std::string>{"--interface", m_bed.deviceIf1, "--family", "ub",
                                               "--count", "1", "--first-index", "7"});
    ASSERT_TRUE(leaving->WaitReady());
    const Json devices = FindAll();
    ASSERT_EQ(devices.size(), 3U);
    RunningCommand run({NIMBRAX_CLI_PATH, "apply", WriteFile(Moved(devices, 2).dump()), "--secrets",
                        SecretsFor(devices), "--json", "--adapter", m_bed.toolIf1, "--wait",
                        "1000"});
    // It took its command; then its power fails.
    ASSERT_TRUE(Eventually([&] { return !leaving->LinesStartingWith("applied").empty(); }));
    leaving.reset();
    const auto result = run.Wait();
    EXPECT_EQ(result.exitCode, kExitNotFound) << result.err;
    std::map<std::string, std::string> results;
    for (const Json& device : ReportedDevices(result)) {
        results[device["mac"]] = device["result"];
    }
    EXPECT_EQ(results,
              (std::map<std::string, std::string>{{Mac(DeviceFamily::UB, 0), "verified"},
                                                  {Mac(DeviceFamily::UB, 1), "verified"},
                                                  {Mac(DeviceFamily::UB, 7), "no-answer"}}));
    std::map<std::string, std::string> journaled;
    for (const Json& write : JournalWrites()) {
        journaled[write["mac"]] = write["result"];
    }
    EXPECT_EQ(journaled, results);
}

// Sending to 2,000 devices takes some 2 s (125 flushes of the journal, 500 rounds): long enough
// to be stopped midway on any machine.
class FleetStopLanTest : public FleetLanTest {
protected:
    void SetUp() override {
        m_devsim = &Devices("server,ub,ub3,quin", 500);
        m_devices = FindAll();
        ASSERT_EQ(m_devices.size(), 2000U);
    }
    std::vector<std::string> Apply() {
        return {NIMBRAX_CLI_PATH,
                "apply",
                WriteFile(Moved(m_devices, 1).dump()),
                "--secrets",
                SecretsFor(m_devices),
                "--json",
                "--adapter",
                m_bed.toolIf1,
                "--wait",
                "1000"};
    }
    bool CommandsHeard() const { return !m_devsim->LinesStartingWith("applied").empty(); }
    // The MACs of the set commands the simulator heard, as the journal writes them.
    std::set<std::string> MacsHeard() {
        std::set<std::string> macs;
        for (const std::string& hex : SetsSinceLastLook(*m_devsim)) {
            // A server-family command names the device at byte 2, the others at byte 6.
            const std::size_t at = hex.size() == 74 ? 4 : 12;
            MacAddress mac{};
            for (std::size_t i = 0; i < 6; ++i) {
                mac[i] = static_cast<Byte>(std::stoul(hex.substr(at + 2 * i, 2), nullptr, 16));
            }
            macs.insert(FormatMacUpper(mac));
        }
        return macs;
    }

    const DevsimProcess* m_devsim = nullptr;
    Json m_devices;
};

// Interrupted while it sends: the devices not yet sent are left alone, the ones sent are
// verified, and the journal holds exactly the commands that left.
TEST_F(FleetStopLanTest, AnInterruptStopsFurtherCommandsAndTheJournalSaysWhichLeft) {
    RunningCommand run(Apply());
    ASSERT_TRUE(Eventually([&] { return CommandsHeard(); }));
    kill(run.pid(), SIGINT);
    const auto result = run.Wait();
    EXPECT_EQ(result.exitCode, 128 + SIGINT) << result.err;
    EXPECT_NE(result.err.find("interrupted"), std::string::npos) << result.err;
    std::set<std::string> sent;
    std::size_t left = 0;
    for (const Json& device : ReportedDevices(result)) {
        if (device["changed"]) {
            sent.insert(device["mac"]);
            EXPECT_EQ(device["result"], "verified") << device.dump();
        } else {
            ++left;
            EXPECT_EQ(device["result"], "not-sent");
            EXPECT_EQ(device["message"], "cancelled before it was sent");
        }
    }
    EXPECT_FALSE(sent.empty());
    EXPECT_GT(left, 0U) << "stopped midway";
    EXPECT_EQ(MacsHeard(), sent);
    std::set<std::string> journaled;
    for (const Json& write : JournalWrites()) {
        journaled.insert(write["mac"]);
        EXPECT_EQ(write["result"], "verified");
    }
    EXPECT_EQ(journaled, sent);
}

// Killed while it sends, with no chance to say anything: every command that left is in the
// journal, its result unknown.
TEST_F(FleetStopLanTest, AKilledRunLeavesATrueRecord) {
    RunningCommand run(Apply());
    ASSERT_TRUE(Eventually([&] { return CommandsHeard(); }));
    kill(run.pid(), SIGKILL);
    run.Wait();
    const std::set<std::string> heard = MacsHeard();
    std::set<std::string> journaled;
    for (const Json& write : JournalWrites()) {
        journaled.insert(write["mac"]);
        EXPECT_TRUE(write["result"].is_null()) << write.dump();
    }
    EXPECT_FALSE(heard.empty());
    EXPECT_LT(heard.size(), m_devices.size()) << "killed midway";
    EXPECT_TRUE(std::includes(journaled.begin(), journaled.end(), heard.begin(), heard.end()))
        << heard.size() << " heard, " << journaled.size() << " journaled";
    // Never more journaled than one batch of commands that had not left yet.
    EXPECT_LE(journaled.size(), heard.size() + 16);
}

// Runs on two adapters at once (on one, the second could not bind the family ports) write one
// journal: every line whole, every write with its result.
TEST_F(FleetLanTest, TwoRunsAtOnceKeepTheJournalWhole) {
    Devices("ub,ub3", 40);
    StartDevsim(m_bed.lan2Ns, m_bed.deviceIf2,
                {"--family", "ub,ub3", "--count", "40", "--first-index", "100"});
    const Json first = FindAll();
    const Json second = FindAll(m_bed.toolIf2);
    ASSERT_EQ(first.size(), 80U);
    ASSERT_EQ(second.size(), 80U);
    RunningCommand a({NIMBRAX_CLI_PATH, "apply", WriteFile(Moved(first, 4).dump()), "--secrets",
                      SecretsFor(first), "--adapter", m_bed.toolIf1, "--wait", "1000"});
    RunningCommand b({NIMBRAX_CLI_PATH, "apply", WriteFile(Moved(second, 4).dump()), "--secrets",
                      SecretsFor(second), "--adapter", m_bed.toolIf2, "--wait", "1000"});
    const auto resultA = a.Wait();
    const auto resultB = b.Wait();
    EXPECT_EQ(resultA.exitCode, kExitOk) << resultA.err;
    EXPECT_EQ(resultB.exitCode, kExitOk) << resultB.err;
    std::map<std::string, std::set<std::string>> runs;
    for (const Json& write : JournalWrites()) {
        runs[write["run"]].insert(write["adapter"]);
        EXPECT_EQ(write["result"], "verified");
    }
    ASSERT_EQ(runs.size(), 2U);
    for (const auto& [run, adapters] : runs) {
        EXPECT_EQ(adapters.size(), 1U) << run;
    }
    EXPECT_EQ(JournalWrites().size(), 160U);
}

} // namespace
} // namespace nimbrax::testing
