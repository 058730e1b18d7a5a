#include "discovery/device_table.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace nimbrax::discovery {
namespace {

using protocol::Byte;
using protocol::DeviceFamily;

// A reply of the family's size whose MAC key is key and whose other bytes are filler.
std::vector<Byte> Reply(DeviceFamily family, std::size_t key, Byte filler = 0x5A) {
    const protocol::FamilyTraits& traits = protocol::Traits(family);
    std::vector<Byte> reply(traits.receiveLength, filler);
    for (std::size_t i = 0; i < 6; ++i) {
        reply[traits.keyOffset + i] = static_cast<Byte>(key >> (8 * (5 - i)));
    }
    return reply;
}

bool Same(protocol::ByteView a, const std::vector<Byte>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

TEST(DeviceTable, KeepsOneReplyPerMacKeyUpTo511AndThenReportsFull) {
    for (DeviceFamily family : protocol::kFamilyOrder) {
        SCOPED_TRACE(std::string(protocol::Traits(family).key));
        DeviceTable table(family);
        const auto first = Reply(family, 1);
        EXPECT_EQ(table.Store(first), StoreOutcome::Stored);
        // Same key, other bytes: the first reply stays.
        EXPECT_EQ(table.Store(Reply(family, 1, 0xA5)), StoreOutcome::Duplicate);
        EXPECT_TRUE(Same(table.record(0), first));
        // A key that differs in its last byte only is another device.
        EXPECT_EQ(table.Store(Reply(family, 0x0100000000 | 1)), StoreOutcome::Stored);
        for (std::size_t key = 2; table.count() < 511; ++key) {
            ASSERT_EQ(table.Store(Reply(family, key << 8)), StoreOutcome::Stored);
        }
        EXPECT_EQ(table.Store(Reply(family, 0xFFFFFF)), StoreOutcome::Full);
        EXPECT_EQ(table.Store(Reply(family, 1)), StoreOutcome::Duplicate);
        EXPECT_EQ(table.count(), 511u);
        EXPECT_TRUE(table.record(511).empty());
        EXPECT_EQ(table.Store(std::vector<Byte>(protocol::Traits(family).receiveLength - 1)),
                  StoreOutcome::Rejected);

        table.Clear();
        EXPECT_EQ(table.count(), 0u);
        EXPECT_TRUE(table.record(0).empty());
        EXPECT_EQ(table.Store(Reply(family, 1)), StoreOutcome::Stored);
    }
}

// Two hosts answering for one MAC with different bytes is seen; the same reply twice is not.
TEST(DeviceTable, ADifferentReplyForAStoredMacMarksItsSlot) {
    DeviceTable table(DeviceFamily::UB);
    ASSERT_EQ(table.Store(Reply(DeviceFamily::UB, 1)), StoreOutcome::Stored);
    ASSERT_EQ(table.Store(Reply(DeviceFamily::UB, 2)), StoreOutcome::Stored);
    EXPECT_EQ(table.Store(Reply(DeviceFamily::UB, 1)), StoreOutcome::Duplicate);
    EXPECT_FALSE(table.conflicted(0));
    EXPECT_EQ(table.Store(Reply(DeviceFamily::UB, 2, 0xA5)), StoreOutcome::Duplicate);
    EXPECT_FALSE(table.conflicted(0));
    EXPECT_TRUE(table.conflicted(1));
    EXPECT_TRUE(Same(table.record(1), Reply(DeviceFamily::UB, 2))) << "the first reply stays";
    EXPECT_FALSE(table.conflicted(2));
    table.Clear();
    ASSERT_EQ(table.Store(Reply(DeviceFamily::UB, 2)), StoreOutcome::Stored);
    EXPECT_FALSE(table.conflicted(0)) << "a new find starts without conflicts";
}

TEST(DeviceTable, AReaderNeverSeesASlotWhoseCopyIsIncomplete) {
    DeviceTable table(DeviceFamily::UB3);
    std::thread receiver([&] {
        for (std::size_t key = 1; key <= 511; ++key) {
            table.Store(Reply(DeviceFamily::UB3, key, static_cast<Byte>(key)));
        }
    });
    std::size_t seen = 0;
    while (seen < 511) {
        const std::size_t count = table.count();
        for (std::size_t i = seen; i < count; ++i) {
            const protocol::ByteView record = table.record(i);
            ASSERT_EQ(record.back(), static_cast<Byte>(i + 1)) << "slot " << i;
        }
        seen = count;
    }
    receiver.join();
}

TEST(DeviceTable, TheOwnerMayRewriteAStoredRecord) {
    DeviceTable table(DeviceFamily::UB);
    table.Store(Reply(DeviceFamily::UB, 1));
    ASSERT_EQ(table.mutableRecord(0).size(), 128u);
    table.mutableRecord(0)[64] = 0;
    EXPECT_EQ(table.record(0)[64], 0);
    EXPECT_TRUE(table.mutableRecord(1).empty());
}

} // namespace
} // namespace nimbrax::discovery
