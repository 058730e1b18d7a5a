/*
 * Exercises binding of the family sockets to an adapter address: which addresses are accepted,
 * what it takes to move to another adapter, and whether two engines can share one. Results are
 * read from the debug lines, the per-family socket state and, where traffic matters, the tables
 * filled by simulated devices.
 */
#include "discovery/engine_lines.h"
#include "lan/lan_fixture.h"
#include "support/eventually.h"

namespace nimbrax::testing {
namespace {

using protocol::DeviceFamily;
using Outcome = discovery::SendResult::Outcome;

TEST_F(LanTest, BindSucceedsOnlyForAnAddressOfALocalAdapter) {
    const struct {
        std::string text;
        bool binds;
    } cases[] = {
        {"", false},                // no adapter listed
        {"10.7", false},            // four characters count as empty
        {"1.2.3", false},           // five characters, but no dotted address
        {"10.99.0.1", false},       // no adapter has it
        {"255.255.255.255", false}, // names no local address
        {m_bed.toolIp2, true},
        {"0.0.0.0", true}, // every address
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        auto engine = MakeEngine(c.text);
        const std::string line(c.binds ? discovery::engine_lines::kBindSuccess
                                       : discovery::engine_lines::kBindError);
        // One line covers the bind of all families, and it ends with the address exactly as it was
        // given, even when that is empty.
        EXPECT_EQ(m_debug.count(line + c.text), 1u);
        for (DeviceFamily family : protocol::kFamilyOrder) {
            // A failed bind leaves the socket open, so open and bound are separate states.
            EXPECT_TRUE(engine->IsSocketOpen(family));
            EXPECT_EQ(engine->IsBound(family), c.binds);
            // An empty datagram is enough here: only the outcome counts, and an unbound socket
            // must report NotBound instead of sending.
            EXPECT_EQ(engine->BroadcastToFamily(family, protocol::ByteView{}).outcome,
                      c.binds ? Outcome::Sent : Outcome::NotBound);
        }
    }
}

TEST_F(LanTest, ABoundSocketIsNotMovedToAnotherAdapterUntilItIsRecreated) {
    auto engine = MakeEngine(m_bed.toolIp1);
    StartDevsim(m_bed.lan2Ns, m_bed.deviceIf2, {"--family", "ub", "--count", "1"});
    // The sockets still hold the first address, so this second bind fails even though the address
    // itself is valid.
    engine->BindFamilySockets(m_bed.toolIp2);
    EXPECT_EQ(m_debug.count(std::string(discovery::engine_lines::kBindError) + m_bed.toolIp2), 1u);

    // No value means no error. The new sockets start unbound, so the bind has to be repeated
    // before a find.
    EXPECT_FALSE(engine->RecreateFamilySockets().has_value());
    EXPECT_FALSE(engine->IsBound(DeviceFamily::UB));
    engine->BindFamilySockets(m_bed.toolIp2);
    EXPECT_EQ(m_debug.count(std::string(discovery::engine_lines::kBindSuccess) + m_bed.toolIp2),
              1u);
    // The only simulator is on the second LAN, so a stored device proves that the new binding
    // carries traffic.
    ASSERT_TRUE(engine->FindDevices(DeviceFamily::UB));
    ASSERT_TRUE(Eventually([&] { return engine->Table(DeviceFamily::UB).count() == 1; }));
}

TEST_F(LanTest, TwoProgramsOnOneAdapterBothHearEveryBroadcastReply) {
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "ub", "--count", "3"});
    auto window = MakeEngine(m_bed.toolIp1);
    // Both engines are bound before either sends, so neither can miss replies for want of a
    // socket.
    auto exporter = MakeEngine(m_bed.toolIp1);
    ASSERT_TRUE(exporter->IsBound(DeviceFamily::UB));
    ASSERT_TRUE(window->FindDevices(DeviceFamily::UB));
    ASSERT_TRUE(exporter->FindDevices(DeviceFamily::UB));
    // The exporter's find is answered to both, on top of the window's own.
    ASSERT_TRUE(Eventually([&] {
        // The counts stay at 3 although replies to both finds arrive, because a repeated reply
        // adds no row.
        return window->Table(DeviceFamily::UB).count() == 3 &&
               exporter->Table(DeviceFamily::UB).count() == 3;
    }));
}

} // namespace
} // namespace nimbrax::testing
