#pragma once

#include "discovery/discovery_engine.h"
#include "fleet/adapter_choice.h"
#include "fleet/found_device.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

namespace nimbrax::fleet {

// A find command that could not leave one of the adapters.
struct FindSendFailure {
    AdapterPick adapter;
    discovery::SendResult result;
};

// The discovery engines of the adapters a command works on, bound and ready, for one family
// or several: the finds of several families go out together and are heard in one listen.
class DeviceSearch {
public:
    using Progress = std::function<void(const std::string&)>;

    DeviceSearch(protocol::DeviceFamily family, Progress progress);
    DeviceSearch(std::vector<protocol::DeviceFamily> families, Progress progress);

    // An error text when the adapter's sockets cannot be created or bound.
    std::optional<std::string> AddAdapter(const AdapterPick& adapter);

    // Runs the find `rounds` times, collecting for `wait` after each, and merges the devices
    // by family and MAC (per adapter), keeping the first reply of each and noting when a second
    // host answered for the same MAC (report's MAC-clash rule), on one adapter or two. Stops as
    // soon as `expect` devices answered, when it is given, or as soon as `stop` is requested
    // (what answered by then is returned).
    std::vector<FoundDevice> Find(std::chrono::milliseconds wait, int rounds,
                                  std::optional<std::size_t> expect = std::nullopt,
                                  std::stop_token stop = {});
    // Replies the adapters' receive queues could not hold during the last Find, every round.
    std::uint64_t lostReplies() const { return m_lostReplies; }
    // During the last Find more devices answered on an adapter than its table holds.
    bool tableOverflowed() const { return m_tableOverflowed; }
    // The adapters whose find command could not leave during the last Find: what they list is
    // no answer from the LAN.
    const std::vector<FindSendFailure>& sendFailures() const { return m_sendFailures; }
    // The device of the (first) family with this MAC on any adapter; a conflict also when two
    // adapters heard it.
    std::optional<FoundDevice> FindOne(const protocol::MacAddress& mac,
                                       std::chrono::milliseconds wait);

    // Sends a command on the adapter and interface the device answered on.
    discovery::SendResult Send(const FoundDevice& device, protocol::ByteView datagram);
    // Waits up to `limit` for a server-family acknowledgement; true when one came.
    bool WaitForServerAcknowledgement(std::chrono::milliseconds limit);
    // Server-family acknowledgements heard since the last call, the last Send or Find.
    int TakeAcknowledgements() { return m_acknowledgements->exchange(0); }

private:
    struct Adapter {
        AdapterPick pick;
        std::unique_ptr<discovery::DiscoveryEngine> engine;
        std::vector<std::size_t> merged; // per family: records of the running find looked at
    };

    // Devices found so far by adapter, family and MAC key, to their index in the list.
    using Known = std::unordered_map<std::uint64_t, std::size_t>;

    // Adds the records stored since the last look, skipping devices already found.
    void MergeNew(std::vector<FoundDevice>& devices, Known& known);
    // Marks the devices a second host answered for during the round.
    void MarkConflicts(std::vector<FoundDevice>& devices, const Known& known) const;
    // "ub", "ub and ub3", "every family's", for the progress lines.
    std::string FamiliesText() const;
    static std::uint64_t KeyOf(std::size_t adapter, protocol::DeviceFamily family,
                               protocol::ByteView record);

    std::vector<protocol::DeviceFamily> m_families;
    Progress m_progress;
    std::vector<Adapter> m_adapters;
    std::uint64_t m_lostReplies = 0;
    std::vector<FindSendFailure> m_sendFailures;
    bool m_tableOverflowed = false;
    std::shared_ptr<std::atomic<int>> m_acknowledgements = std::make_shared<std::atomic<int>>(0);
};

} // namespace nimbrax::fleet
