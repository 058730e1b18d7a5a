#pragma once

#include "cli/command_context.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The commands that work on many devices at once, through the fleet library.
namespace nimbrax::cli {

// What apply, restore and undo share.
struct FleetOptions {
    std::optional<std::string> passwordFile; // one device password for every device
    std::optional<std::string> secretsFile;  // a password per MAC
    bool check = false;
    bool diff = false;
    bool json = false;
};

// PLAN is a path, or "-" for standard input.
int RunApply(const CommandContext& context, const std::string& plan, const FleetOptions& options);
// `maps`: "OLD=NEW" MAC pairs, the backup's device OLD restored onto the device NEW.
int RunRestore(const CommandContext& context, const std::string& file,
               const std::vector<std::string>& maps, const FleetOptions& options);
// `run`: a run id, or empty for the last run that wrote.
int RunUndo(const CommandContext& context, const std::string& run, const FleetOptions& options);

// `family`: one family, or none for every family.
int RunBackup(const CommandContext& context, const std::string& file,
              std::optional<protocol::DeviceFamily> family);

struct AssignOptions {
    protocol::DeviceFamily family = protocol::DeviceFamily::Server;
    std::string pool;
    std::optional<std::string> netmask, gateway;
    std::string only = "all";
    std::optional<std::string> output; // none: standard output
};
int RunAssign(const CommandContext& context, const AssignOptions& options);

struct JournalOptions {
    std::optional<std::string> mac;
    std::optional<std::string> since;
    bool json = false;
};
int RunJournal(std::ostream& out, std::ostream& err, const JournalOptions& options);

} // namespace nimbrax::cli
