/*
 * Reduces the platform's interface list to the few facts the checks need. StateOf translates the
 * flags of one interface; FindAdapter and NetworkAdapters choose which interfaces go through it. A
 * lookup that fails still returns a state, with exists false, so callers can report it like any
 * other adapter.
 */
#include "diagnosis/adapter_state.h"

#include "protocol/address_rules.h"
#include "protocol/display_format.h"

#include <net/if.h>

namespace nimbrax::diagnosis {
namespace {

// IFF_LOWER_UP of <linux/if.h>, which cannot be included beside <net/if.h>: the carrier.
constexpr unsigned kLowerUp = 1u << 16;

} // namespace

AdapterState StateOf(const platform::Adapter& adapter) {
    AdapterState state;
    state.name = adapter.name;
    state.exists = true;
    state.up = (adapter.flags & IFF_UP) != 0;
    state.carrier = (adapter.flags & kLowerUp) != 0;
    state.broadcast = (adapter.flags & IFF_BROADCAST) != 0;
    state.address = adapter.address;
    state.netmask = adapter.netmask;
    return state;
}

// Names are tried before addresses. An address is resolved to an interface index first, because
// the list holds one address per interface and a secondary one would not be found in it.
AdapterState FindAdapter(const std::vector<platform::Adapter>& interfaces, std::string_view text) {
    for (const platform::Adapter& adapter : interfaces) {
        if (adapter.name == text) {
            return StateOf(adapter);
        }
    }
    if (const auto address = protocol::ParseIpv4(text)) {
        const auto index = platform::InterfaceIndexOf(*address);
        for (const platform::Adapter& adapter : interfaces) {
            if (index && adapter.index == *index) {
                AdapterState state = StateOf(adapter);
                state.address = *address; // the one named, which may be a secondary address
                return state;
            }
        }
    }
    // Keeps the user's text as the name, so that the finding can quote what was asked for.
    AdapterState missing;
    missing.name = std::string(text);
    return missing;
}

std::vector<AdapterState> NetworkAdapters(const std::vector<platform::Adapter>& interfaces) {
    std::vector<AdapterState> adapters;
    for (const platform::Adapter& adapter : interfaces) {
        if ((adapter.flags & IFF_LOOPBACK) == 0) {
            adapters.push_back(StateOf(adapter));
        }
    }
    return adapters;
}

std::string AddressWithPrefix(const AdapterState& adapter) {
    // The system's netmasks are contiguous.
    return protocol::FormatIpv4(adapter.address) + "/" +
           std::to_string(protocol::PrefixLength(adapter.netmask).value_or(0));
}

} // namespace nimbrax::diagnosis
