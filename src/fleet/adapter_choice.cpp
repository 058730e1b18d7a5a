/*
 * Resolves a command's adapter options against the PC's adapter list, giving either the picks or a
 * message for the user. ChooseAdapters handles a named adapter first; otherwise it gathers the
 * distinct addresses and then decides whether having several is allowed. It only reads the list it
 * is given, so the caller decides how fresh that is.
 */
#include "fleet/adapter_choice.h"

#include "protocol/display_format.h"
#include "report/terminal_text.h"

#include <algorithm>

namespace nimbrax::fleet {
namespace {

constexpr const char* kNoAddress = "0.0.0.0";

bool HasAddress(const adapters::AdapterEntry& adapter) {
    return adapter.address != kNoAddress;
}

std::string Listing(const std::vector<adapters::AdapterEntry>& adapters) {
    std::string text;
    for (const auto& adapter : adapters) {
        if (HasAddress(adapter)) {
            text += (text.empty() ? "" : ", ") + report::EscapeControls(adapter.description) +
                    " (" + adapter.address + ")";
        }
    }
    return text;
}

} // namespace

std::variant<std::vector<AdapterPick>, AdapterError>
ChooseAdapters(const std::optional<std::string>& adapterOption, bool allAdapters,
               const std::vector<adapters::AdapterEntry>& adapters) {
    if (adapterOption && allAdapters) {
        return AdapterError{"--adapter and --all-adapters exclude each other"};
    }
    if (adapterOption) {
        // The "every address" adapter is a choice of its own, as in the window.
        if (*adapterOption == kNoAddress) {
            return std::vector<AdapterPick>{{kNoAddress, ""}};
        }
        // Text that reads as an address is compared with addresses only, anything else with
        // descriptions only. Both must match exactly.
        const bool byAddress = protocol::ParseIpv4(*adapterOption).has_value();
        const auto found = std::find_if(adapters.begin(), adapters.end(), [&](const auto& a) {
            return byAddress ? a.address == *adapterOption : a.description == *adapterOption;
        });
        if (found == adapters.end()) {
            return AdapterError{"no adapter " + *adapterOption +
                                "; adapters: " + Listing(adapters)};
        }
        if (!HasAddress(*found)) {
            return AdapterError{"adapter " + *adapterOption + " has no IPv4 address"};
        }
        // Named by its address, the first interface holding it is as good as any.
        return std::vector<AdapterPick>{
            {found->address, byAddress ? std::string() : found->description}};
    }
    std::vector<AdapterPick> picks;
    for (const auto& adapter : adapters) {
        // Two interfaces that share an address give one pick, under the name of the first, so the
        // address is not used twice.
        const bool known = std::any_of(picks.begin(), picks.end(), [&](const AdapterPick& p) {
            return p.address == adapter.address;
        });
        if (HasAddress(adapter) && !known) {
            picks.push_back({adapter.address, adapter.description});
        }
    }
    if (picks.empty()) {
        return AdapterError{"no network adapter has an IPv4 address"};
    }
    if (picks.size() > 1 && !allAdapters) {
        return AdapterError{"several adapters: choose one with --adapter (" + Listing(adapters) +
                            ") or use --all-adapters"};
    }
    return picks;
}

} // namespace nimbrax::fleet
