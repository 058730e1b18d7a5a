/*
 * Runs the receivers against real datagrams: malformed ones, quit commands from outside, more
 * devices than a table holds, and acknowledgements of set commands. Most tests go through an
 * engine; the full-table test builds socket, table and receiver itself to choose the capacity.
 * Datagrams come from a simulator or straight from the LAN namespace, and results are read from
 * the table, the notification log and the captured debug lines. Receiving is asynchronous, so each
 * test first waits with Eventually for an effect of the last datagram and only then checks totals.
 */
#include "devsim/device_defaults.h"
#include "discovery/engine_lines.h"
#include "discovery/receiver.h"
#include "discovery/receiver_lines.h"
#include "lan/lan_fixture.h"
#include "platform/network_interfaces.h"
#include "protocol/datagram_classifier.h"
#include "protocol/server_protocol.h"
#include "protocol/ub_protocol.h"
#include "support/eventually.h"
#include "support/hex.h"
#include "support/protocol_vectors.h"

#include <algorithm>

namespace nimbrax::testing {
namespace {

using protocol::Byte;
using protocol::DeviceFamily;
using protocol::Traits;
namespace vectors = testing::vectors;

// One entry of a records file, giving a datagram byte for byte; an empty datagram gives an empty
// hex string.
std::string HexRecord(DeviceFamily family, const std::vector<Byte>& bytes) {
    return "{\"family\": \"" + std::string(Traits(family).key) + "\", \"hex\": \"" + ToHex(bytes) +
           "\"}";
}

// Datagrams a family's receiver must drop without stopping: wrong length, wrong tag, too
// long for its buffer, a quit from the LAN, an empty one.
std::vector<std::vector<Byte>> Junk(DeviceFamily family) {
    // Built from device 1, while the valid reply in the test is device 5's: a bad reply stored by
    // mistake would show up as a wrong MAC address.
    const std::vector<Byte> reply = devsim::MakeDefaultDevice(family, 1).reply;
    std::vector<Byte> shortReply(reply.begin(), reply.end() - 1);
    std::vector<Byte> longReply = reply;
    longReply.push_back(0);
    std::vector<Byte> wrongTag = reply;
    wrongTag[1] = 'S'; // server: a set command heard again; the others: "fSnd"
    std::vector<std::vector<Byte>> junk{shortReply,
                                        longReply,
                                        wrongTag,
                                        protocol::QuitCommand(family),
                                        protocol::FindCommand(family),
                                        {}};
    // The server family gets one more case, because a well-formed acknowledgement to it raises
    // notification 1; this one differs from the good vector in its last byte only.
    if (family == DeviceFamily::Server) {
        std::vector<Byte> badAck = vectors::ServerAcknowledgement();
        badAck.back() = 0x04; // no ETX
        junk.push_back(badAck);
    }
    return junk;
}

TEST_F(LanTest, BadDatagramsChangeNothingAndTheReceiverGoesOn) {
    auto engine = MakeEngine(m_bed.toolIp1);
    std::string json = "[";
    for (DeviceFamily family : protocol::kFamilyOrder) {
        for (const auto& datagram : Junk(family)) {
            json += HexRecord(family, datagram) + ",";
        }
        // The valid record follows the junk of its own family, since the wait below relies on it
        // being sent last.
        json += "{\"family\": \"" + std::string(Traits(family).key) + "\", \"index\": 5},";
    }
    // Every record was added with a trailing comma; the last one becomes the closing bracket, so
    // "[a,b," turns into "[a,b]".
    json.back() = ']';
    DevsimProcess& simulator =
        StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--records", WriteRecords(json)});

    for (DeviceFamily family : protocol::kFamilyOrder) {
        SCOPED_TRACE(std::string(Traits(family).key));
        ASSERT_TRUE(engine->FindDevices(family));
        // The valid reply comes last over the same socket: storing it shows every bad one
        // before it was survived.
        ASSERT_TRUE(Eventually([&] { return engine->Table(family).count() == 1; }));
        EXPECT_EQ(MacsIn(engine->Table(family), family), DefaultMacs(family, 5, 1));
        // One notification for the one valid reply: the junk raised none, neither as a find reply
        // (0) nor as an acknowledgement (1).
        EXPECT_EQ(m_notes.count(family, 0), 1u);
        EXPECT_EQ(m_notes.count(family, 1), 0u);
        EXPECT_TRUE(engine->IsReceiverRunning(family));
        EXPECT_EQ(m_debug.count(discovery::LinesOf(family).exit), 0u);
    }
    EXPECT_FALSE(simulator.lines().empty());
}

TEST_F(LanTest, NoQuitFromLoopbackOrTheLanEndsAReceiverOfTheEveryAddressAdapter) {
    auto engine = MakeEngine("0.0.0.0");
    EXPECT_EQ(m_debug.count(std::string(discovery::engine_lines::kBindSuccess) + "0.0.0.0"), 1u);
    for (DeviceFamily family : protocol::kFamilyOrder) {
        SCOPED_TRACE(std::string(Traits(family).key));
        ASSERT_TRUE(engine->FindDevices(family));
        const platform::Endpoint everyone{platform::kLimitedBroadcast, Traits(family).port};
        // Any local user may send to loopback; the LAN reaches the wildcard socket too.
        platform::UdpSocket local;
        // Left unbound: the system picks a free port, and a loopback source address because the
        // destination is loopback.
        ASSERT_EQ(local.Open(), 0);
        ASSERT_EQ(local.SendTo(protocol::QuitCommand(family),
                               {platform::Ipv4{127, 0, 0, 1}, Traits(family).port}),
                  0);
        // Sent to the limited broadcast address, so it arrives without naming any address of the
        // tool.
        SendFromLan(m_bed.lan1Ns, m_bed.deviceIp1, protocol::QuitCommand(family), everyone);
        // Stored after both quits were read, by the same receiver.
        SendFromLan(m_bed.lan1Ns, m_bed.deviceIp1, devsim::MakeDefaultDevice(family, 9).reply,
                    everyone);
        // No simulator runs in this test, so the one record can only be the reply sent above.
        ASSERT_TRUE(Eventually([&] { return engine->Table(family).count() == 1; }));
        EXPECT_EQ(MacsIn(engine->Table(family), family), DefaultMacs(family, 9, 1));
        EXPECT_TRUE(engine->IsReceiverRunning(family));
        EXPECT_EQ(m_debug.count(discovery::LinesOf(family).exit), 0u);
    }
}

// Works on a Receiver without an engine, because the table's capacity, 3 here, is a constructor
// argument. Socket, table and callback are declared before the receiver and so outlive it; keep
// that order.
TEST_F(LanTest, AFullTableSaysSoOnceAndEveryDeviceItCannotHoldStillNotifies) {
    const DeviceFamily family = DeviceFamily::UB3;
    const std::uint16_t port = Traits(family).port;
    platform::UdpSocket socket;
    ASSERT_EQ(socket.Open(), 0);
    const auto index = platform::InterfaceIndexOf(Ip(m_bed.toolIp1));
    ASSERT_TRUE(index.has_value());
    ASSERT_EQ(socket.BindToInterface(*index), 0);
    ASSERT_EQ(socket.Bind({platform::kAnyAddress, port}), 0);
    discovery::DeviceTable table(Traits(family).receiveLength, Traits(family).keyOffset, 3);
    const discovery::Notify notify = m_notes.callback();
    discovery::Receiver receiver(family, socket, table, notify);
    ASSERT_TRUE(receiver.isStarted());

    const auto send = [&](std::size_t device) {
        SendFromLan(m_bed.lan1Ns, m_bed.deviceIp1, devsim::MakeDefaultDevice(family, device).reply,
                    {Ip(m_bed.toolIp1), port});
    };
    // Devices 3 and 4 find the table full; 0 again is a duplicate, 4 again is refused again.
    for (std::size_t device : {0, 1, 2, 3, 4, 0, 4}) {
        send(device);
    }
    // The sixth notification belongs to the last datagram, so once it is there all seven have been
    // read and the totals below are final.
    ASSERT_TRUE(Eventually([&] { return m_notes.count(family, 0) == 6; }));
    EXPECT_EQ(MacsIn(table, family), DefaultMacs(family, 0, 3));
    EXPECT_TRUE(table.overflowed());
    const std::string full(discovery::LinesOf(family).tableFull);
    // Three refusals (3, 4 and 4 again), but one line, ending in the capacity. The find reply
    // line, by contrast, comes for all seven datagrams, duplicates and refusals included.
    EXPECT_EQ(m_debug.count(full + "3"), 1u);
    EXPECT_EQ(m_debug.count(std::string(discovery::LinesOf(family).findReply)), 7u);
}

TEST_F(LanTest, AcknowledgementsReachTheReceiversAndOnlyTheServerFamilysNotifies) {
    auto engine = MakeEngine(m_bed.toolIp1);
    DevsimProcess& simulator =
        StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "server,ub", "--count", "1"});
    ASSERT_TRUE(engine->FindDevices(DeviceFamily::Server));
    ASSERT_TRUE(engine->FindDevices(DeviceFamily::UB));
    // Both tables must be filled before going on: the UB commands below are built from the stored
    // record.
    ASSERT_TRUE(Eventually([&] {
        return engine->Table(DeviceFamily::Server).count() == 1 &&
               engine->Table(DeviceFamily::UB).count() == 1;
    }));

    const protocol::MacAddress serverMac = devsim::DefaultMac(DeviceFamily::Server, 0);
    const auto set = protocol::BuildServerSetCommand(
        'S', serverMac, {10, 77, 0, 50}, {10, 77, 0, 1}, {255, 255, 255, 0}, "024E58010000");
    ASSERT_TRUE(engine->BroadcastToFamily(DeviceFamily::Server, set));
    // For the server family an acknowledgement shows twice, as notification 1 and as a debug line.
    ASSERT_TRUE(Eventually([&] { return m_notes.count(DeviceFamily::Server, 1) == 1; }));
    EXPECT_EQ(m_debug.count(std::string(discovery::AcknowledgementLine(
                  DeviceFamily::Server, protocol::AckKind::ServerS))),
              1u);

    // Copies the record into an array of its own, so the settings below don't depend on the table,
    // which a later find may change.
    const protocol::UbRecord ub([&] {
        protocol::UbRecord::Bytes bytes{};
        std::ranges::copy(engine->Table(DeviceFamily::UB).record(0), bytes.begin());
        return bytes;
    }());
    protocol::UbSettings settings;
    settings.mac = ub.mac();
    settings.ip = {10, 77, 0, 60};
    settings.netmask = ub.netmask();
    settings.name = "renamed";
    // The first command carries a wrong password and must be refused; the second repeats it with
    // the password bytes from the stored record and must be applied.
    settings.password = "not-the-password";
    ASSERT_TRUE(
        engine->BroadcastToFamily(DeviceFamily::UB, *protocol::BuildUbSetCommand(settings).packet));
    settings.password = ub.passwordBytes();
    ASSERT_TRUE(
        engine->BroadcastToFamily(DeviceFamily::UB, *protocol::BuildUbSetCommand(settings).packet));
    // One acknowledgement for two commands: the refused one gets none. The command that is
    // answered was sent last, so the wait also covers the refused one.
    ASSERT_TRUE(Eventually([&] {
        return m_debug.count(std::string(
                   discovery::AcknowledgementLine(DeviceFamily::UB, protocol::AckKind::Sett))) == 1;
    }));
    const std::string mac = "02:4e:58:02:00:00";
    // The simulator's log lines may reach us after its answers.
    Eventually([&] { return !simulator.LinesStartingWith("applied SETT ub " + mac).empty(); });
    EXPECT_EQ(simulator.LinesStartingWith("refused SETT ub " + mac).size(), 1u);
    EXPECT_EQ(simulator.LinesStartingWith("applied SETT ub " + mac).size(), 1u);
    // The UB acknowledgement was logged above but must not reach the owner as a notification.
    EXPECT_EQ(m_notes.count(DeviceFamily::UB, 1), 0u);

    // The next find shows what the devices took.
    ASSERT_TRUE(engine->FindDevices(DeviceFamily::Server));
    ASSERT_TRUE(engine->FindDevices(DeviceFamily::UB));
    ASSERT_TRUE(Eventually([&] {
        return engine->Table(DeviceFamily::Server).count() == 1 &&
               engine->Table(DeviceFamily::UB).count() == 1;
    }));
    const protocol::ByteView server = engine->Table(DeviceFamily::Server).record(0);
    EXPECT_EQ(protocol::ReadArray<4>(server, protocol::server_layout::kIp),
              (protocol::Ipv4Address{10, 77, 0, 50}));
    const protocol::ByteView renamed = engine->Table(DeviceFamily::UB).record(0);
    EXPECT_EQ(protocol::ReadArray<4>(renamed, protocol::ub_layout::kIp),
              (protocol::Ipv4Address{10, 77, 0, 60}));
}

} // namespace
} // namespace nimbrax::testing
