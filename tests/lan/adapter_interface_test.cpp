#include "devsim/device_defaults.h"
#include "discovery/engine_lines.h"
#include "lan/lan_fixture.h"
#include "protocol/datagram_classifier.h"
#include "protocol/ub_protocol.h"
#include "support/command_run.h"
#include "support/eventually.h"
#include "support/hex.h"

#include <cstdlib>
#include <net/if.h>

// Which interface the family sockets and the commands for a device use: the one the chosen
// adapter names, the one that holds the adapter again after a re-plug, the one a device
// answered on.
namespace nimbrax::testing {
namespace {

using discovery::SendResult;
using protocol::Byte;
using protocol::DeviceFamily;
using protocol::Traits;

void Run(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The first adapter's cable, as a USB adapter or a dock is unplugged: the interface is deleted.
void UnplugFirstAdapter(const TestBed& bed) {
    Run("ip link del " + bed.toolIf1);
}

// Whether the kernel reports the link up. Until it does, the end brought up first drops what is
// sent on it: a find sent then is lost, as a technician's would be before the link light.
bool LinkIsUp(const std::string& netns, const std::string& interfaceName) {
    const CommandResult shown =
        RunCommand({"ip", "-n", netns, "-br", "link", "show", "dev", interfaceName});
    return shown.exitCode == 0 && shown.out.find(" UP ") != std::string::npos;
}

// Plugged in again: the interface comes back with the same name and address, under a new index,
// and the link comes up.
void PlugFirstAdapter(const TestBed& bed) {
    Run("ip link add " + bed.toolIf1 + " type veth peer name " + bed.deviceIf1 + " netns " +
        bed.lan1Ns);
    Run("ip addr add " + bed.toolIp1 + "/24 dev " + bed.toolIf1);
    Run("ip -n " + bed.lan1Ns + " addr add " + bed.deviceIp1 + "/24 dev " + bed.deviceIf1);
    Run("ip link set " + bed.toolIf1 + " up");
    Run("ip -n " + bed.lan1Ns + " link set " + bed.deviceIf1 + " up");
    ASSERT_TRUE(Eventually([&] { return LinkIsUp(bed.toolNs, bed.toolIf1); }));
    ASSERT_TRUE(Eventually([&] { return LinkIsUp(bed.lan1Ns, bed.deviceIf1); }));
}

// The second LAN takes the first LAN's addresses: two adapters of the PC hold the same one.
void GiveTheSecondLanTheFirstLansAddresses(const TestBed& bed) {
    Run("ip addr flush dev " + bed.toolIf2);
    Run("ip addr add " + bed.toolIp1 + "/24 dev " + bed.toolIf2);
    Run("ip -n " + bed.lan2Ns + " addr flush dev " + bed.deviceIf2);
    Run("ip -n " + bed.lan2Ns + " addr add " + bed.deviceIp1 + "/24 dev " + bed.deviceIf2);
}

std::vector<Byte> UbSett(const protocol::ByteView record, const std::string& name) {
    const protocol::UbRecord device([&] {
        protocol::UbRecord::Bytes bytes{};
        std::ranges::copy(record, bytes.begin());
        return bytes;
    }());
    protocol::UbSettings settings;
    settings.mac = device.mac();
    settings.ip = device.ip();
    settings.netmask = device.netmask();
    settings.name = name;
    settings.password = device.passwordBytes();
    const auto built = protocol::BuildUbSetCommand(settings);
    return {built.packet->begin(), built.packet->end()};
}

TEST_F(LanTest, AReplugGoneInterfaceIsBoundAgainBeforeTheNextFind) {
    const DeviceFamily family = DeviceFamily::UB;
    auto engine = MakeEngine(m_bed.toolIp1);
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "ub", "--count", "2"});
    ASSERT_TRUE(engine->FindDevices(family));
    ASSERT_TRUE(Eventually([&] { return engine->Table(family).count() == 2; }));

    UnplugFirstAdapter(m_bed);
    m_simulators.clear(); // its interface went with the cable
    const std::string adapter = m_bed.toolIp1 + " " + m_bed.toolIf1;
    EXPECT_EQ(engine->FindDevices(family).outcome, SendResult::Outcome::AdapterGone);
    EXPECT_EQ(m_debug.count(std::string(discovery::engine_lines::kAdapterGone) + adapter), 1u);
    EXPECT_FALSE(engine->IsReceiverRunning(family));
    EXPECT_EQ(engine->Table(family).count(), 0u);

    PlugFirstAdapter(m_bed);
    DevsimProcess& devices =
        StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "ub", "--count", "3"});
    const SendResult found = engine->FindDevices(family);
    EXPECT_EQ(found.outcome, SendResult::Outcome::Sent) << found.error;
    EXPECT_EQ(m_debug.count(std::string(discovery::engine_lines::kRebindSuccess) + adapter), 1u);
    ASSERT_TRUE(Eventually([&] { return engine->Table(family).count() == 3; }));
    EXPECT_EQ(MacsIn(engine->Table(family), family), DefaultMacs(family, 0, 3));
    ASSERT_TRUE(Eventually([&] { return !devices.LinesStartingWith("rx ub").empty(); }));
    EXPECT_EQ(devices.LinesStartingWith("rx ub " + m_bed.toolIp1 + ":4714 ").size(), 1u);
    // A family not found since keeps its dead socket until its own next find.
    EXPECT_EQ(engine->BroadcastToFamily(DeviceFamily::UB3, protocol::FindCommand(DeviceFamily::UB3))
                  .outcome,
              SendResult::Outcome::AdapterGone);
    EXPECT_TRUE(engine->FindDevices(DeviceFamily::UB3));
}

TEST_F(LanTest, OfTwoInterfacesWithTheSameAddressTheNamedOneIsBound) {
    GiveTheSecondLanTheFirstLansAddresses(m_bed);
    const DeviceFamily family = DeviceFamily::UB;
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "ub", "--count", "2"});
    StartDevsim(m_bed.lan2Ns, m_bed.deviceIf2,
                {"--family", "ub", "--count", "3", "--first-index", "50"});
    const struct {
        std::string interfaceName;
        std::set<protocol::MacAddress> listed;
    } cases[] = {
        {m_bed.toolIf2, DefaultMacs(family, 50, 3)},
        {m_bed.toolIf1, DefaultMacs(family, 0, 2)},
        {"", DefaultMacs(family, 0, 2)}, // no name: the first interface holding the address
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.interfaceName + "\"");
        discovery::DiscoveryEngine engine(m_notes.callback(), m_pause);
        ASSERT_FALSE(engine.Startup().has_value());
        engine.BindFamilySockets(m_bed.toolIp1, c.interfaceName);
        ASSERT_TRUE(engine.FindDevices(family));
        ASSERT_TRUE(Eventually([&] { return engine.Table(family).count() == c.listed.size(); }));
        EXPECT_EQ(MacsIn(engine.Table(family), family), c.listed);
    }
}

TEST_F(LanTest, ACommandThroughTheEveryAddressAdapterLeavesOnTheDevicesInterfaceOnly) {
    const DeviceFamily family = DeviceFamily::UB;
    auto engine = MakeEngine("0.0.0.0");
    DevsimProcess& first =
        StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "ub", "--count", "1"});
    DevsimProcess& second = StartDevsim(m_bed.lan2Ns, m_bed.deviceIf2,
                                        {"--family", "ub", "--count", "1", "--first-index", "50"});
    // A find goes out on every interface and hears both LANs.
    ASSERT_TRUE(engine->FindDevices(family));
    const discovery::DeviceTable& table = engine->Table(family);
    ASSERT_TRUE(Eventually([&] { return table.count() == 2; }));
    std::optional<std::size_t> onFirstLan;
    for (std::size_t i = 0; i < table.count(); ++i) {
        const auto origin = table.origin(i);
        ASSERT_TRUE(origin.has_value());
        const bool onFirst =
            protocol::ReadArray<6>(table.record(i), {Traits(family).keyOffset, 6}) ==
            devsim::DefaultMac(family, 0);
        const std::string& name = onFirst ? m_bed.toolIf1 : m_bed.toolIf2;
        EXPECT_EQ(origin->interfaceIndex, if_nametoindex(name.c_str()));
        EXPECT_EQ(origin->localAddress, Ip(onFirst ? m_bed.toolIp1 : m_bed.toolIp2));
        EXPECT_EQ(origin->sender.address, Ip(onFirst ? m_bed.deviceIp1 : m_bed.deviceIp2));
        if (onFirst) {
            onFirstLan = i;
        }
    }
    ASSERT_TRUE(onFirstLan.has_value());

    // It carries the device's password: only the first LAN may see it.
    const std::vector<Byte> sett = UbSett(table.record(*onFirstLan), "renamed");
    ASSERT_TRUE(engine->SendToDevice(family, *table.origin(*onFirstLan), sett));
    ASSERT_TRUE(Eventually([&] { return !first.LinesStartingWith("applied SETT ub").empty(); }));
    EXPECT_EQ(first.LinesStartingWith("rx ub " + m_bed.toolIp1 + ":4714 " + ToHex(sett)).size(),
              1u);
    // A find sent after the command, on every interface: had the command reached the second
    // LAN, the second simulator would have read it before this find.
    ASSERT_TRUE(engine->BroadcastToFamily(family, protocol::FindCommand(family)));
    const std::string findSeen =
        "rx ub " + m_bed.toolIp2 + ":4714 " + ToHex(protocol::FindCommand(family));
    ASSERT_TRUE(Eventually([&] { return second.LinesStartingWith("rx ub").size() >= 2; }));
    EXPECT_EQ(second.LinesStartingWith("rx ub"), (std::vector<std::string>{findSeen, findSeen}));
}

} // namespace
} // namespace nimbrax::testing
