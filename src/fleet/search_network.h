#pragma once

#include "fleet/device_search.h"
#include "fleet/fleet_network.h"

namespace nimbrax::fleet {

// This PC's IPv4 addresses with their netmasks, every interface's.
std::vector<protocol::LocalNetwork> PcNetworks();

// The fleet's network over a search's adapters: every family, found in one listen.
class SearchNetwork final : public FleetNetwork {
public:
    explicit SearchNetwork(DeviceSearch search)
        : m_search(std::move(search)) {}

    FleetFind Find(std::chrono::milliseconds wait) override;
    discovery::SendResult Send(const FoundDevice& device, protocol::ByteView command) override;
    int TakeAcknowledgements() override { return m_search.TakeAcknowledgements(); }
    std::vector<protocol::LocalNetwork> LocalNetworks() override;

    DeviceSearch& search() { return m_search; }

private:
    DeviceSearch m_search;
};

} // namespace nimbrax::fleet
