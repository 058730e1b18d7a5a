#pragma once

#include "cli/asked_fields.h"
#include "cli/command_context.h"
#include "cli/commands.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The steps set and passwd share: find the device, check its password, show or send the
// command, wait for the device and look at it again.
namespace nimbrax::cli {

struct FoundTarget {
    fleet::DeviceSearch search;
    FoundDevice device;
};

// The search over the adapters and the device with this MAC, or the exit code when the
// adapters cannot be used, the find could not leave, the device did not answer, or more than
// one host answers for its MAC (then nothing can be sent: which reply is the device's is
// unknown, and its settings would be echoed back).
std::variant<FoundTarget, int> OpenAndFind(const CommandContext& context,
                                           const std::vector<fleet::AdapterPick>& adapters,
                                           const protocol::MacAddress& mac);

// The device's password as it reported it, for comparing with what the user gave.
std::string ReportedPassword(const FoundDevice& device);

// Prints the command for a dry run (with a note on stderr when it carries `secrets`, the
// passwords it holds in the clear), or journals it as a write of `commandName`, sends it and,
// unless told not to, checks the device afterwards: it must report every `asked` value, and
// only one host may answer for its MAC. The result is journaled too. Returns the exit code.
int SendAndVerify(const CommandContext& context, fleet::DeviceSearch& search,
                  const WriteOptions& write, const FoundDevice& device,
                  const std::vector<protocol::Byte>& command, const std::vector<AskedField>& asked,
                  std::string_view secrets, const std::string& commandName);

} // namespace nimbrax::cli
