/*
 * Runs whole find cycles against simulated devices: a find is sent, a receiver stores the replies
 * in the family's table, and a later find or a shutdown ends that receiver. The tests compare the
 * tables with the simulators' default MACs, and the order of events with the debug lines and the
 * recorded pauses. Replies arrive asynchronously, so counts are awaited with Eventually before
 * contents are compared.
 */
#include "devsim/device_defaults.h"
#include "devsim/device_records.h"
#include "discovery/engine_lines.h"
#include "discovery/receiver_lines.h"
#include "lan/lan_fixture.h"
#include "protocol/datagram_classifier.h"
#include "support/eventually.h"
#include "support/hex.h"

#include <algorithm>
#include <net/if.h>

namespace nimbrax::testing {
namespace {

using discovery::DiscoveryEngine;
using protocol::DeviceFamily;
using protocol::Traits;

std::string FamilyKey(DeviceFamily family) {
    return std::string(Traits(family).key);
}

// The FIND as a simulator logs it: from the adapter's address and the family port.
std::string FindSeenFrom(DeviceFamily family, const std::string& adapterIp) {
    const std::string port = std::to_string(Traits(family).port);
    return "rx " + FamilyKey(family) + " " + adapterIp + ":" + port + " " +
           ToHex(protocol::FindCommand(family));
}

TEST_F(LanTest, EveryFamilyStoresBroadcastAndUnicastRepliesOnce) {
    auto engine = MakeEngine(m_bed.toolIp1);
    const std::vector<std::string> all{"--family", "server,ub,ub3,quin", "--count", "3"};
    DevsimProcess& broadcasting = StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, all);
    auto unicastArguments = all;
    // The second simulator uses indexes 100 to 102, so its MACs don't overlap with 0 to 2 and each
    // reply mode can be told apart in the table.
    unicastArguments.insert(unicastArguments.end(), {"--first-index", "100", "--reply", "unicast"});
    DevsimProcess& unicasting = StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, unicastArguments);

    for (DeviceFamily family : protocol::kFamilyOrder) {
        SCOPED_TRACE(FamilyKey(family));
        ASSERT_TRUE(engine->FindDevices(family));
        const discovery::DeviceTable& table = engine->Table(family);
        // Waits for the notifications rather than the table: 3 broadcast and 3 unicast replies
        // make 6, one for each stored device.
        ASSERT_TRUE(Eventually([&] { return m_notes.count(family, 0) == 6; }));
        EXPECT_EQ(table.count(), 6u);
        auto expected = DefaultMacs(family, 0, 3);
        expected.merge(DefaultMacs(family, 100, 3));
        EXPECT_EQ(MacsIn(table, family), expected);
        for (DevsimProcess* simulator : {&broadcasting, &unicasting}) {
            // A simulator may answer before its log line has reached us.
            const std::string prefix = "rx " + FamilyKey(family);
            // The result is ignored on purpose, since the comparison below fails with the actual
            // lines if nothing was logged.
            Eventually([&] { return !simulator->LinesStartingWith(prefix).empty(); });
            // Comparing the full list also shows that each simulator saw the find just once, from
            // the adapter's address and the family port.
            EXPECT_EQ(simulator->LinesStartingWith(prefix),
                      std::vector<std::string>{FindSeenFrom(family, m_bed.toolIp1)});
        }
    }
    EXPECT_EQ(m_notes.unexpected(), 0u);
}

TEST_F(LanTest, ADuplicateMacKeepsTheFirstReplyAndAnnouncesTheConflictOnce) {
    auto engine = MakeEngine(m_bed.toolIp1);
    std::string json = "[";
    // Three records per family: two share index 7, and so the MAC, but differ in their IP; the
    // third has its own index.
    for (DeviceFamily family : protocol::kFamilyOrder) {
        const std::string key = "\"family\": \"" + FamilyKey(family) + "\"";
        json += "{" + key + ", \"index\": 7, \"ip\": \"10.1.1.1\"}, {" + key +
                ", \"index\": 7, \"ip\": \"10.2.2.2\"}, {" + key + ", \"index\": 8},";
    }
    // The loop leaves a comma after the last record, which becomes the closing bracket.
    json.back() = ']';
    // Parsed here as well as by the simulator, so that the stored rows can be compared with the
    // exact reply bytes.
    const devsim::LoadedRecords records = devsim::ParseRecords(json);
    ASSERT_EQ(records.error, "");
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--records", WriteRecords(json)});

    for (std::size_t f = 0; f < protocol::kFamilyOrder.size(); ++f) {
        const DeviceFamily family = protocol::kFamilyOrder[f];
        SCOPED_TRACE(FamilyKey(family));
        ASSERT_TRUE(engine->FindDevices(family));
        const discovery::DeviceTable& table = engine->Table(family);
        // Index 8 is answered last, so once the second row exists the conflicting reply before it
        // has already been handled.
        ASSERT_TRUE(Eventually([&] { return table.count() == 2; }));
        // The simulator answers in file order over one socket, so the first reply comes first.
        const auto& first = records.devices[f * 3].reply;
        // Each family owns three consecutive records, and the duplicate in the middle is skipped:
        // for f = 2 the rows must match records 6 and 8.
        const auto& other = records.devices[f * 3 + 2].reply;
        EXPECT_TRUE(std::ranges::equal(table.record(0), first));
        EXPECT_TRUE(std::ranges::equal(table.record(1), other));
        // The second, different reply for the MAC marks its row, and the window hears of it
        // once: two stored replies and the conflict.
        EXPECT_TRUE(table.conflicted(0));
        EXPECT_FALSE(table.conflicted(1));
        EXPECT_EQ(m_notes.count(family, 0), 3u);
    }
}

TEST_F(LanTest, AFindDuringABurstOfRepliesIsAnsweredToo) {
    auto engine = MakeEngine(m_bed.toolIp1);
    // The simulator's broadcast replies come back to its own socket: thousands of them at
    // once must not crowd out the next find (as if the devices had not heard it).
    DevsimProcess& devices =
        StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "ub", "--count", "2000"});
    const discovery::DeviceTable& table = engine->Table(DeviceFamily::UB);
    ASSERT_TRUE(engine->FindDevices(DeviceFamily::UB));
    // The first stored reply shows that the burst has begun, so the next find goes out while
    // replies are still coming in.
    ASSERT_TRUE(Eventually([&] { return table.count() > 0; }));
    ASSERT_TRUE(engine->FindDevices(DeviceFamily::UB));
    // Both finds must show up in the simulator's log; a count stuck at 1 would mean the second was
    // crowded out.
    EXPECT_TRUE(Eventually([&] { return devices.LinesStartingWith("rx ub ").size() == 2; }));
    // Every device of the burst is stored: the queue holds it, the table grows with it.
    ASSERT_TRUE(Eventually([&] { return table.count() == 2000; }))
        << table.count() << " stored, " << engine->LostReplies(DeviceFamily::UB) << " lost";
    // The second find started over with an empty table, so all 2000 rows come from after it.
    // Comparing MACs rules out that a wrong device made up the number.
    EXPECT_EQ(MacsIn(table, DeviceFamily::UB), DefaultMacs(DeviceFamily::UB, 0, 2000));
    EXPECT_FALSE(table.overflowed());
}

// The recorded pauses tell the two cases apart: a find with no receiver running waits 300 only,
// while one that must first end a receiver waits 200 before that.
TEST_F(LanTest, FindingAgainEndsTheFirstReceiverAndStartsOverWithAnEmptyTable) {
    auto engine = MakeEngine(m_bed.toolIp1);
    const DeviceFamily family = DeviceFamily::Server;
    const discovery::DeviceTable& table = engine->Table(family);
    {
        DevsimProcess& first =
            StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "server", "--count", "3"});
        ASSERT_TRUE(engine->FindDevices(family));
        EXPECT_EQ(m_pause.waits(), std::vector<long>{300}); // no receiver ran before
        ASSERT_TRUE(Eventually([&] { return table.count() == 3; }));
        ASSERT_FALSE(first.lines().empty());
        // Ends the first simulator so that it can't answer the second find. This also destroys the
        // object behind the reference, which is why that reference lives only in this block.
        m_simulators.clear();
    }
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1,
                {"--family", "server", "--count", "2", "--first-index", "10"});
    // Forgets the first find's pause, so the list below belongs to the second find alone.
    m_pause.Clear();
    ASSERT_TRUE(engine->FindDevices(family));
    EXPECT_EQ(m_pause.waits(), (std::vector<long>{200, 300}));
    ASSERT_TRUE(Eventually([&] { return table.count() == 2; }));
    // Only indexes 10 and 11 may remain; a MAC from 0 to 2 would be left over from the first find.
    EXPECT_EQ(MacsIn(table, family), DefaultMacs(family, 10, 2));

    const auto lines = m_debug.lines();
    const auto exit = std::ranges::find(lines, discovery::LinesOf(DeviceFamily::Server).exit);
    // Must stop the test on failure, because the iterator is the start of the next search and is
    // dereferenced further down.
    ASSERT_NE(exit, lines.end());
    const auto sends = std::ranges::count(lines, discovery::engine_lines::kSendFind);
    // The search starts at the exit line, so it finds a send only if one was logged after the
    // first receiver had ended.
    const auto secondSend = std::find(exit, lines.end(), discovery::engine_lines::kSendFind);
    EXPECT_EQ(sends, 2);
    EXPECT_NE(secondSend, lines.end()) << "the first receiver must end before the second find";
    // A single exit line, since the second receiver is still running.
    EXPECT_EQ(std::ranges::count(lines, *exit), 1);
    EXPECT_TRUE(engine->IsReceiverRunning(family));
}

TEST_F(LanTest, ShutdownEndsEveryReceiverWithinItsWaitAndClosesEverySocket) {
    auto engine = MakeEngine(m_bed.toolIp1);
    for (DeviceFamily family : protocol::kFamilyOrder) {
        ASSERT_TRUE(engine->FindDevices(family));
    }
    // Drops the pauses made by the finds, leaving only those of the shutdown.
    m_pause.Clear();
    engine->ShutdownDiscovery(std::chrono::milliseconds(200));

    // Each of the four families contributes a pause of 100 and then one of 200, the wait passed
    // in; the families are ended one after another.
    EXPECT_EQ(m_pause.waits(), (std::vector<long>{100, 200, 100, 200, 100, 200, 100, 200}));
    for (DeviceFamily family : protocol::kFamilyOrder) {
        SCOPED_TRACE(FamilyKey(family));
        EXPECT_FALSE(engine->IsSocketOpen(family));
        EXPECT_FALSE(engine->IsReceiverRunning(family));
        EXPECT_EQ(m_debug.count(discovery::LinesOf(family).exit), 1u);
        // The port is free again on the adapter.
        platform::UdpSocket probe;
        ASSERT_EQ(probe.Open(), 0);
        // Tied to the same interface as the engine's sockets were, so that a socket left open
        // there would be in the probe's way.
        ASSERT_EQ(probe.BindToInterface(if_nametoindex(m_bed.toolIf1.c_str())), 0);
        EXPECT_EQ(probe.Bind({platform::kAnyAddress, Traits(family).port}), 0);
        // A find after shutdown must fail rather than reopen the socket.
        EXPECT_FALSE(engine->FindDevices(family));
    }
    m_pause.Clear();
    // A second shutdown finds no receiver to end and so must not pause at all.
    engine->ShutdownDiscovery(std::chrono::milliseconds(200));
    EXPECT_TRUE(m_pause.waits().empty());
}

TEST_F(LanTest, DevicesOnTheSecondAdaptersLanReachOnlyTheSecondAdaptersEngine) {
    auto first = MakeEngine(m_bed.toolIp1);
    auto second = MakeEngine(m_bed.toolIp2);
    const DeviceFamily family = DeviceFamily::UB;
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "ub", "--count", "2"});
    StartDevsim(m_bed.lan2Ns, m_bed.deviceIf2,
                {"--family", "ub", "--count", "2", "--first-index", "50"});
    StartDevsim(m_bed.lan2Ns, m_bed.deviceIf2,
                {"--family", "ub", "--count", "2", "--first-index", "60", "--reply", "unicast"});
    ASSERT_TRUE(first->FindDevices(family));
    ASSERT_TRUE(second->FindDevices(family));
    // Two broadcast and two unicast replies from the second LAN. Waiting for them first makes the
    // fifth row below attributable to the stray reply.
    ASSERT_TRUE(Eventually([&] { return second->Table(family).count() == 4; }));

    // Addressed to the first adapter, but arriving through the second one.
    const std::uint16_t port = Traits(family).port;
    const auto stray = devsim::MakeDefaultDevice(family, 70).reply;
    // Linux accepts a datagram for any of its local addresses on whichever interface it arrives,
    // so this one is delivered despite the other adapter's address.
    SendFromLan(m_bed.lan2Ns, m_bed.deviceIp2, stray, {Ip(m_bed.toolIp1), port});
    // The interface of arrival decides, not the destination address: the second engine stores the
    // stray as its fifth device.
    ASSERT_TRUE(Eventually([&] { return second->Table(family).count() == 5; }));
    // Anything queued for the first engine before this marker would be stored before it.
    const auto marker = devsim::MakeDefaultDevice(family, 90).reply;
    SendFromLan(m_bed.lan1Ns, m_bed.deviceIp1, marker, {Ip(m_bed.toolIp1), port});
    // Two devices of the first LAN plus the marker. With the marker stored, the stray can no
    // longer be waiting in this engine's queue, so its absence below is conclusive.
    ASSERT_TRUE(Eventually([&] { return first->Table(family).count() == 3; }));

    auto firstLan = DefaultMacs(family, 0, 2);
    firstLan.merge(DefaultMacs(family, 90, 1));
    EXPECT_EQ(MacsIn(first->Table(family), family), firstLan);
    auto secondLan = DefaultMacs(family, 50, 2);
    secondLan.merge(DefaultMacs(family, 60, 2));
    // Index 70 is the stray, expected here and missing from the first engine's set.
    secondLan.merge(DefaultMacs(family, 70, 1));
    EXPECT_EQ(MacsIn(second->Table(family), family), secondLan);
}

} // namespace
} // namespace nimbrax::testing
