#pragma once

#include "cli/device_search.h"
#include "protocol/device_family.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace nimbrax::cli {

// What every device command is given: where to write, and where and how long to search.
struct CommandContext {
    std::ostream& out;
    std::ostream& err;
    bool showProgress = false; // stderr is a terminal
    protocol::DeviceFamily family = protocol::DeviceFamily::Server;
    std::optional<std::string> adapter;
    bool allAdapters = false;
    std::chrono::milliseconds wait{2000};
};

// A search over the adapters the context names; the exit code when there is none.
std::variant<DeviceSearch, int> OpenSearch(const CommandContext& context);

void Progress(const CommandContext& context, const std::string& text);

} // namespace nimbrax::cli
