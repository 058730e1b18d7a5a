// The real nimbrax-cli against simulated devices on a test bed's LANs.
#include "cli/exit_codes.h"
#include "cli_lan_fixture.h"
#include "devsim/device_defaults.h"
#include "protocol/display_format.h"
#include "protocol/ub334_protocol.h"
#include "support/hex.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <thread>

namespace nimbrax::testing {
namespace {

using namespace protocol;
using cli::kExitNotFound;
using cli::kExitOk;
using cli::kExitRefused;
using cli::kExitWrongPassword;

// One simulator run serves all four families, but each search names one family, so a device of
// another family in the answer makes the MAC comparison fail. The JSON search names the adapter by
// its interface, the CSV and table searches by its address, so both forms of --adapter are
// exercised.
TEST_F(CliLanTest, FindListsEveryFamilyInEveryFormat) {
    Devices("server,ub,ub3,quin", 3);
    for (DeviceFamily family : kFamilyOrder) {
        const std::string key(Traits(family).key);
        SCOPED_TRACE(key);
        const auto json =
            Cli({"find", "--family", key, "--adapter", m_bed.toolIf1, "--json", "--wait", "500"});
        ASSERT_EQ(json.exitCode, kExitOk) << json.err;
        const auto devices = nlohmann::json::parse(json.out);
        // A set, because devices may answer in any order.
        std::set<std::string> macs;
        for (const auto& device : devices) {
            macs.insert(device["mac"].get<std::string>());
            // The search was given an interface name, yet the output names the adapter by its
            // address.
            EXPECT_EQ(device["adapter"], m_bed.toolIp1);
            EXPECT_FALSE(device.contains("password"));
        }
        EXPECT_EQ(macs, (std::set<std::string>{Mac(family, 0), Mac(family, 1), Mac(family, 2)}));

        const auto csv =
            Cli({"find", "--family", key, "--adapter", m_bed.toolIp1, "--csv", "--wait", "500"});
        // Three devices and one line more: 3 + 1 = 4 newlines.
        EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 4) << csv.out;
        const auto table =
            Cli({"find", "--family", key, "--adapter", m_bed.toolIp1, "--wait", "500"});
        EXPECT_NE(table.out.find(Mac(family, 2)), std::string::npos) << table.out;
        EXPECT_EQ(table.err, "") << "no diagnostics without --debug";
    }
}

// The window marks a device using one of the PC's addresses; so does every output of find.
TEST_F(CliLanTest, ADeviceOnAnAddressOfThePcClashes) {
    // The records add devices 5 and 6 to the plain devices 0 and 1. Device 5 takes the address of
    // the searched adapter, device 6 that of the PC's other adapter, so a clash must be seen even
    // with an address the search does not use.
    Devices("ub", 2,
            {"--records", WriteRecords(R"([{"family": "ub", "index": 5, "ip": ")" + m_bed.toolIp1 +
                                       R"("}, {"family": "ub", "index": 6, "ip": ")" +
                                       m_bed.toolIp2 + R"("}])")});
    const auto result =
        Cli({"find", "--family", "ub", "--adapter", m_bed.toolIf1, "--json", "--wait", "500"});
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    // Keyed by MAC, so the plain devices must be present with false, not merely absent from the
    // clashes.
    std::map<std::string, bool> clashes;
    for (const auto& device : nlohmann::json::parse(result.out)) {
        clashes[device["mac"]] = device["ipConflict"];
    }
    EXPECT_EQ(clashes, (std::map<std::string, bool>{{Mac(DeviceFamily::UB, 0), false},
                                                    {Mac(DeviceFamily::UB, 1), false},
                                                    {Mac(DeviceFamily::UB, 5), true},
                                                    {Mac(DeviceFamily::UB, 6), true}}));
}

// A full disk is an error with its reason, never an empty success.
TEST_F(CliLanTest, OutputThatCannotBeWrittenIsAnError) {
    // There must be devices to list, and device 1 must answer before the set below can print its
    // packet.
    Devices("ub", 2);
    const std::string search = " --family ub --adapter " + m_bed.toolIf1 + " --wait 300";
    for (const std::string& command :
         {"find" + search + " --csv >/dev/full", "find" + search + " --json >/dev/full",
          "set" + search + " --mac " + Mac(DeviceFamily::UB, 1) +
              " --password pw-1 --port 6000 --dry-run >/dev/full"}) {
        SCOPED_TRACE(command);
        // The word after the script becomes $0, so the path of the program needs no quoting inside
        // the script. With exec the program replaces the shell, and the exit code is its own.
        // Writes to /dev/full fail with ENOSPC, which gives the message expected below.
        const auto result = RunCommand({"sh", "-c", "exec \"$0\" " + command, NIMBRAX_CLI_PATH});
        EXPECT_EQ(result.exitCode, cli::kExitFailure) << result.err;
        EXPECT_NE(result.err.find("nimbrax-cli: write error: No space left on device"),
                  std::string::npos)
            << result.err;
    }
}

TEST_F(CliLanTest, AllAdaptersTagsEachDeviceWithItsAdapter) {
    // Each simulator runs in the network namespace of its own LAN, so a device can be heard
    // through one adapter only.
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "ub", "--count", "2"});
    // Indexes from 10 keep the MACs apart from those of the first LAN. With equal indexes, both
    // LANs would hold the same MACs and the map below would merge their devices.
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

// The first find must stop early with a full list, the second must run out its time one device
// short. Both use the same simulator.
TEST_F(CliLanTest, TwoThousandDevicesAreAllListedAndExpectEndsTheFindOnceTheyAnswered) {
    // Answering over a second, as a plant's devices do.
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1,
                {"--family", "ub", "--count", "2000", "--jitter", "1000"});
    // A wait no test would sit out: only --expect ends this find.
    const auto result = Cli({"find", "--family", "ub", "--adapter", m_bed.toolIf1, "--json",
                             "--wait", "600000", "--expect", "2000"});
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    // With the expected number reached, there is no shortfall to report, so stderr stays empty.
    EXPECT_EQ(result.err, "");
    std::set<std::string> listed;
    for (const auto& device : nlohmann::json::parse(result.out)) {
        listed.insert(device["mac"].get<std::string>());
    }
    // The MACs are computed from the indexes 0 to 1999, so the comparison shows which devices were
    // lost, where a bare count would not.
    std::set<std::string> all;
    for (std::size_t i = 0; i < 2000; ++i) {
        all.insert(Mac(DeviceFamily::UB, i));
    }
    EXPECT_EQ(listed, all);

    // Fewer than expected: the find waits its time and says so.
    const auto fewer = Cli({"find", "--family", "ub", "--adapter", m_bed.toolIf1, "--csv", "--wait",
                            "1500", "--expect", "2001"});
    // A shortfall is a message, not a failure: the exit code stays kExitOk. The wait of 1500 ms
    // outlasts the jitter of 1000 ms, so all 2000 devices have time to answer.
    ASSERT_EQ(fewer.exitCode, kExitOk) << fewer.err;
    // 2000 devices and one line more, as in the CSV check of the first test.
    EXPECT_EQ(std::count(fewer.out.begin(), fewer.out.end(), '\n'), 2001) << fewer.err;
    EXPECT_NE(fewer.err.find("expected 2001 devices, 2000 answered"), std::string::npos)
        << fewer.err;
}

// Each case changes another family's device, so no case depends on what an earlier one left
// behind.
TEST_F(CliLanTest, SetIsVerifiedForEveryFamily) {
    // The simulated devices take "pw-" and their index as password, so device 1 needs pw-1. The
    // server family has no password, and its case gives none.
    const struct {
        DeviceFamily family;
        std::vector<std::string> options;
    } cases[] = {
        {DeviceFamily::Server,
         {"--ip", "10.77.0.50", "--netmask", "255.255.255.0", "--gateway", "10.77.0.1"}},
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
        // Index 1 of two devices: the MAC has to pick the target, since device 0 of the same
        // family answers too.
        std::vector<std::string> arguments = {
            "set",   "--family",       key,      "--adapter", m_bed.toolIf1,
            "--mac", Mac(c.family, 1), "--wait", "500"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto result = Cli(arguments);
        EXPECT_EQ(result.exitCode, kExitOk) << result.out << result.err;
        // The exit code alone does not show that the settings were checked after sending, so the
        // output must say it.
        EXPECT_NE(result.out.find("verified"), std::string::npos) << result.out;
    }
}

TEST_F(CliLanTest, DryRunPrintsWhatTheCodecBuildsAndSendsNothing) {
    // The simulator is kept by reference, because its log is what proves at the end that no set
    // command went out.
    const auto& devsim = Devices("ub3", 2);
    const auto result = Cli({"set", "--family", "ub3", "--adapter", m_bed.toolIf1, "--mac",
                             Mac(DeviceFamily::UB3, 1), "--password", "pw-1", "--name", "lab",
                             "--wait", "500", "--dry-run"});
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;

    // The expected packet is built from the default reply of the same family and index as the
    // simulated device, not from anything the command printed.
    const auto device = devsim::MakeDefaultDevice(DeviceFamily::UB3, 1);
    Ub334Record::Bytes bytes{};
    // The reply must fit the array, since std::copy checks no bounds. Bytes past a shorter reply
    // stay zero from the initialisation above.
    std::copy(device.reply.begin(), device.reply.end(), bytes.begin());
    const Ub334Record r(bytes);
    // A set command carries the whole configuration, not just the changes. All that the command
    // line does not give is therefore copied from the reply, and only the name and the password
    // are new.
    Ub334Settings s;
    // Equal addresses mean that the device keeps its MAC.
    s.mac = s.newMac = r.mac();
    s.ip = r.ip();
    s.netmask = r.netmask();
    s.gateway = r.gateway();
    // Only 1 counts as on; the Wi-Fi flags below are read in the same way.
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
    // Stops here when the codec refuses the settings, because the packet is dereferenced next.
    ASSERT_TRUE(expected);
    // Compared whole: stdout holds the hex and a newline and nothing else, so a script can use it
    // directly. The warning about passwords goes to stderr.
    EXPECT_EQ(result.out, ToHex(*expected.packet) + "\n");
    EXPECT_NE(result.err.find("the hex holds, in the clear, the password bytes the device will "
                              "receive (the device password and both Wi-Fi passwords)"),
              std::string::npos)
        << result.err;
    // The find that reads the current settings does reach the network; SetsHeard picks out just
    // set and password commands, and there must be none.
    EXPECT_TRUE(SetsHeard(devsim).empty());
}

// The steps build on each other: the passwd changes the device, and the later commands show which
// password it holds now.
TEST_F(CliLanTest, PasswordChangeThenTheNewPasswordIsNeeded) {
    const auto& devsim = Devices("quin", 3);
    const std::string mac = Mac(DeviceFamily::UBQuin, 2);
    const std::vector<std::string> where = {"--family", "quin", "--adapter", m_bed.toolIf1,
                                            "--mac",    mac,    "--wait",    "500"};
    // Puts the command word first, then the options shared by all calls, then those of this call.
    // head is a copy, so it can be extended in place.
    auto command = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), where.begin(), where.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return Cli(head);
    };
    // The new password holds characters outside ASCII. The later set succeeds only if they are
    // encoded the same way when the password is stored and when it is compared.
    const auto passwd = command({"passwd"}, {"--old", "pw-2", "--new", "새암호-7"});
    ASSERT_EQ(passwd.exitCode, kExitOk) << passwd.out << passwd.err;
    // Checked with ASSERT, because the next line reads element 0.
    ASSERT_EQ(SetsHeard(devsim).size(), 1U);
    // Hex takes two digits a byte, so 334 bytes show as 668 characters.
    EXPECT_EQ(SetsHeard(devsim)[0].size(), 334U * 2) << "one 334-byte PASS";

    // The old password must fail now, which shows that the device itself took the change.
    EXPECT_EQ(command({"set"}, {"--password", "pw-2", "--name", "x", "--no-verify"}).exitCode,
              kExitWrongPassword);
    const auto set = command({"set"}, {"--password", "새암호-7", "--name", "x"});
    EXPECT_EQ(set.exitCode, kExitOk) << set.err;
    // The old password is right here, so the refusal comes from the new one: 16 characters, where
    // the device takes at most 15.
    EXPECT_EQ(command({"passwd"}, {"--old", "새암호-7", "--new", std::string(16, 'x')}).exitCode,
              kExitRefused);
}

// Two adapters hold one address: --adapter with an interface name binds that interface, not
// the first one holding the address.
TEST_F(CliLanTest, AnAdapterNamedByItsInterfaceIsTheOneUsed) {
    // The second adapter loses its own address first, so that it holds nothing but the address of
    // the first one.
    Shell("ip addr flush dev " + m_bed.toolIf2);
    Shell("ip addr add " + m_bed.toolIp1 + "/24 dev " + m_bed.toolIf2);
    // The device side of the second LAN gets the same treatment, so the two LANs look alike by
    // address and differ only by interface.
    Shell("ip -n " + m_bed.lan2Ns + " addr flush dev " + m_bed.deviceIf2);
    Shell("ip -n " + m_bed.lan2Ns + " addr add " + m_bed.deviceIp1 + "/24 dev " + m_bed.deviceIf2);
    Devices("ub", 2);
    // The indexes tell the LANs apart: 0 and 1 answer on the first, 10 and 11 on the second.
    StartDevsim(m_bed.lan2Ns, m_bed.deviceIf2,
                {"--family", "ub", "--count", "2", "--first-index", "10"});
    const struct {
        // A reference is enough, since it refers to a member of the fixture, which outlives the
        // array.
        const std::string& adapter;
        std::set<std::string> macs;
    } cases[] = {
        {m_bed.toolIf1, {Mac(DeviceFamily::UB, 0), Mac(DeviceFamily::UB, 1)}},
        {m_bed.toolIf2, {Mac(DeviceFamily::UB, 10), Mac(DeviceFamily::UB, 11)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adapter);
        const auto result =
            Cli({"find", "--family", "ub", "--adapter", c.adapter, "--json", "--wait", "500"});
        ASSERT_EQ(result.exitCode, kExitOk) << result.err;
        std::set<std::string> macs;
        for (const auto& device : nlohmann::json::parse(result.out)) {
            macs.insert(device["mac"].get<std::string>());
        }
        // If the interface name were reduced to its address, both cases would search the same LAN
        // and one of them would list the wrong pair.
        EXPECT_EQ(macs, c.macs);
    }
}

// `set --port` sends every other text as the device reported it, byte for byte: a name that is
// no UTF-8, an erased SSID, a Wi-Fi password filling its field without a NUL.
TEST_F(CliLanTest, TextsNotGivenGoBackAsTheDeviceReportedThem) {
    // c3 opens a two-byte UTF-8 sequence but 28 cannot continue it, and ff occurs nowhere in
    // UTF-8. Decoding and encoding this name again would therefore change it.
    const std::string name = "6c6162c328ff"; // "lab", then bytes that do not decode
    // 32 hex digits are 16 bytes of ff, the whole SSID field.
    const std::string erased(32, 'f');
    // 16 bytes, one more than the 15 characters a user may type, so this text can come only from
    // the device.
    const std::string full = "31323334353637383930313233343536"; // "1234567890123456"
    const auto& devsim = StartDevsim(
        m_bed.lan1Ns, m_bed.deviceIf1,
        {"--records", WriteRecords(R"([{"family": "ub3", "index": 4, "name": {"hex": ")" + name +
                                   R"("}, "apSsid": {"hex": ")" + erased +
                                   R"("}, "staPassword": {"hex": ")" + full + R"("}}])")});
    const auto result =
        Cli({"set", "--family", "ub3", "--adapter", m_bed.toolIf1, "--mac",
             Mac(DeviceFamily::UB3, 4), "--password", "pw-4", "--port", "6000", "--wait", "500"});
    ASSERT_EQ(result.exitCode, kExitOk) << result.out << result.err;
    const auto sets = SetsHeard(devsim);
    ASSERT_EQ(sets.size(), 1U);
    const auto command = FromHex(sets[0]);
    // Cuts one field out of the sent packet and gives it as hex, for comparison with the hex put
    // into the records.
    const auto field = [&](FieldSpan span) {
        return ToHex(FieldBytes(command, span));
    };
    // The name takes 6 of the field's 28 bytes; the other 22 must be zero, which is 44 zeros in
    // hex.
    EXPECT_EQ(field(ub_layout::kName), name + std::string(2 * (28 - 6), '0'));
    EXPECT_EQ(field(ub334_layout::kApSsid), erased);
    EXPECT_EQ(field(ub334_layout::kStaPassword), full);
    // 6000 is 0x1770, so the bytes are 70 and then 17.
    EXPECT_EQ(field(ub_layout::kRelayPort), "7017") << "6000, low byte first";
}

// A secret may come from a pipe, as `--password-file <(pass show device)` gives it, and the
// Wi-Fi passwords have file forms too; the first line counts, without its CR.
TEST_F(CliLanTest, SecretFilesMayBePipes) {
    Devices("ub3", 2);
    // The fixture's file gives a unique path to derive the pipe's name from. The fixture removes
    // only that file, so the pipe is removed by hand below.
    const std::string fifo = WriteFile("") + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing blocks until a reader opens it, so this needs a thread of its own
    // while the command runs. The temporary stream closes at the end of the statement, which gives
    // the reader its end of file.
    std::thread writer([&] { std::ofstream(fifo) << "pw-1\n"; });
    // Has both a CR to strip and a second line to ignore.
    const std::string wifi = WriteFile("wifi-secret\r\nnot this line\n");
    const auto result = Cli({"set", "--family", "ub3", "--adapter", m_bed.toolIf1, "--mac",
                             Mac(DeviceFamily::UB3, 1), "--password-file", fifo,
                             "--sta-password-file", wifi, "--sta-ssid", "office", "--wait", "500"});
    // Must come before the function returns, since destroying a thread that is still joinable ends
    // the process.
    writer.join();
    std::remove(fifo.c_str());
    EXPECT_EQ(result.exitCode, kExitOk) << result.out << result.err;
    EXPECT_NE(result.out.find("verified"), std::string::npos) << result.out;
}

} // namespace
} // namespace nimbrax::testing
