/*
 * Declares the commands that work on one device or only look, with the option structs RunCli fills
 * for them. Each returns an int that RunCli hands back as the exit code.
 */
#pragma once

#include "cli/command_context.h"
#include "cli/report_output.h"
#include "cli/set_plan.h"

#include <optional>
#include <string>

namespace nimbrax::cli {

// With `expect`, the find ends as soon as that many devices answered.
int RunFind(const CommandContext& context, int rounds, std::optional<std::size_t> expect,
            OutputFormat format);

// WriteOf fills this with a positional list, so the member order matters: the two bools would swap
// unnoticed.
struct WriteOptions {
    protocol::MacAddress mac{};
    bool dryRun = false;
    bool verify = true;
};

// At most one member is set from the command line; with neither, the secret was not given.
struct SecretSource {
    std::optional<std::string> value;
    std::optional<std::string> file;
};

int RunSet(const CommandContext& context, const WriteOptions& write, const SecretSource& password,
           const SetOptions& settings);
int RunPasswd(const CommandContext& context, const WriteOptions& write,
              const SecretSource& oldPassword, const SecretSource& newPassword);
int RunAdapters(std::ostream& out, std::ostream& err);

struct DoctorOptions {
    std::optional<std::string> adapter;
    bool allAdapters = false;
    std::optional<protocol::DeviceFamily> family; // none: every family
    std::chrono::milliseconds wait{2000};
    bool json = false;
};

int RunDoctor(std::ostream& out, std::ostream& err, bool showProgress,
              const DoctorOptions& options);

} // namespace nimbrax::cli
