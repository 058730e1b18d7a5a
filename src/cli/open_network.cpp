/*
 * Builds one search over every family, adds the picked adapters to it and wraps it as a fleet
 * network. The first adapter that cannot be added ends the attempt with an exit code.
 */
#include "cli/open_network.h"

#include "cli/exit_codes.h"

namespace nimbrax::cli {

std::variant<fleet::SearchNetwork, int> OpenFleetNetwork(const CommandContext& context,
                                                         bool searchLines) {
    auto picked = PickAdapters(context);
    if (const int* code = std::get_if<int>(&picked)) {
        return *code;
    }
    // The callback holds `context` by reference, so the context must outlive the search that keeps
    // the callback.
    fleet::DeviceSearch search(
        std::vector(protocol::kFamilyOrder.begin(), protocol::kFamilyOrder.end()),
        [&context, searchLines](const std::string& text) {
            if (searchLines) {
                Progress(context, text);
            }
        });
    for (const fleet::AdapterPick& adapter : std::get<std::vector<fleet::AdapterPick>>(picked)) {
        if (const auto error = search.AddAdapter(adapter)) {
            context.err << "error: " << *error << "\n";
            return kExitFailure;
        }
    }
    return fleet::SearchNetwork(std::move(search));
}

} // namespace nimbrax::cli
