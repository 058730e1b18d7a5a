#pragma once

#include "cli/command_context.h"
#include "cli/device_search.h"
#include "fleet/fleet_network.h"

namespace nimbrax::cli {

// The fleet's network over the command line's adapters: every family, found in one listen.
class SearchNetwork final : public fleet::FleetNetwork {
public:
    explicit SearchNetwork(DeviceSearch search)
        : m_search(std::move(search)) {}

    fleet::FleetFind Find(std::chrono::milliseconds wait) override;
    discovery::SendResult Send(const fleet::FoundDevice& device,
                               protocol::ByteView command) override;
    int TakeAcknowledgements() override { return m_search.TakeAcknowledgements(); }
    std::vector<protocol::Ipv4Address> LocalAddresses() override;

    DeviceSearch& search() { return m_search; }

private:
    DeviceSearch m_search;
};

// A search of every family over the adapters the context names, as a fleet network; the exit
// code, its error written, when the adapters cannot be used. With `searchLines`, each find
// says on a terminal where it searches, as find and set do.
std::variant<SearchNetwork, int> OpenFleetNetwork(const CommandContext& context, bool searchLines);

} // namespace nimbrax::cli
