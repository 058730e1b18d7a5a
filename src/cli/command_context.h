#pragma once

#include "fleet/adapter_choice.h"
#include "fleet/device_search.h"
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
    bool allFamilies = false; // every family at once: `family` is then no choice
};

// The adapters the context names; the exit code, its error written, when there is none.
std::variant<std::vector<fleet::AdapterPick>, int> PickAdapters(const CommandContext& context);
// A search over those adapters; the exit code when one cannot be bound.
std::variant<fleet::DeviceSearch, int> OpenSearch(const CommandContext& context,
                                                  const std::vector<fleet::AdapterPick>& adapters);
// Both steps at once.
std::variant<fleet::DeviceSearch, int> OpenSearch(const CommandContext& context);

// One error line for each adapter whose find could not leave during the search's last find;
// true when there was one.
bool ReportSendFailures(const CommandContext& context, const fleet::DeviceSearch& search);

void Progress(const CommandContext& context, const std::string& text);

} // namespace nimbrax::cli
