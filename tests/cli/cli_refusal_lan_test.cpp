// What nimbrax-cli refuses, and the proof that it sent nothing: the simulator's log.
#include "cli/exit_codes.h"
#include "cli/secret_input.h"
#include "cli_lan_fixture.h"
#include "platform/udp_socket.h"
#include "protocol/display_format.h"
#include "protocol/ub_protocol.h"
#include "support/eventually.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace nimbrax::testing {
namespace {

using namespace protocol;
using namespace cli;

// Repeats a whole text, which std::string(n, c) cannot do for a character of several bytes: "가" is
// 3 bytes in UTF-8, so 24 of them make 72. Zero or fewer times gives an empty string.
std::string Repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Bad options, values that do not fit their field and secret files that are none are found
// before the network is touched: the simulator hears not even a find.
TEST_F(CliLanTest, OptionsAreCheckedBeforeTheNetwork) {
    const auto& devsim = Devices("ub,ub3,quin", 2);
    // A writable array, because mkdtemp replaces the X's in place.
    char directoryTemplate[] = "/tmp/nimbrax-secret-dir-XXXXXX";
    const std::string directory = mkdtemp(directoryTemplate);
    // One byte over the limit, the smallest file that must be refused.
    const std::string big = WriteFile(std::string(kSecretFileLimit + 1, 'x'));
    const std::string ub = Mac(DeviceFamily::UB, 1);
    const std::string ub3 = Mac(DeviceFamily::UB3, 1);
    const std::string quin = Mac(DeviceFamily::UBQuin, 1);
    // The cases expect kExitUsage where the command line itself is wrong: a malformed value, an
    // option the family lacks, options that contradict each other or an unusable secret file. They
    // expect kExitRefused where a well-formed value does not suit the device's field. Lengths are
    // tried just past the limit, such as 25 characters for a relay address of at most 24.
    const struct {
        std::vector<std::string> command; // the command, family and MAC; then its options
        int exitCode;
        // Looked for anywhere in stderr, so a case may give just the telling part of a message.
        std::string message;
    } cases[] = {
        {{"set", "ub", ub, "--password", "pw-1", "--port", "70000"},
         kExitUsage,
         "--port: '70000' is not a number from 1 to 65535"},
        {{"set", "ub", ub, "--password", "pw-1", "--port", "80abc"}, kExitUsage, "--port: '80abc'"},
        {{"set", "ub", ub, "--password", "pw-1", "--relay", "10.1.2"},
         kExitUsage,
         "--relay: '10.1.2' is neither a dotted IPv4 address nor a host name"},
        // RFC 1123: a hyphen at neither end of a label.
        {{"set", "ub", ub, "--password", "pw-1", "--relay=-x"},
         kExitUsage,
         "--relay: '-x' is neither a dotted IPv4 address nor a host name"},
        {{"set", "ub", ub, "--password", "pw-1", "--relay", "relay-.lan"},
         kExitUsage,
         "--relay: 'relay-.lan' is neither"},
        {{"set", "ub", ub, "--password", "pw-1", "--ip", "10.77.0"},
         kExitUsage,
         "--ip: '10.77.0' is not a dotted IPv4 address"},
        {{"set", "ub", ub, "--password", "pw-1", "--name", ""},
         kExitUsage,
         "--name: the name must not be empty"},
        {{"set", "ub", ub, "--password", "pw-1", "--group", "3"},
         kExitUsage,
         "--group: UB devices have no Wi-Fi settings and no group"},
        {{"set", "ub", ub, "--password", "pw-1", "--dhcp", "on", "--ip", "10.77.0.9"},
         kExitUsage,
         "--ip: the device would not use it with --dhcp on"},
        // A device reads any flag but 1 as off: 2 would switch the access point off.
        {{"set", "ub3", ub3, "--password", "pw-1", "--ap", "2"},
         kExitRefused,
         "--ap: the AP mode 2 is not 0 or 1; nothing was sent"},
        {{"set", "ub", ub, "--password", "pw-1", "--dhcp", "yes"},
         kExitUsage,
         "--dhcp: 'yes' is not 0 or 1 (on or off)"},
        {{"set", "ub", ub, "--password", "pw-1", "--relay", std::string(25, 'r')},
         kExitRefused,
         "--relay: the relay address has 25 characters; the device takes at most 24; nothing "
         "was sent"},
        {{"set", "ub", ub, "--password", "pw-1", "--name", "tea ☕"},
         kExitRefused,
         "--name: the name holds a character the device code page cannot represent"},
        {{"set", "ub3", ub3, "--password", "pw-1", "--sta-ssid", std::string(16, 's')},
         kExitRefused,
         "--sta-ssid: the STA SSID has 16 characters; the device takes at most 15"},
        {{"set", "ub3", ub3, "--password", "pw-1", "--ap-password", std::string(16, 'p')},
         kExitRefused,
         "--ap-password: the AP password has 16 characters; the device takes at most 15"},
        {{"set", "quin", quin, "--password", "pw-1", "--name", Repeat("가", 24)},
         kExitRefused,
         "--name: the name needs 72 bytes; its field holds at most 27"},
        {{"set", "ub", ub, "--password-file", directory},
         kExitUsage,
         directory + " is a directory: give a regular file or a pipe"},
        {{"set", "ub", ub, "--password-file", "/dev/zero"},
         kExitUsage,
         "/dev/zero is a device: give a regular file or a pipe"},
        {{"set", "ub", ub, "--password-file", directory + "/missing"},
         kExitUsage,
         "cannot read " + directory + "/missing: No such file or directory"},
        {{"set", "ub", ub, "--password-file", big},
         kExitUsage,
         big + " holds more than 4096 bytes"},
        {{"set", "ub3", ub3, "--password", "pw-1", "--ap-password-file", directory},
         kExitUsage,
         "--ap-password-file: " + directory + " is a directory"},
        {{"set", "ub3", ub3, "--password", "pw-1", "--sta-password-file", "/dev/zero"},
         kExitUsage,
         "--sta-password-file: /dev/zero is a device"},
        // A directory once gave the device an empty password.
        {{"passwd", "quin", quin, "--old", "pw-1", "--new-file", directory},
         kExitUsage,
         directory + " is a directory"},
        {{"passwd", "quin", quin, "--old-file", "/dev/zero", "--new", "x"},
         kExitUsage,
         "/dev/zero is a device"},
        {{"passwd", "quin", quin, "--old", "pw-1", "--new", std::string(16, 'n')},
         kExitRefused,
         "--new: the password has 16 characters; the device takes at most 15; nothing was sent"},
        {{"set", "server", Mac(DeviceFamily::Server, 1), "--password", "x"},
         kExitUsage,
         "server-family devices have no password"},
    };
    for (const auto& c : cases) {
        // The first three words of a case go to their places, the command first and the family and
        // MAC behind their options. The adapter is a working one with devices behind it, so a
        // search made too early would be heard.
        std::vector<std::string> arguments = {c.command[0],  "--family",   c.command[1],
                                              "--mac",       c.command[2], "--adapter",
                                              m_bed.toolIf1, "--wait",     "400"};
        // Whatever follows the first three words is passed on unchanged, including forms such as
        // --relay=-x, where the value begins with a hyphen.
        arguments.insert(arguments.end(), c.command.begin() + 3, c.command.end());
        SCOPED_TRACE(c.message);
        const auto result = Cli(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Each look covers just the datagrams since the previous one, so a stray datagram fails
        // the case that sent it. The list must be empty, with no find in it either.
        EXPECT_EQ(
            HeardSinceLastLook(devsim, {DeviceFamily::UB, DeviceFamily::UB3, DeviceFamily::UBQuin}),
            std::vector<std::string>{});
    }
    // Works because the directory is still empty: the path "missing" inside it is named but not
    // created.
    rmdir(directory.c_str());
}

// What only the device's reply can show is refused after the find, before anything is sent.
TEST_F(CliLanTest, RefusalsAfterTheFindSendNothing) {
    // Device 5 takes its addresses by DHCP, which the case with --ip and no --dhcp needs; devices
    // 0 and 1 are plain ones.
    const auto& devsim =
        Devices("ub", 2, {"--records", WriteRecords(R"([{"family": "ub", "index": 5,
                                                         "dhcp": true}])")});
    const std::string mac = Mac(DeviceFamily::UB, 1);
    const struct {
        // Begins with the command word, because the loop inserts the shared options right behind
        // it.
        std::vector<std::string> options;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"set", "--mac", mac, "--password", "pw-0"}, kExitWrongPassword, "wrong password"},
        {{"set", "--mac", mac, "--password", "PW-1"}, kExitWrongPassword, "wrong password"},
        // Compared whole: a strict prefix, or nothing at all, unlocks no device.
        {{"set", "--mac", mac, "--password", "pw-"}, kExitWrongPassword, "wrong password"},
        {{"set", "--mac", mac, "--password", ""}, kExitWrongPassword, "wrong password"},
        {{"passwd", "--mac", mac, "--old", "pw-", "--new", "x"},
         kExitWrongPassword,
         "the current password does not match"},
        {{"passwd", "--mac", mac, "--old", "", "--new", "x"},
         kExitWrongPassword,
         "the current password does not match"},
        {{"passwd", "--mac", mac, "--old", "pw-0", "--new", "x"},
         kExitWrongPassword,
         "the current password does not match"},
        {{"set", "--mac", "02:00:00:00:00:99", "--password", "pw-1"},
         kExitNotFound,
         "device 02:00:00:00:00:99 did not answer"},
        {{"set", "--mac", Mac(DeviceFamily::UB, 5), "--password", "pw-5", "--ip", "10.77.0.9"},
         kExitRefused,
         "the device takes its addresses by DHCP, so --ip would not be used: give --dhcp off"},
        // The device is 10.102.0.11/8 behind 10.102.0.1; this PC's LAN is 10.77.0.0/24.
        {{"set", "--mac", mac, "--password", "pw-1", "--ip", "224.0.0.1"},
         kExitRefused,
         "error: --ip: the ip 224.0.0.1 is a multicast address; nothing was sent"},
        {{"set", "--mac", mac, "--password", "pw-1", "--ip", "10.77.0.255"},
         kExitRefused,
         "--ip: the ip 10.77.0.255 is the broadcast address of this PC's network 10.77.0.0/24"},
        {{"set", "--mac", mac, "--password", "pw-1", "--netmask", "255.0.255.0"},
         kExitRefused,
         "--netmask: the netmask 255.0.255.0 is not a contiguous netmask"},
        {{"set", "--mac", mac, "--password", "pw-1", "--gateway", "10.102.0.11"},
         kExitRefused,
         "--gateway: the gateway 10.102.0.11 is the device's own address"},
        {{"set", "--mac", mac, "--password", "pw-1", "--ip", "192.168.5.5"},
         kExitRefused,
         "the gateway 10.102.0.1 is outside the device's network 192.0.0.0/8: give --gateway"},
    };
    // No case changes the device, so all of them start from the same settings and their order does
    // not matter.
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        // Position 1 is just behind set or passwd; the options of the case keep their order after
        // the inserted ones.
        arguments.insert(arguments.begin() + 1,
                         {"--family", "ub", "--adapter", m_bed.toolIf1, "--wait", "400"});
        SCOPED_TRACE(c.message);
        const auto result = Cli(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        const auto heard = HeardSinceLastLook(devsim, {DeviceFamily::UB});
        // Exactly one datagram shows that the device was looked for once and that nothing
        // followed, whether a second find or a write.
        EXPECT_EQ(heard.size(), 1U) << "one find";
        // The one datagram must be neither a set nor a password command, which the count alone
        // would not show.
        EXPECT_EQ(SetsHeard(heard), std::vector<std::string>{});
    }
}

// A simulated device takes a set command as the model judges it: flags and addressing no device
// may have are refused and change nothing, whoever sent them.
TEST_F(CliLanTest, TheSimulatorRefusesWhatTheModelRefuses) {
    // The commands are built and sent here directly, without nimbrax-cli, whose own checks would
    // stop the bad values before the simulator saw them.
    const auto& devsim = Devices("ub", 2);
    const std::string mac = Mac(DeviceFamily::UB, 1);
    // Device 1 as the simulator makes it: 10.102.0.11/8 behind 10.102.0.1.
    UbSettings settings;
    // The settings repeat what device 1 already has, with its right password. Each case then
    // differs in one value, and a refusal can be traced to that value.
    settings.mac = *ParseMac(mac);
    settings.newMac = settings.mac;
    settings.ip = {10, 102, 0, 11};
    settings.netmask = {255, 0, 0, 0};
    settings.gateway = {10, 102, 0, 1};
    settings.relayAddress = "10.0.0.1";
    settings.mode = 1;
    settings.relayPort = 5001;
    settings.name = "sim-ub-1";
    settings.password = "pw-1";
    // The last case goes through the same steps with a good address and must be applied. It shows
    // that the command is otherwise acceptable, so the refusals before it come from the changed
    // value.
    const struct {
        const char* what;
        // Gets both the settings and the packet, since some changes are made before the packet is
        // built and others in its bytes. A plain function pointer suffices because the lambdas
        // capture nothing.
        void (*change)(UbSettings&, UbPacket&);
        // The whole log line, with the MAC in lower case and the reason for a refusal.
        std::string logged;
    } cases[] = {
        {"multicast",
         [](UbSettings& s, UbPacket&) {
             s.ip = {224, 0, 0, 1};
         },
         "refused SETT ub 02:4e:58:02:00:01 the ip 224.0.0.1 is a multicast address"},
        {"netmask with a hole",
         [](UbSettings& s, UbPacket&) {
             s.netmask = {255, 0, 255, 0};
         },
         "refused SETT ub 02:4e:58:02:00:01 the netmask 255.0.255.0 is not a contiguous netmask"},
        {"flag 2", [](UbSettings&, UbPacket& p) { p[ub_layout::kDhcp] = 2; },
         "refused SETT ub 02:4e:58:02:00:01 the dhcp 2 is not 0 or 1"},
        {"a new address",
         [](UbSettings& s, UbPacket&) {
             s.ip = {10, 102, 0, 50};
         },
         "applied SETT ub 02:4e:58:02:00:01"},
    };
    platform::UdpSocket socket;
    ASSERT_EQ(socket.Open(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that the multicast address of the first does not carry
        // over into the next.
        UbSettings asked = settings;
        // Takes the packet changes of the first call, which have no effect because the real packet
        // does not exist yet.
        UbPacket unused{};
        c.change(asked, unused);
        // Dereferenced without a check, so the builder has to deliver a packet for the bad
        // addresses too; judging them is left to the simulator.
        UbPacket command = *BuildUbSetCommand(asked).packet;
        // The second call matters for the flag case, which writes 2 straight into the finished
        // packet. The other cases merely set the same value in asked again, after its use.
        c.change(asked, command);
        // Both devices are reached at the one address of the simulator's interface; the MAC inside
        // the command says which of them is meant.
        const platform::Endpoint device{*ParseIpv4(m_bed.deviceIp1), Traits(DeviceFamily::UB).port};
        ASSERT_EQ(socket.SendTo(command, device), 0);
        // Sending returns before the simulator has read and logged the datagram, so its log is
        // polled. Waiting for the line also keeps the commands in order: the next one goes out
        // after this one has been judged.
        EXPECT_TRUE(Eventually([&] {
            const auto lines = devsim.lines();
            return std::find(lines.begin(), lines.end(), c.logged) != lines.end();
        })) << c.logged;
    }
    // Only the last one was taken.
    const auto found =
        Cli({"find", "--family", "ub", "--adapter", m_bed.toolIf1, "--json", "--wait", "400"});
    // The find asks the device itself, so this confirms the applied address by its effect and not
    // just by the log line.
    EXPECT_NE(found.out.find("10.102.0.50"), std::string::npos) << found.out;
    EXPECT_EQ(found.out.find("224.0.0.1"), std::string::npos) << found.out;
}

} // namespace
} // namespace nimbrax::testing
