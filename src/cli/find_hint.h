#pragma once

#include "cli/command_context.h"
#include "diagnosis/kernel_counters.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace nimbrax::cli {

// After a find that listed nothing or lost replies: the most likely cause and its fix on
// stderr, in one or two lines.
void PrintFindHint(const CommandContext& context, std::size_t devicesListed,
                   std::uint64_t lostReplies,
                   const std::optional<diagnosis::KernelCounters>& before,
                   const std::optional<diagnosis::KernelCounters>& after);

} // namespace nimbrax::cli
