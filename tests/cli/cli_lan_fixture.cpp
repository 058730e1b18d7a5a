/*
 * Runs the command-line tool and device simulators for the LAN tests, and reads back from a
 * simulator's log which messages reached it. Log lines starting with "rx " end in the message as
 * hex, and the checks work on that last word.
 */
#include "cli_lan_fixture.h"

#include "devsim/device_defaults.h"
#include "platform/udp_socket.h"
#include "protocol/display_format.h"
#include "support/eventually.h"

#include <algorithm>
#include <cstdlib>

namespace nimbrax::testing {

using namespace protocol;

CommandResult CliLanTest::Cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), NIMBRAX_CLI_PATH);
    return RunCommand(arguments);
}

DevsimProcess& CliLanTest::Devices(const std::string& families, int count,
                                   std::vector<std::string> more) {
    more.insert(more.begin(), {"--family", families, "--count", std::to_string(count)});
    return StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, more);
}

std::string CliLanTest::Mac(DeviceFamily family, std::size_t index) {
    return FormatMacUpper(devsim::DefaultMac(family, index));
}

// Keeps messages with either of two four-byte prefixes at any length, or exactly 37 bytes (74 hex
// digits) starting with 0253 or 0244. A line without a space is taken whole, since npos + 1 is 0.
std::vector<std::string> CliLanTest::SetsHeard(const std::vector<std::string>& lines) {
    std::vector<std::string> sets;
    for (const std::string& line : lines) {
        const std::string hex = line.substr(line.rfind(' ') + 1);
        if (hex.rfind("53455454", 0) == 0 || hex.rfind("50415353", 0) == 0 ||
            (hex.size() == 74 && (hex.rfind("0253", 0) == 0 || hex.rfind("0244", 0) == 0))) {
            sets.push_back(hex);
        }
    }
    return sets;
}

std::vector<std::string> CliLanTest::SetsHeard(const DevsimProcess& devsim) {
    return SetsHeard(devsim.LinesStartingWith("rx "));
}

namespace {

std::string HexOf(std::string_view text) {
    return FormatHex(ByteView(reinterpret_cast<const Byte*>(text.data()), text.size()));
}

} // namespace

// Sends a marker to each family's port and waits until all are logged, so silence is proved
// without a fixed delay. The counter makes each marker new; an older one cannot end the wait
// early.
std::vector<std::string> CliLanTest::HeardSinceLastLook(const DevsimProcess& devsim,
                                                        const std::vector<DeviceFamily>& families) {
    constexpr std::string_view kMarkerPrefix = "nimbrax-test-mark-";
    const std::string marker = std::string(kMarkerPrefix) + std::to_string(++m_markers);
    platform::UdpSocket socket;
    EXPECT_EQ(socket.Open(), 0);
    for (DeviceFamily family : families) {
        const ByteView bytes(reinterpret_cast<const Byte*>(marker.data()), marker.size());
        EXPECT_EQ(socket.SendTo(bytes, {Ip(m_bed.deviceIp1), Traits(family).port}), 0);
    }
    std::vector<std::string> lines;
    const auto markersLogged = [&] {
        lines = devsim.LinesStartingWith("rx ");
        return static_cast<std::size_t>(
                   std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
                       return line.ends_with(" " + HexOf(marker));
                   })) == families.size();
    };
    EXPECT_TRUE(Eventually(markersLogged)) << "the simulator did not log the marker";
    std::vector<std::string> heard;
    for (std::size_t i = m_looked; i < lines.size(); ++i) {
        const std::string hex = lines[i].substr(lines[i].rfind(' ') + 1);
        if (!hex.starts_with(HexOf(kMarkerPrefix))) {
            heard.push_back(hex);
        }
    }
    // The next call starts after these lines, which relies on one simulator whose log only grows.
    m_looked = lines.size();
    return heard;
}

std::string CliLanTest::WriteFile(const std::string& text) {
    return WriteRecords(text);
}

// A failing ASSERT returns from this function only; the calling test carries on, marked as failed.
void Shell(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace nimbrax::testing
