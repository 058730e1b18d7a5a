#pragma once

#include "cli/command_context.h"
#include "cli/commands.h"

#include <functional>
#include <string>
#include <vector>

// The steps set and passwd share: find the device, check its password, show or send the
// command, wait for the device and look at it again.
namespace nimbrax::cli {

struct FoundTarget {
    DeviceSearch search;
    FoundDevice device;
};

// The search over the context's adapters and the device with this MAC, or the exit code when
// the adapters cannot be used or the device did not answer.
std::variant<FoundTarget, int> OpenAndFind(const CommandContext& context,
                                           const protocol::MacAddress& mac);

// The device's password as it reported it, for comparing with what the user gave.
std::string ReportedPassword(const FoundDevice& device);

// Prints the command for a dry run, or sends it and, unless told not to, checks the device
// afterwards with `unapplied` (what the new reply does not show). Returns the exit code.
int SendAndVerify(const CommandContext& context, DeviceSearch& search, const WriteOptions& write,
                  const FoundDevice& device, const std::vector<protocol::Byte>& command,
                  const std::function<std::vector<std::string>(const FoundDevice&)>& unapplied);

} // namespace nimbrax::cli
