#pragma once

#include "lan/lan_fixture.h"
#include "support/command_run.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nimbrax::testing {

// Replaces the nftables ruleset of the calling thread's namespace with these rules.
void LoadNftRuleset(const std::string& rules);

// The real nimbrax-cli on the test bed's tool side, with the devices on its first LAN.
class DoctorLanTest : public LanTest {
protected:
    // As root, or without CAP_NET_ADMIN as a desktop user runs it.
    static std::vector<std::string> CliCommand(std::vector<std::string> arguments,
                                               bool privileged = true);
    static CommandResult Cli(std::vector<std::string> arguments, bool privileged = true);
    // `nimbrax-cli doctor --json` with these options; the test fails on another exit code.
    static nlohmann::json Doctor(std::vector<std::string> options, int exitCode,
                                 bool privileged = true);
    // The report's finding of a check (and family); null when there is none.
    static const nlohmann::json* Finding(const nlohmann::json& report, const std::string& check,
                                         const std::optional<std::string>& family = {});
    static bool AnyEvidenceHas(const nlohmann::json& finding, const std::string& text);
    // Runs a suggested fix as root: its words without "sudo", through no shell.
    static void ApplyFix(const std::string& command);
    static void Run(const std::vector<std::string>& command);
    static void WriteProcFile(const std::string& path, const std::string& value);
    // The MACs `nimbrax-cli find` lists on the first adapter.
    std::set<std::string> ListedMacs(const std::string& family) const;
    static std::set<std::string> MacTexts(protocol::DeviceFamily family, std::size_t count);
};

} // namespace nimbrax::testing
