#pragma once

#include "platform/ipv4.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace nimbrax::discovery {

// Devices stored per family at most: a bound for memory (a flood of made-up MACs ends here),
// far above any broadcast domain's fleet. Reaching it is said, never silent.
inline constexpr std::size_t kMaxDevicesPerFamily = 65536;

// Where a stored reply came in: every command for that device leaves the same way.
struct ReplyOrigin {
    unsigned interfaceIndex = 0;
    platform::Ipv4 localAddress{}; // the PC's address on that interface, as the kernel saw it
    platform::Endpoint sender;     // the device's address and port
};

// Conflicted: a reply for a stored MAC from a second host by report's MAC-clash rule (it differs,
// or came from another address or interface), the first such for that MAC (later ones are
// Duplicate). Rejected: the reply is not of the table's record size.
enum class StoreOutcome { Stored, Duplicate, Conflicted, Full, Rejected };

// The find replies of one family, byte for byte, in order of arrival, one per MAC key, each
// with its origin. One receiver thread stores; readers on other threads see a slot only once
// its copy is complete, because the count is raised with release after the copy and read with
// acquire. Slots live in chunks allocated as the table grows; a stored slot never moves.
class DeviceTable {
public:
    explicit DeviceTable(protocol::DeviceFamily family);
    DeviceTable(std::size_t recordSize, std::size_t keyOffset,
                std::size_t maxRecords = kMaxDevicesPerFamily);
    ~DeviceTable();
    DeviceTable(const DeviceTable&) = delete;
    DeviceTable& operator=(const DeviceTable&) = delete;

    std::size_t count() const { return m_count.load(std::memory_order_acquire); }
    std::size_t recordSize() const { return m_recordSize; }
    std::size_t maxRecords() const { return m_maxRecords; }
    // A device answered that the table could not hold, since it was last emptied.
    bool overflowed() const { return m_overflowed.load(std::memory_order_acquire); }
    // Changes whenever the table is emptied, and differs from every other table's: a list
    // made from this table can tell whether it still shows the beginning of these contents.
    std::uint64_t contents() const { return m_contents; }

    // The stored reply in slot index; empty when index is not below count().
    protocol::ByteView record(std::size_t index) const;
    // Where the reply in slot index came in; nothing when index is not below count().
    std::optional<ReplyOrigin> origin(std::size_t index) const;
    // Another reply with the key of slot index came from a second host (Conflicted above): more
    // than one host answers for that MAC. False when index is not below count().
    bool conflicted(std::size_t index) const;
    // Where the second host's first reply for slot index came in; nothing unless conflicted(index).
    std::optional<ReplyOrigin> otherOrigin(std::size_t index) const;
    // How many slots are conflicted: a list made earlier can tell when to look again.
    std::size_t conflictCount() const { return m_conflictCount.load(std::memory_order_acquire); }
    // For the owner thread's rewrite of an erased text field in a stored record. Empty when
    // index is not below count(). The slot is noted in rewritable().
    std::span<protocol::Byte> mutableRecord(std::size_t index);
    // The slots handed out by mutableRecord since the table was last emptied, ascending: what a
    // list made earlier may show differently now. Owner thread only.
    const std::vector<std::size_t>& rewritable() const { return m_rewritable; }

    // Receiver thread only.
    StoreOutcome Store(protocol::ByteView reply, const ReplyOrigin& origin = {});
    // Zeroes every stored slot and forgets every device; only while no receiver stores into
    // this table. The chunks stay for the next find.
    void Clear();

private:
    struct Chunk {
        std::unique_ptr<protocol::Byte[]> records;
        std::unique_ptr<ReplyOrigin[]> origins;
        std::unique_ptr<std::atomic<bool>[]> conflicts;
        std::unique_ptr<ReplyOrigin[]> otherOrigins; // written before the conflict flag is raised
    };

    protocol::Byte* Slot(std::size_t index) const;

    std::size_t m_recordSize;
    std::size_t m_keyOffset;
    std::size_t m_maxRecords;
    // Sized once: a chunk is allocated by the receiver before the count covers it, and an
    // entry never moves, so readers need no lock.
    std::vector<Chunk> m_chunks;
    std::atomic<std::size_t> m_count{0};
    std::atomic<bool> m_overflowed{false};
    std::atomic<std::size_t> m_conflictCount{0};
    struct Seen {
        std::size_t slot;
        std::uint64_t fingerprint; // of the reply as it came, whatever mutableRecord rewrites
    };
    std::unordered_map<std::uint64_t, Seen> m_keys; // the receiver's: duplicates found in O(1)
    std::uint64_t m_contents;
    std::vector<std::size_t> m_rewritable;
};

} // namespace nimbrax::discovery
