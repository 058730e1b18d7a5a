/*
 * Keeps fixed-size replies in chunks of slots, one slot per six-byte key, with origins and
 * conflict data in side arrays under the same slot number. Store looks the key up first: a known
 * key ends as a duplicate or marks its slot as conflicted, a new one fills the next slot. Raising
 * the count comes last and makes the slot visible, so the lookups test their index against it
 * before they touch a chunk.
 */
#include "discovery/device_table.h"

#include "discovery/reply_fingerprint.h"
#include "report/mac_clash.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nimbrax::discovery {

using protocol::Byte;
using protocol::ByteView;

namespace {

// 256 slots: a 334-byte family grows by 85 kB at a time.
constexpr std::size_t kChunkSlots = 256;
constexpr std::size_t kKeySize = 6;

// One counter serves all tables, so no two share a number; relaxed order is enough because only
// uniqueness matters.
std::uint64_t NextContents() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

report::AnswerSource SourceOf(const ReplyOrigin& origin) {
    return {origin.sender.address, origin.interfaceIndex};
}

// The first byte ends up highest: 00 00 00 00 01 02 gives 258. Six bytes fill 48 bits, so nothing
// is shifted out.
std::uint64_t KeyOf(ByteView key) {
    std::uint64_t value = 0;
    for (Byte b : key) {
        value = value << 8 | b;
    }
    return value;
}

} // namespace

DeviceTable::DeviceTable(protocol::DeviceFamily family)
    : DeviceTable(protocol::Traits(family).receiveLength, protocol::Traits(family).keyOffset) {}

// The chunk count rounds up: 257 records need 2 chunks, 65536 need 256. Entries start without
// memory. keyOffset plus six must not exceed recordSize, since Store cuts the key out there
// without a test.
DeviceTable::DeviceTable(std::size_t recordSize, std::size_t keyOffset, std::size_t maxRecords)
    : m_recordSize(recordSize)
    , m_keyOffset(keyOffset)
    , m_maxRecords(maxRecords)
    , m_chunks((maxRecords + kChunkSlots - 1) / kChunkSlots)
    , m_contents(NextContents()) {}

DeviceTable::~DeviceTable() = default;

// Slot 300 is record 44 of chunk 1. The chunk must already be allocated; callers see to that.
Byte* DeviceTable::Slot(std::size_t index) const {
    return m_chunks[index / kChunkSlots].records.get() + (index % kChunkSlots) * m_recordSize;
}

ByteView DeviceTable::record(std::size_t index) const {
    if (index >= count()) {
        return {};
    }
    return {Slot(index), m_recordSize};
}

std::optional<ReplyOrigin> DeviceTable::origin(std::size_t index) const {
    if (index >= count()) {
        return std::nullopt;
    }
    return m_chunks[index / kChunkSlots].origins[index % kChunkSlots];
}

// The acquire pairs with the release in Store: a reader that sees true also sees the other origin
// written before it.
bool DeviceTable::conflicted(std::size_t index) const {
    return index < count() && m_chunks[index / kChunkSlots].conflicts[index % kChunkSlots].load(
                                  std::memory_order_acquire);
}

std::optional<ReplyOrigin> DeviceTable::otherOrigin(std::size_t index) const {
    if (!conflicted(index)) {
        return std::nullopt;
    }
    return m_chunks[index / kChunkSlots].otherOrigins[index % kChunkSlots];
}

std::span<Byte> DeviceTable::mutableRecord(std::size_t index) {
    if (index >= count()) {
        return {};
    }
    // The search keeps the list ascending and free of repeats: slots 7, 2, 7 leave 2, 7.
    const auto at = std::lower_bound(m_rewritable.begin(), m_rewritable.end(), index);
    if (at == m_rewritable.end() || *at != index) {
        m_rewritable.insert(at, index);
    }
    return {Slot(index), m_recordSize};
}

StoreOutcome DeviceTable::Store(ByteView reply, const ReplyOrigin& origin) {
    if (reply.size() != m_recordSize) {
        return StoreOutcome::Rejected;
    }
    const std::uint64_t key = KeyOf(reply.subspan(m_keyOffset, kKeySize));
    if (const auto known = m_keys.find(key); known != m_keys.end()) {
        const auto [slot, fingerprint] = known->second;
        Chunk& chunk = m_chunks[slot / kChunkSlots];
        std::atomic<bool>& conflict = chunk.conflicts[slot % kChunkSlots];
        // Only this thread raises the flag, so a relaxed load sees its own latest value.
        if (conflict.load(std::memory_order_relaxed) ||
            !report::AnswersClash(ReplyFingerprint(reply) != fingerprint,
                                  SourceOf(chunk.origins[slot % kChunkSlots]), SourceOf(origin))) {
            return StoreOutcome::Duplicate;
        }
        chunk.otherOrigins[slot % kChunkSlots] = origin;
        conflict.store(true, std::memory_order_release);
        // Raised after the flag, so a reader that sees the new count finds the flag set too.
        m_conflictCount.fetch_add(1, std::memory_order_release);
        return StoreOutcome::Conflicted;
    }
    // Only this thread raises the count, so a relaxed load sees its own latest value.
    const std::size_t stored = m_count.load(std::memory_order_relaxed);
    // Known keys were handled above, so a full table still reports duplicates and conflicts.
    if (stored >= m_maxRecords) {
        m_overflowed.store(true, std::memory_order_release);
        return StoreOutcome::Full;
    }
    Chunk& chunk = m_chunks[stored / kChunkSlots];
    if (!chunk.records) {
        // Published to readers by the count's release below, like the slot itself.
        chunk.records.reset(new (std::nothrow) Byte[kChunkSlots * m_recordSize]);
        chunk.origins.reset(new (std::nothrow) ReplyOrigin[kChunkSlots]);
        chunk.conflicts.reset(new (std::nothrow) std::atomic<bool>[kChunkSlots]);
        chunk.otherOrigins.reset(new (std::nothrow) ReplyOrigin[kChunkSlots]);
        // A partly allocated chunk is dropped whole: if records stayed set, the next Store would
        // skip the allocation and write through a null array.
        if (!chunk.records || !chunk.origins || !chunk.conflicts || !chunk.otherOrigins) {
            chunk = {};
            m_overflowed.store(true, std::memory_order_release);
            return StoreOutcome::Full;
        }
    }
    // The key goes in before the copy: if this throws, the count stays and the next new key gets
    // the same slot.
    try {
        m_keys.emplace(key, Seen{stored, ReplyFingerprint(reply)});
    } catch (const std::bad_alloc&) {
        m_overflowed.store(true, std::memory_order_release);
        return StoreOutcome::Full;
    }
    std::memcpy(Slot(stored), reply.data(), m_recordSize);
    chunk.origins[stored % kChunkSlots] = origin;
    m_count.store(stored + 1, std::memory_order_release);
    return StoreOutcome::Stored;
}

void DeviceTable::Clear() {
    const std::size_t stored = m_count.load(std::memory_order_relaxed);
    for (std::size_t first = 0; first < stored; first += kChunkSlots) {
        const Chunk& chunk = m_chunks[first / kChunkSlots];
        // With 300 stored, the passes cover 256 and 44 slots; slots past the count hold no reply.
        const std::size_t slots = std::min(kChunkSlots, stored - first);
        std::fill_n(chunk.records.get(), slots * m_recordSize, Byte{0});
        std::fill_n(chunk.origins.get(), slots, ReplyOrigin{});
        std::fill_n(chunk.otherOrigins.get(), slots, ReplyOrigin{});
        for (std::size_t i = 0; i < slots; ++i) {
            // Store does not reset the flag when it fills a slot, so one left raised would mark
            // the next device there as conflicted.
            chunk.conflicts[i].store(false, std::memory_order_relaxed);
        }
    }
    m_keys.clear();
    m_rewritable.clear();
    m_overflowed.store(false, std::memory_order_release);
    m_conflictCount.store(0, std::memory_order_release);
    m_contents = NextContents();
    m_count.store(0, std::memory_order_release);
}

} // namespace nimbrax::discovery
