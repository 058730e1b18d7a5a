#pragma once

#include "cli/device_report.h"
#include "discovery/discovery_engine.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace nimbrax::cli {

// The discovery engines of the adapters a command works on, bound and ready.
class DeviceSearch {
public:
    using Progress = std::function<void(const std::string&)>;

    DeviceSearch(protocol::DeviceFamily family, Progress progress);

    // An error text when the adapter's sockets cannot be created or bound.
    std::optional<std::string> AddAdapter(const std::string& adapterIp);

    // Runs the find `rounds` times, collecting for `wait` after each, and merges the devices
    // by MAC (per adapter), keeping the first reply of each. Stops as soon as `expect`
    // devices answered, when it is given.
    std::vector<FoundDevice> Find(std::chrono::milliseconds wait, int rounds,
                                  std::optional<std::size_t> expect = std::nullopt);
    // Replies the adapters' receive queues could not hold during the last Find, every round.
    std::uint64_t lostReplies() const { return m_lostReplies; }
    // During the last Find more devices answered on an adapter than its table holds.
    bool tableOverflowed() const { return m_tableOverflowed; }
    // The device with this MAC on any adapter.
    std::optional<FoundDevice> FindOne(const protocol::MacAddress& mac,
                                       std::chrono::milliseconds wait);

    // Sends a command on the adapter and interface the device answered on.
    discovery::SendResult Send(const FoundDevice& device, protocol::ByteView datagram);
    // Waits up to `limit` for a server-family acknowledgement; true when one came.
    bool WaitForServerAcknowledgement(std::chrono::milliseconds limit);

private:
    struct Adapter {
        std::string ip;
        std::unique_ptr<discovery::DiscoveryEngine> engine;
        std::size_t merged = 0; // records of the running find already looked at
    };

    // Adds the records stored since the last look, skipping devices already found.
    void MergeNew(std::vector<FoundDevice>& devices, std::unordered_set<std::uint64_t>& known);

    protocol::DeviceFamily m_family;
    Progress m_progress;
    std::vector<Adapter> m_adapters;
    std::uint64_t m_lostReplies = 0;
    bool m_tableOverflowed = false;
    std::shared_ptr<std::atomic<int>> m_acknowledgements = std::make_shared<std::atomic<int>>(0);
};

} // namespace nimbrax::cli
