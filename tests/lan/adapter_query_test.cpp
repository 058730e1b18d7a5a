/*
 * Checks the adapter list against what the kernel itself reports for the test bed's interfaces:
 * order, name, index, address and hardware address. An extra labelled address is added first, so
 * the same run shows that a label creates no adapter of its own and that its address resolves to
 * the real interface.
 */
#include "lan/lan_fixture.h"
#include "platform/network_interfaces.h"
#include "protocol/display_format.h"

#include <cstdlib>
#include <fstream>
#include <net/if.h>

namespace nimbrax::testing {
namespace {

std::vector<std::uint8_t> HardwareAddressOf(const std::string& name) {
    std::ifstream file("/sys/class/net/" + name + "/address");
    std::string text;
    file >> text;
    // The extraction stops at whitespace, so the newline that ends the sysfs file never reaches
    // the parser.
    const auto mac = protocol::ParseMac(text);
    EXPECT_TRUE(mac.has_value()) << text;
    return mac ? std::vector<std::uint8_t>(mac->begin(), mac->end()) : std::vector<std::uint8_t>{};
}

TEST_F(LanTest, AdaptersComeInSystemOrderWithTheirFirstAddress) {
    // A secondary address under an alias label belongs to its real interface.
    const std::string alias =
        "ip addr add 10.77.0.9/24 dev " + m_bed.toolIf1 + " label " + m_bed.toolIf1 + ":1";
    ASSERT_EQ(std::system(alias.c_str()), 0);

    const auto adapters = platform::QueryAdapters();
    ASSERT_TRUE(adapters.has_value());
    // Loopback and the two tool interfaces; a fourth entry would mean the alias label was listed
    // as an adapter.
    ASSERT_EQ(adapters->size(), 3u);
    const struct {
        std::string name;
        std::string ip;
    } expected[] = {
        {"lo", "127.0.0.1"}, {m_bed.toolIf1, m_bed.toolIp1}, {m_bed.toolIf2, m_bed.toolIp2}};
    for (std::size_t i = 0; i < 3; ++i) {
        const platform::Adapter& adapter = (*adapters)[i];
        EXPECT_EQ(adapter.name, expected[i].name);
        EXPECT_EQ(adapter.index, if_nametoindex(expected[i].name.c_str()));
        EXPECT_EQ(adapter.address, Ip(expected[i].ip));
        EXPECT_EQ(adapter.hardwareAddress, HardwareAddressOf(expected[i].name));
    }
    EXPECT_EQ((*adapters)[1].netmask, (platform::Ipv4{255, 255, 255, 0}));
    // The added address maps to the index of the interface carrying it, while one that no adapter
    // holds gives no index at all.
    EXPECT_EQ(platform::InterfaceIndexOf(Ip("10.77.0.9")), (*adapters)[1].index);
    EXPECT_EQ(platform::InterfaceIndexOf(Ip("10.99.0.1")), std::nullopt);
}

} // namespace
} // namespace nimbrax::testing
