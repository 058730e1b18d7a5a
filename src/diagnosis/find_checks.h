#pragma once

#include "diagnosis/finding.h"
#include "diagnosis/kernel_counters.h"
#include "discovery/discovery_engine.h"
#include "protocol/device_family.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nimbrax::diagnosis {

// What one family's find on one adapter did.
struct FamilyFind {
    protocol::DeviceFamily family = protocol::DeviceFamily::Server;
    bool bound = true;       // the family port could be bound on the adapter
    bool sendFailed = false; // the find command did not leave the PC
    std::size_t devices = 0; // devices listed
    // Replies the family socket dropped because its queue was full, as the engine counts
    // them (the kernel's drop count of the socket); none where the engine does not tell.
    std::optional<std::uint64_t> lostReplies;
};

// A find on one adapter, with the kernel counters read before and after it.
struct FindObservation {
    std::string adapter; // interface name; empty for every adapter
    std::vector<FamilyFind> families;
    std::optional<KernelCounters> before;
    std::optional<KernelCounters> after;

    // How much each counter rose during the find; none when either reading is missing.
    std::optional<KernelCounters> Rise() const;
};

// How large a receive queue the tool's sockets can get, for the fix of a lost reply.
struct ReceiveQueueLimits {
    std::optional<long long> receiveBufferMax; // net.core.rmem_max
    bool mayForce = false;                     // CAP_NET_ADMIN: SO_RCVBUFFORCE goes beyond it
};

// The queue size the family sockets ask for.
inline constexpr long long kWantedReceiveBuffer = discovery::kWantedReceiveQueueBytes;

ReceiveQueueLimits ReadReceiveQueueLimits();

// Ports, send, lost replies, receive errors and answers, for every family of the find.
std::vector<Finding> CheckFind(const FindObservation& find, const ReceiveQueueLimits& limits);

} // namespace nimbrax::diagnosis
