#pragma once

#include "cli_lan_fixture.h"
#include "protocol/device_family.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// nimbrax-cli's fleet commands against simulated devices of every family, each test with a
// journal of its own.
namespace nimbrax::testing {

using Json = nlohmann::ordered_json;

class FleetLanTest : public CliLanTest {
protected:
    FleetLanTest();
    ~FleetLanTest() override;

    // Every device of every family on the adapter (the first one's interface by default), as
    // find --json lists them.
    Json FindAll(const std::string& adapter = {});
    // A secrets file (mode 0600) with the simulator's password, pw-<index>, of each I/O device
    // listed.
    std::string SecretsFor(const Json& devices);
    // A fleet command on the first adapter with short finds, its JSON parsed when it printed
    // one.
    CommandResult Fleet(std::vector<std::string> arguments);
    // The journal's writes, as journal --json shows them.
    Json JournalWrites();
    // The simulator's set and password commands since the last look, on the families' ports
    // (the simulator must serve each).
    std::vector<std::string>
    SetsSinceLastLook(const DevsimProcess& devsim,
                      const std::vector<protocol::DeviceFamily>& families = {
                          protocol::kFamilyOrder.begin(), protocol::kFamilyOrder.end()});

    std::string m_state; // XDG_STATE_HOME of this test
};

// The devices of an apply's JSON report.
Json ReportedDevices(const CommandResult& result);
// The devices by "family mac".
std::map<std::string, Json> ByDevice(const Json& devices);
// The index of a deterministic device from its MAC.
std::size_t IndexOf(const std::string& mac);

} // namespace nimbrax::testing
