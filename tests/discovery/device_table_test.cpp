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

// A reply's origin, told apart by its interface index.
ReplyOrigin OriginOn(std::size_t interfaceIndex) {
    ReplyOrigin origin;
    origin.interfaceIndex = static_cast<unsigned>(interfaceIndex);
    return origin;
}

bool Same(protocol::ByteView a, const std::vector<Byte>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

TEST(DeviceTable, KeepsOneReplyPerMacKeyUntilFullAndForgetsAllWhenCleared) {
    for (DeviceFamily family : protocol::kFamilyOrder) {
        SCOPED_TRACE(std::string(protocol::Traits(family).key));
        const protocol::FamilyTraits& traits = protocol::Traits(family);
        DeviceTable table(traits.receiveLength, traits.keyOffset, 3);
        const auto first = Reply(family, 1);
        EXPECT_EQ(table.Store(first), StoreOutcome::Stored);
        // Same key, other bytes: the first reply stays.
        EXPECT_EQ(table.Store(Reply(family, 1, 0xA5)), StoreOutcome::Conflicted);
        EXPECT_TRUE(Same(table.record(0), first));
        // A key that differs in its first or last byte only is another device.
        EXPECT_EQ(table.Store(Reply(family, 0x0100000000 | 1)), StoreOutcome::Stored);
        EXPECT_EQ(table.Store(Reply(family, 0x0000000100 | 1)), StoreOutcome::Stored);
        EXPECT_FALSE(table.overflowed());
        EXPECT_EQ(table.Store(Reply(family, 0xFFFFFF)), StoreOutcome::Full);
        EXPECT_TRUE(table.overflowed());
        EXPECT_EQ(table.Store(Reply(family, 1)), StoreOutcome::Duplicate);
        EXPECT_EQ(table.count(), 3u);
        EXPECT_TRUE(table.record(3).empty());
        EXPECT_EQ(table.Store(std::vector<Byte>(traits.receiveLength - 1)), StoreOutcome::Rejected);

        const std::uint64_t before = table.contents();
        table.Clear();
        EXPECT_EQ(table.count(), 0u);
        EXPECT_FALSE(table.overflowed());
        EXPECT_NE(table.contents(), before);
        EXPECT_TRUE(table.record(0).empty());
        // Forgotten: the same device is stored anew, first.
        EXPECT_EQ(table.Store(Reply(family, 0xFFFFFF)), StoreOutcome::Stored);
        EXPECT_EQ(table.Store(Reply(family, 1)), StoreOutcome::Stored);
        EXPECT_TRUE(Same(table.record(1), first));
    }
}

// Two hosts answering for one MAC with different bytes is seen, once, with where the second
// answer came in; the same reply twice from the same place is no conflict.
TEST(DeviceTable, ADifferentReplyForAStoredMacMarksItsSlot) {
    DeviceTable table(DeviceFamily::UB);
    ASSERT_EQ(table.Store(Reply(DeviceFamily::UB, 1), OriginOn(1)), StoreOutcome::Stored);
    ASSERT_EQ(table.Store(Reply(DeviceFamily::UB, 2), OriginOn(1)), StoreOutcome::Stored);
    EXPECT_EQ(table.Store(Reply(DeviceFamily::UB, 1), OriginOn(1)), StoreOutcome::Duplicate);
    EXPECT_FALSE(table.conflicted(0));
    EXPECT_EQ(table.conflictCount(), 0u);
    EXPECT_EQ(table.Store(Reply(DeviceFamily::UB, 2, 0xA5), OriginOn(2)), StoreOutcome::Conflicted);
    EXPECT_EQ(table.Store(Reply(DeviceFamily::UB, 2, 0xA6), OriginOn(3)), StoreOutcome::Duplicate)
        << "said once";
    EXPECT_FALSE(table.conflicted(0));
    EXPECT_FALSE(table.otherOrigin(0).has_value());
    EXPECT_TRUE(table.conflicted(1));
    EXPECT_EQ(table.conflictCount(), 1u);
    EXPECT_EQ(table.origin(1)->interfaceIndex, 1u);
    EXPECT_EQ(table.otherOrigin(1)->interfaceIndex, 2u) << "the first other host";
    EXPECT_TRUE(Same(table.record(1), Reply(DeviceFamily::UB, 2))) << "the first reply stays";
    EXPECT_FALSE(table.conflicted(2));
    // The window rewrites an erased text in its copy; the device's next, same reply is no other.
    table.mutableRecord(0)[10] = 0;
    EXPECT_EQ(table.Store(Reply(DeviceFamily::UB, 1), OriginOn(1)), StoreOutcome::Duplicate);
    EXPECT_FALSE(table.conflicted(0));
    table.Clear();
    ASSERT_EQ(table.Store(Reply(DeviceFamily::UB, 2)), StoreOutcome::Stored);
    EXPECT_FALSE(table.conflicted(0)) << "a new find starts without conflicts";
    EXPECT_EQ(table.conflictCount(), 0u);
}

// One host only may answer for a MAC: the same bytes from a second address, or in on a second
// interface, are a second host all the same.
TEST(DeviceTable, OneMacAnsweredFromTwoPlacesClashesWhateverItSays) {
    const auto from = [](Byte last, unsigned interfaceIndex) {
        ReplyOrigin origin = OriginOn(interfaceIndex);
        origin.sender = {{10, 77, 0, last}, 4714};
        return origin;
    };
    const auto reply = [](std::size_t key) {
        return Reply(DeviceFamily::UB, key);
    };
    DeviceTable table(DeviceFamily::UB);
    ASSERT_EQ(table.Store(reply(1), from(5, 1)), StoreOutcome::Stored);
    ASSERT_EQ(table.Store(reply(2), from(6, 1)), StoreOutcome::Stored);
    EXPECT_EQ(table.Store(reply(1), from(5, 1)), StoreOutcome::Duplicate);
    EXPECT_EQ(table.Store(reply(1), from(7, 1)), StoreOutcome::Conflicted);
    EXPECT_EQ(table.Store(reply(2), from(6, 2)), StoreOutcome::Conflicted);
    EXPECT_EQ(table.otherOrigin(0)->sender.address, (platform::Ipv4{10, 77, 0, 7}));
    EXPECT_EQ(table.otherOrigin(1)->interfaceIndex, 2u);
    EXPECT_EQ(table.conflictCount(), 2u);
}

TEST(DeviceTable, HoldsEveryDeviceUpToTheBoundThenSaysItIsFull) {
    DeviceTable table(DeviceFamily::Server);
    ASSERT_EQ(table.maxRecords(), kMaxDevicesPerFamily);
    for (std::size_t key = 0; key < kMaxDevicesPerFamily; ++key) {
        auto reply = Reply(DeviceFamily::Server, key);
        reply.back() = static_cast<Byte>(key);
        ASSERT_EQ(table.Store(reply, OriginOn(key)), StoreOutcome::Stored) << key;
    }
    EXPECT_EQ(table.count(), kMaxDevicesPerFamily);
    EXPECT_FALSE(table.overflowed());
    // Every slot kept its reply and origin as the table grew around it.
    for (std::size_t i = 0; i < kMaxDevicesPerFamily; i += 251) {
        EXPECT_EQ(table.record(i).back(), static_cast<Byte>(i)) << i;
        EXPECT_EQ(table.origin(i)->interfaceIndex, i) << i;
    }
    EXPECT_EQ(table.Store(Reply(DeviceFamily::Server, kMaxDevicesPerFamily)), StoreOutcome::Full);
    EXPECT_TRUE(table.overflowed());
    auto again = Reply(DeviceFamily::Server, 7);
    again.back() = 7;
    EXPECT_EQ(table.Store(again, OriginOn(7)), StoreOutcome::Duplicate);
    EXPECT_EQ(table.count(), kMaxDevicesPerFamily);
}

TEST(DeviceTable, AReaderNeverSeesASlotWhoseCopyIsIncomplete) {
    constexpr std::size_t kDevices = 5000; // across many chunks
    DeviceTable table(DeviceFamily::UB3);
    std::thread receiver([&] {
        for (std::size_t key = 1; key <= kDevices; ++key) {
            table.Store(Reply(DeviceFamily::UB3, key, static_cast<Byte>(key)), OriginOn(key));
        }
    });
    std::size_t seen = 0;
    while (seen < kDevices) {
        const std::size_t count = table.count();
        for (std::size_t i = seen; i < count; ++i) {
            const protocol::ByteView record = table.record(i);
            ASSERT_EQ(record.back(), static_cast<Byte>(i + 1)) << "slot " << i;
            ASSERT_EQ(table.origin(i)->interfaceIndex, i + 1) << "slot " << i;
        }
        seen = count;
    }
    receiver.join();
}

TEST(DeviceTable, TheOwnerMayRewriteAStoredRecordAndTheSlotIsNoted) {
    DeviceTable table(DeviceFamily::UB);
    for (std::size_t key = 1; key <= 3; ++key) {
        table.Store(Reply(DeviceFamily::UB, key));
    }
    ASSERT_EQ(table.mutableRecord(2).size(), 128u);
    table.mutableRecord(2)[64] = 0;
    EXPECT_EQ(table.record(2)[64], 0);
    table.mutableRecord(0);
    EXPECT_TRUE(table.mutableRecord(3).empty());
    EXPECT_EQ(table.rewritable(), (std::vector<std::size_t>{0, 2}));
    table.Clear();
    EXPECT_TRUE(table.rewritable().empty());
}

} // namespace
} // namespace nimbrax::discovery
