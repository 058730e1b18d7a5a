/*
 * Runs the command-line tool against simulated devices and turns its output into JSON that tests
 * can compare. A test usually passes the array from FindAll to SecretsFor, hands that file to
 * Fleet, then checks the report against JournalWrites. The constructor sets the state directory in
 * the environment, so it must run before any command is started.
 */
#include "fleet_lan_fixture.h"

#include "protocol/display_format.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace nimbrax::testing {

using namespace protocol;

FleetLanTest::FleetLanTest() {
    std::string pattern = std::filesystem::temp_directory_path() / "nimbrax-state-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer.
    m_state = mkdtemp(pattern.data());
    setenv("XDG_STATE_HOME", m_state.c_str(), 1);
}

FleetLanTest::~FleetLanTest() {
    std::filesystem::remove_all(m_state);
}

Json FleetLanTest::FindAll(const std::string& adapter) {
    const auto find = Cli({"find", "--family", "all", "--adapter",
                           adapter.empty() ? m_bed.toolIf1 : adapter, "--json", "--wait", "1000"});
    EXPECT_EQ(find.exitCode, 0) << find.err;
    return Json::parse(find.out);
}

std::map<std::string, Json> ByDevice(const Json& devices) {
    std::map<std::string, Json> by;
    for (const Json& device : devices) {
        by[device["family"].get<std::string>() + " " + device["mac"].get<std::string>()] = device;
    }
    return by;
}

std::string FleetLanTest::SecretsFor(const Json& devices) {
    std::string text = "# the simulator's passwords\n";
    for (const Json& device : devices) {
        if (device["family"] != "server") {
            const std::string mac = device["mac"];
            text += mac + " pw-" + std::to_string(IndexOf(mac)) + "\n";
        }
    }
    const std::string path = WriteFile(text);
    // The mode must be tight: apply refuses a secrets file left at 0644 before it reads any
    // password.
    chmod(path.c_str(), 0600);
    return path;
}

CommandResult FleetLanTest::Fleet(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"--adapter", m_bed.toolIf1, "--wait", "1000"});
    return Cli(arguments);
}

Json FleetLanTest::JournalWrites() {
    const auto journal = Cli({"journal", "--json"});
    EXPECT_EQ(journal.exitCode, 0) << journal.err;
    EXPECT_EQ(journal.err, "") << "no damaged line";
    return Json::parse(journal.out);
}

std::vector<std::string>
FleetLanTest::SetsSinceLastLook(const DevsimProcess& devsim,
                                const std::vector<DeviceFamily>& families) {
    return SetsHeard(HeardSinceLastLook(devsim, families));
}

Json ReportedDevices(const CommandResult& result) {
    // With exceptions off, unparsable output becomes a discarded value, which fails the check
    // below and yields an empty array instead of throwing.
    const Json report = Json::parse(result.out, nullptr, false);
    EXPECT_TRUE(report.is_object()) << result.out;
    return report.is_object() ? report.value("devices", Json::array()) : Json::array();
}

std::size_t IndexOf(const std::string& mac) {
    const auto bytes = *ParseMac(mac);
    // The last two bytes, high byte first: a MAC ending 01:2C gives 256 + 44 = 300.
    return static_cast<std::size_t>(bytes[4]) << 8 | bytes[5];
}

} // namespace nimbrax::testing
