// What nimbrax-cli refuses, and the proof that it sent nothing: the simulator's log.
#include "cli/exit_codes.h"
#include "cli/secret_input.h"
#include "cli_lan_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace nimbrax::testing {
namespace {

using namespace protocol;
using namespace cli;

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
    char directoryTemplate[] = "/tmp/nimbrax-secret-dir-XXXXXX";
    const std::string directory = mkdtemp(directoryTemplate);
    const std::string big = WriteFile(std::string(kSecretFileLimit + 1, 'x'));
    const std::string ub = Mac(DeviceFamily::UB, 1);
    const std::string ub3 = Mac(DeviceFamily::UB3, 1);
    const std::string quin = Mac(DeviceFamily::UBQuin, 1);
    const struct {
        std::vector<std::string> command; // the command, family and MAC; then its options
        int exitCode;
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
        std::vector<std::string> arguments = {c.command[0],  "--family",   c.command[1],
                                              "--mac",       c.command[2], "--adapter",
                                              m_bed.toolIf1, "--wait",     "400"};
        arguments.insert(arguments.end(), c.command.begin() + 3, c.command.end());
        SCOPED_TRACE(c.message);
        const auto result = Cli(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(
            HeardSinceLastLook(devsim, {DeviceFamily::UB, DeviceFamily::UB3, DeviceFamily::UBQuin}),
            std::vector<std::string>{});
    }
    rmdir(directory.c_str());
}

// What only the device's reply can show is refused after the find, before anything is sent.
TEST_F(CliLanTest, RefusalsAfterTheFindSendNothing) {
    const auto& devsim =
        Devices("ub", 2, {"--records", WriteRecords(R"([{"family": "ub", "index": 5,
                                                         "dhcp": true}])")});
    const std::string mac = Mac(DeviceFamily::UB, 1);
    const struct {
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
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.begin() + 1,
                         {"--family", "ub", "--adapter", m_bed.toolIf1, "--wait", "400"});
        SCOPED_TRACE(c.message);
        const auto result = Cli(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        const auto heard = HeardSinceLastLook(devsim, {DeviceFamily::UB});
        EXPECT_EQ(heard.size(), 1U) << "one find";
        EXPECT_EQ(SetsHeard(heard), std::vector<std::string>{});
    }
}

} // namespace
} // namespace nimbrax::testing
