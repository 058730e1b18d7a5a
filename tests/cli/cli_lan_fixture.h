#pragma once

#include "lan/lan_fixture.h"
#include "protocol/device_family.h"
#include "support/command_run.h"

#include <string>
#include <vector>

// The real nimbrax-cli against simulated devices on a test bed's LANs.
namespace nimbrax::testing {

class CliLanTest : public LanTest {
protected:
    static CommandResult Cli(std::vector<std::string> arguments);
    // Deterministic devices of the families on the first LAN, with further simulator options.
    DevsimProcess& Devices(const std::string& families, int count,
                           std::vector<std::string> more = {});
    static std::string Mac(protocol::DeviceFamily family, std::size_t index);
    // The set and password commands among the datagrams the simulator heard.
    static std::vector<std::string> SetsHeard(const std::vector<std::string>& lines);
    static std::vector<std::string> SetsHeard(const DevsimProcess& devsim);
    // The datagrams (hex) the simulator heard on the families' ports since the last look. A
    // marker sent to each port after the commands that ran shows that all they sent is logged.
    std::vector<std::string>
    HeardSinceLastLook(const DevsimProcess& devsim,
                       const std::vector<protocol::DeviceFamily>& families);
    // A file holding the text, removed with the fixture.
    std::string WriteFile(const std::string& text);

private:
    std::size_t m_looked = 0;
    int m_markers = 0;
};

// Runs a shell command line; the test fails when it does not succeed.
void Shell(const std::string& command);

} // namespace nimbrax::testing
