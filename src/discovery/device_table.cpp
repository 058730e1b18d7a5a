#include "discovery/device_table.h"

#include <algorithm>
#include <cstring>

namespace nimbrax::discovery {

using protocol::Byte;
using protocol::ByteView;

DeviceTable::DeviceTable(protocol::DeviceFamily family)
    : DeviceTable(protocol::Traits(family).receiveLength, protocol::Traits(family).keyOffset,
                  protocol::Traits(family).tableSlots, protocol::Traits(family).maxRecords) {}

DeviceTable::DeviceTable(std::size_t recordSize, std::size_t keyOffset, std::size_t slots,
                         std::size_t maxRecords)
    : m_recordSize(recordSize)
    , m_keyOffset(keyOffset)
    , m_slots(slots)
    , m_maxRecords(std::min(maxRecords, slots))
    , m_records(std::make_unique<Byte[]>(recordSize * slots))
    , m_origins(std::make_unique<ReplyOrigin[]>(slots)) {}

ByteView DeviceTable::record(std::size_t index) const {
    if (index >= count()) {
        return {};
    }
    return {m_records.get() + index * m_recordSize, m_recordSize};
}

std::optional<ReplyOrigin> DeviceTable::origin(std::size_t index) const {
    if (index >= count()) {
        return std::nullopt;
    }
    return m_origins[index];
}

std::span<Byte> DeviceTable::mutableRecord(std::size_t index) {
    if (index >= count()) {
        return {};
    }
    return {m_records.get() + index * m_recordSize, m_recordSize};
}

StoreOutcome DeviceTable::Store(ByteView reply, const ReplyOrigin& origin) {
    constexpr std::size_t kKeySize = 6;
    if (reply.size() != m_recordSize) {
        return StoreOutcome::Rejected;
    }
    const ByteView key = reply.subspan(m_keyOffset, kKeySize);
    // Only this thread raises the count, so a relaxed load sees its own latest value.
    const std::size_t stored = m_count.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < stored; ++i) {
        const Byte* slotKey = m_records.get() + i * m_recordSize + m_keyOffset;
        if (std::equal(key.begin(), key.end(), slotKey)) {
            return StoreOutcome::Duplicate;
        }
    }
    if (stored >= m_maxRecords) {
        return StoreOutcome::Full;
    }
    std::memcpy(m_records.get() + stored * m_recordSize, reply.data(), m_recordSize);
    m_origins[stored] = origin;
    m_count.store(stored + 1, std::memory_order_release);
    return StoreOutcome::Stored;
}

void DeviceTable::Clear() {
    std::fill_n(m_records.get(), m_recordSize * m_slots, Byte{0});
    std::fill_n(m_origins.get(), m_slots, ReplyOrigin{});
    m_count.store(0, std::memory_order_release);
}

} // namespace nimbrax::discovery
