#pragma once

#include "platform/ipv4.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>

namespace nimbrax::discovery {

// Where a stored reply came in: every command for that device leaves the same way.
struct ReplyOrigin {
    unsigned interfaceIndex = 0;
    platform::Ipv4 localAddress{}; // the PC's address on that interface, as the kernel saw it
    platform::Endpoint sender;     // the device's address and port
};

// Rejected: the reply is not of the table's record size.
enum class StoreOutcome { Stored, Duplicate, Full, Rejected };

// The find replies of one family, byte for byte, in order of arrival, one per MAC key, each
// with its origin. One receiver thread stores; readers on other threads see a slot only once
// its copy is complete, because the count is raised with release after the copy and read with
// acquire.
class DeviceTable {
public:
    explicit DeviceTable(protocol::DeviceFamily family);
    DeviceTable(std::size_t recordSize, std::size_t keyOffset, std::size_t slots,
                std::size_t maxRecords);

    std::size_t count() const { return m_count.load(std::memory_order_acquire); }
    std::size_t recordSize() const { return m_recordSize; }

    // The stored reply in slot index; empty when index is not below count().
    protocol::ByteView record(std::size_t index) const;
    // Where the reply in slot index came in; nothing when index is not below count().
    std::optional<ReplyOrigin> origin(std::size_t index) const;
    // For the owner thread's rewrite of an erased text field in a stored record. Empty when
    // index is not below count().
    std::span<protocol::Byte> mutableRecord(std::size_t index);

    // Receiver thread only.
    StoreOutcome Store(protocol::ByteView reply, const ReplyOrigin& origin = {});
    // Zeroes every slot; only while no receiver stores into this table.
    void Clear();

private:
    std::size_t m_recordSize;
    std::size_t m_keyOffset;
    std::size_t m_slots;
    std::size_t m_maxRecords;
    std::unique_ptr<protocol::Byte[]> m_records; // allocated once: storing never allocates
    std::unique_ptr<ReplyOrigin[]> m_origins;
    std::atomic<std::size_t> m_count{0};
};

} // namespace nimbrax::discovery
