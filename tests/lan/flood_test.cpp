// Junk of every length and tag floods all four ports while the devices answer a find: every
// device must still be stored and every receiver still running.
#include "lan/lan_fixture.h"
#include "protocol/datagram_classifier.h"
#include "support/eventually.h"

#include <atomic>
#include <random>
#include <thread>

namespace nimbrax::testing {
namespace {

using protocol::Byte;
using protocol::DeviceFamily;
using protocol::Traits;

constexpr std::size_t kDevices = 60;
constexpr auto kFloodTime = std::chrono::seconds(3);

// Everything a receiver must drop: lengths 0 to 2000, the families' own command tags, their
// quit commands from a LAN address, acknowledgement shapes, random bytes. No find reply.
std::vector<Byte> JunkDatagram(std::mt19937& rng, std::size_t round) {
    static const char* const kTags[] = {"QUIT",  "FIND",    "SETT", "PASS",  "sett",
                                        "pass",  "setm",    "fin",  "\x02G", "\x02Q\x03",
                                        "\x02S", "\x02\x44"}; // 0x44 is 'D', a hex digit after \x02
    const std::size_t length = round % 2001;
    std::vector<Byte> datagram(length);
    for (Byte& b : datagram) {
        b = static_cast<Byte>(rng());
    }
    const std::string tag = kTags[rng() % std::size(kTags)];
    std::copy_n(tag.begin(), std::min(tag.size(), length), datagram.begin());
    if (length >= 4 && datagram[0] == 'f' && datagram[1] == 'i' && datagram[2] == 'n') {
        datagram[3] = 'X'; // never a find reply
    }
    if (length == 37 && datagram[0] == 0x02 && datagram[1] == 'G') {
        datagram[1] = 'X';
    }
    return datagram;
}

TEST_F(LanTest, AFloodOfJunkLosesNoDeviceAndStopsNoReceiver) {
    auto engine = MakeEngine(m_bed.toolIp1);
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1,
                {"--family", "server,ub,ub3,quin", "--count", std::to_string(kDevices), "--jitter",
                 "1500"});
    std::atomic<std::size_t> sent{0};
    std::thread flood([&] {
        RunInNamespace(m_bed.lan1Ns, [&] {
            platform::UdpSocket socket;
            ASSERT_EQ(socket.Open(), 0);
            ASSERT_EQ(socket.SetBroadcast(true), 0);
            ASSERT_EQ(socket.Bind({Ip(m_bed.deviceIp1), 0}), 0);
            std::mt19937 rng(42);
            const auto end = std::chrono::steady_clock::now() + kFloodTime;
            for (std::size_t round = 0; std::chrono::steady_clock::now() < end; ++round) {
                const auto datagram = JunkDatagram(rng, round);
                for (DeviceFamily family : protocol::kFamilyOrder) {
                    socket.SendTo(datagram, {Ip(m_bed.toolIp1), Traits(family).port});
                }
                sent += 4;
            }
        });
    });
    for (DeviceFamily family : protocol::kFamilyOrder) {
        ASSERT_TRUE(engine->FindDevices(family));
    }
    flood.join();
    EXPECT_GT(sent.load(), 10000u) << "the flood should be a flood";
    for (DeviceFamily family : protocol::kFamilyOrder) {
        SCOPED_TRACE(std::string(Traits(family).key));
        EXPECT_TRUE(Eventually([&] { return engine->Table(family).count() == kDevices; }))
            << engine->Table(family).count() << " of " << kDevices << " stored";
        EXPECT_EQ(MacsIn(engine->Table(family), family), DefaultMacs(family, 0, kDevices));
        EXPECT_TRUE(engine->IsReceiverRunning(family));
        EXPECT_EQ(m_notes.count(family, 1), 0u);
    }
    EXPECT_EQ(m_notes.unexpected(), 0u);
}

} // namespace
} // namespace nimbrax::testing
