/*
 * Helpers shared by the LAN tests: engines bound to an adapter, simulator processes, temporary
 * records files and sets of MAC addresses. The fixture owns the simulators and files, while each
 * engine belongs to the test that made it. MacsIn and DefaultMacs give the found and the expected
 * addresses as sets, so a comparison doesn't depend on the order in which replies came.
 */
#include "lan/lan_fixture.h"

#include "devsim/device_defaults.h"
#include "protocol/display_format.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace nimbrax::testing {

LanTest::~LanTest() {
    // The simulators go first, so that no records file is removed while a simulator started on it
    // still exists.
    m_simulators.clear();
    for (const std::string& file : m_files) {
        std::remove(file.c_str());
    }
}

std::unique_ptr<discovery::DiscoveryEngine> LanTest::MakeEngine(const std::string& adapterIp) {
    auto engine = std::make_unique<discovery::DiscoveryEngine>(m_notes.callback(), m_pause);
    EXPECT_FALSE(engine->Startup().has_value());
    engine->BindFamilySockets(adapterIp);
    return engine;
}

DevsimProcess& LanTest::StartDevsim(const std::string& netns, const std::string& interfaceName,
                                    std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--interface", interfaceName});
    m_simulators.push_back(std::make_unique<DevsimProcess>(netns, arguments));
    EXPECT_TRUE(m_simulators.back()->WaitReady()) << "nimbrax-devsim did not get ready";
    // The vector holds pointers, so this reference stays valid when a later simulator is added.
    return *m_simulators.back();
}

std::string LanTest::WriteRecords(const std::string& json) {
    char path[] = "/tmp/nimbrax-records-XXXXXX";
    // mkstemp creates the file and writes its name over the X's in path; the stream then reopens
    // it by that name.
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << json;
    m_files.emplace_back(path);
    return path;
}

void LanTest::SendFromLan(const std::string& netns, const std::string& deviceIp,
                          protocol::ByteView datagram, const platform::Endpoint& destination) {
    ASSERT_TRUE(SendFromNamespace(netns, Ip(deviceIp), datagram, destination)) << netns;
}

std::set<protocol::MacAddress> MacsIn(const discovery::DeviceTable& table,
                                      protocol::DeviceFamily family) {
    std::set<protocol::MacAddress> macs;
    const std::size_t offset = protocol::Traits(family).keyOffset;
    for (std::size_t i = 0; i < table.count(); ++i) {
        macs.insert(protocol::ReadArray<6>(table.record(i), {offset, 6}));
    }
    return macs;
}

std::set<protocol::MacAddress> DefaultMacs(protocol::DeviceFamily family, std::size_t first,
                                           std::size_t count) {
    std::set<protocol::MacAddress> macs;
    // First 5 and count 1 give the address of device 5 alone.
    for (std::size_t i = first; i < first + count; ++i) {
        macs.insert(devsim::DefaultMac(family, i));
    }
    return macs;
}

platform::Ipv4 Ip(const std::string& dotted) {
    const auto ip = protocol::ParseIpv4(dotted);
    EXPECT_TRUE(ip.has_value()) << dotted;
    return ip.value_or(platform::Ipv4{});
}

} // namespace nimbrax::testing
