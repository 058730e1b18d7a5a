#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>

namespace nimbrax::discovery {

// Rejected: the reply is not of the table's record size.
enum class StoreOutcome { Stored, Duplicate, Full, Rejected };

// The find replies of one family, byte for byte, in order of arrival, one per MAC key.
// One receiver thread stores; readers on other threads see a slot only once its copy is
// complete, because the count is raised with release after the copy and read with acquire.
class DeviceTable {
public:
    explicit DeviceTable(protocol::DeviceFamily family);
    DeviceTable(std::size_t recordSize, std::size_t keyOffset, std::size_t slots,
                std::size_t maxRecords);

    std::size_t count() const { return m_count.load(std::memory_order_acquire); }
    std::size_t recordSize() const { return m_recordSize; }

    // The stored reply in slot index; empty when index is not below count().
    protocol::ByteView record(std::size_t index) const;
    // For the owner thread's rewrite of an erased text field in a stored record. Empty when
    // index is not below count().
    std::span<protocol::Byte> mutableRecord(std::size_t index);

    // Receiver thread only.
    StoreOutcome Store(protocol::ByteView reply);
    // Zeroes every slot; only while no receiver stores into this table.
    void Clear();

private:
    std::size_t m_recordSize;
    std::size_t m_keyOffset;
    std::size_t m_slots;
    std::size_t m_maxRecords;
    std::unique_ptr<protocol::Byte[]> m_records; // allocated once: storing never allocates
    std::atomic<std::size_t> m_count{0};
};

} // namespace nimbrax::discovery
