/*
 * Asks the platform for its interfaces and converts them to the entries the adapter list works
 * with. A failed query stays nullopt, distinct from an empty vector, which means the system
 * answered but had nothing besides loopback.
 */
#include "adapters/adapter_query.h"

#include "protocol/display_format.h"

#include <net/if.h>

namespace nimbrax::adapters {

std::optional<std::vector<AdapterEntry>> SystemAdapterQuery::ListAdapters() const {
    const auto interfaces = platform::QueryAdapters();
    if (!interfaces) {
        return std::nullopt;
    }
    return NetworkAdapters(*interfaces);
}

std::vector<AdapterEntry> NetworkAdapters(const std::vector<platform::Adapter>& interfaces) {
    std::vector<AdapterEntry> adapters;
    for (const platform::Adapter& adapter : interfaces) {
        // The flags are a bit set, so the loopback bit is tested by itself.
        if ((adapter.flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        adapters.push_back(AdapterEntry{protocol::FormatIpv4(adapter.address), adapter.name,
                                        adapter.hardwareAddress,
                                        protocol::FormatIpv4(adapter.netmask)});
    }
    return adapters;
}

} // namespace nimbrax::adapters
