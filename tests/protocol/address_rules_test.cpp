// Which addresses a device may take, case by case, and over a device's whole addressing: the
// rules every front end asks.
#include "protocol/address_rules.h"
#include "protocol/display_format.h"
#include "protocol/message_fields.h"
#include "support/protocol_vectors.h"

#include <gtest/gtest.h>

namespace nimbrax::protocol {
namespace {

namespace vectors = nimbrax::testing::vectors;
using Fault = AddressFault;

Ipv4Address Ip(const char* text) {
    return *ParseIpv4(text);
}

std::optional<Ipv4Address> Mask(const char* text) {
    return *text == '\0' ? std::nullopt : ParseIpv4(text);
}

// This PC on 10.77.0.1/24, and an address whose netmask is not known.
const std::vector<LocalNetwork> kPc{{Ip("10.77.0.1"), Ip("255.255.255.0")},
                                    {Ip("192.0.2.7"), Ip("0.0.0.0")}};

struct Case {
    const char* address;
    const char* netmask; // empty: not known
    std::optional<Fault> fault;
    const char* detail; // of the fault; empty: none
};

void Expect(const Case& c, const std::optional<AddressProblem>& problem) {
    SCOPED_TRACE(std::string(c.address) + " " + c.netmask);
    ASSERT_EQ(problem.has_value(), c.fault.has_value()) << (problem ? problem->detail() : "");
    if (problem) {
        EXPECT_EQ(problem->fault, *c.fault);
        EXPECT_EQ(problem->detail(), c.detail);
    }
}

TEST(AddressRules, ADeviceAddressIsAUnicastHostOfItsNetwork) {
    const Case cases[] = {
        {"10.1.2.3", "255.255.0.0", std::nullopt, ""},
        {"223.255.255.254", "255.0.0.0", std::nullopt, ""}, // the last unicast block
        {"10.1.0.1", "255.255.255.252", std::nullopt, ""},  // a /30's first host
        {"0.0.0.0", "255.0.0.0", Fault::Unspecified, "0.0.0.0 is an address only while DHCP is on"},
        {"255.255.255.255", "", Fault::LimitedBroadcast,
         "255.255.255.255 is the broadcast address"},
        {"127.0.0.1", "255.0.0.0", Fault::Loopback, "127.0.0.1 is a loopback address"},
        {"224.0.0.1", "", Fault::Multicast, "224.0.0.1 is a multicast address"},
        {"239.255.255.255", "255.0.0.0", Fault::Multicast,
         "239.255.255.255 is a multicast address"},
        {"240.0.0.1", "", Fault::Reserved, "240.0.0.1 is a reserved address (class E)"},
        {"10.1.0.0", "255.255.0.0", Fault::NetworkAddress,
         "10.1.0.0 is the address of its network 10.1.0.0/16"},
        {"10.1.255.255", "255.255.0.0", Fault::NetworkBroadcast,
         "10.1.255.255 is the broadcast address of its network 10.1.0.0/16"},
        {"10.1.0.3", "255.255.255.252", Fault::NetworkBroadcast,
         "10.1.0.3 is the broadcast address of its network 10.1.0.0/30"},
        // Without a netmask it takes (or any), its network's edges are not known.
        {"10.1.0.0", "255.0.255.0", std::nullopt, ""},
        {"10.1.0.0", "", std::nullopt, ""},
        // A host of a /8 that is this PC's LAN's broadcast, or its address.
        {"10.77.0.255", "255.0.0.0", Fault::PcBroadcast,
         "10.77.0.255 is the broadcast address of this PC's network 10.77.0.0/24"},
        {"10.77.0.1", "255.0.0.0", Fault::PcAddress, "10.77.0.1 is an address of this PC"},
        {"192.0.2.255", "255.255.0.0", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        Expect(c, HostProblem(Ip(c.address), Mask(c.netmask), kPc));
    }
}

TEST(AddressRules, ANetmaskIsContiguousWithAPrefixOfOneToThirty) {
    const Case cases[] = {
        {"", "255.255.255.0", std::nullopt, ""},
        {"", "128.0.0.0", std::nullopt, ""},
        {"", "255.255.255.252", std::nullopt, ""},
        {"", "255.0.255.0", Fault::NotContiguous, "255.0.255.0 is not a contiguous netmask"},
        {"", "0.255.255.255", Fault::NotContiguous, "0.255.255.255 is not a contiguous netmask"},
        {"", "0.0.0.0", Fault::PrefixOutOfRange,
         "0.0.0.0 is a /0 netmask; a device takes /1 to /30"},
        {"", "255.255.255.254", Fault::PrefixOutOfRange,
         "255.255.255.254 is a /31 netmask; a device takes /1 to /30"},
        {"", "255.255.255.255", Fault::PrefixOutOfRange,
         "255.255.255.255 is a /32 netmask; a device takes /1 to /30"},
    };
    for (const Case& c : cases) {
        Expect(c, NetmaskProblem(Ip(c.netmask)));
    }
}

TEST(AddressRules, AGatewayIsNoneOrAnotherHostOfTheDevicesNetwork) {
    const auto gateway = [](const char* address, const char* netmask = "255.255.255.0") {
        return GatewayProblem(Ip(address), Ip("10.1.2.3"), Mask(netmask), kPc);
    };
    const Case cases[] = {
        {"0.0.0.0", "255.255.255.0", std::nullopt, ""},
        {"10.1.2.1", "255.255.255.0", std::nullopt, ""},
        {"10.1.2.3", "255.255.255.0", Fault::OwnAddress, "10.1.2.3 is the device's own address"},
        {"10.1.3.1", "255.255.255.0", Fault::OutsideNetwork,
         "10.1.3.1 is outside the device's network 10.1.2.0/24"},
        {"10.1.3.1", "255.255.0.0", std::nullopt, ""},
        {"10.1.2.255", "255.255.255.0", Fault::NetworkBroadcast,
         "10.1.2.255 is the broadcast address of its network 10.1.2.0/24"},
        {"224.0.0.1", "255.255.255.0", Fault::Multicast, "224.0.0.1 is a multicast address"},
        // This PC may route for its devices; its LAN's broadcast is nobody's gateway.
        {"10.77.0.1", "255.0.0.0", std::nullopt, ""},
        {"10.77.0.255", "255.0.0.0", Fault::PcBroadcast,
         "10.77.0.255 is the broadcast address of this PC's network 10.77.0.0/24"},
    };
    for (const Case& c : cases) {
        Expect(c, gateway(c.address, c.netmask));
    }
}

// A UB3 device as the vectors report it, but with fixed addresses on both interfaces:
// 192.168.1.50/24 behind .1 wired, 192.168.2.50/24 behind .1 on Wi-Fi.
DeviceSettings Ub3() {
    DeviceSettings settings = ReadSettings(DeviceFamily::UB3, vectors::Ub3FindReply().bytes);
    settings.put("dhcp", std::int64_t{0});
    return settings;
}

std::vector<std::string> Problems(const DeviceSettings& wanted,
                                  const DeviceSettings& reported = Ub3()) {
    std::vector<std::string> messages;
    for (const AddressProblem& problem : AddressingProblems(reported, wanted, kPc)) {
        messages.push_back(problem.message());
    }
    return messages;
}

TEST(AddressRules, AnInterfacesAddressingIsJudgedWholeWhenAnyOfItChanges) {
    const DeviceSettings reported = Ub3();
    ASSERT_EQ(*reported.find("gateway"), SettingValue(std::string("192.168.1.1")));
    EXPECT_EQ(Problems(reported), std::vector<std::string>{});

    // A new address alone: the gateway the device keeps is outside its new network.
    DeviceSettings moved = reported;
    moved.put("ip", std::string("10.0.0.5"));
    EXPECT_EQ(Problems(moved), std::vector<std::string>{"the gateway 192.168.1.1 is outside the "
                                                        "device's network 10.0.0.0/24"});
    moved.put("netmask", std::string("255.0.255.0"));
    moved.put("gateway", std::string("10.0.0.5"));
    EXPECT_EQ(Problems(moved),
              (std::vector<std::string>{"the netmask 255.0.255.0 is not a contiguous netmask",
                                        "the gateway 10.0.0.5 is the device's own address"}));

    // Under DHCP the addresses are none of the device's; leaving DHCP with 0.0.0.0 is refused.
    DeviceSettings dhcp = moved;
    dhcp.put("dhcp", std::int64_t{1});
    EXPECT_EQ(Problems(dhcp), std::vector<std::string>{});
    DeviceSettings leased = reported;
    leased.put("dhcp", std::int64_t{1});
    leased.put("ip", std::string("0.0.0.0"));
    DeviceSettings fixed = leased;
    fixed.put("dhcp", std::int64_t{0});
    EXPECT_EQ(Problems(fixed, leased),
              std::vector<std::string>{"the ip 0.0.0.0 is an address only while DHCP is on"});

    // What nobody changes is left as the device has it, even addressing no rule would allow.
    DeviceSettings odd = reported;
    odd.put("wifiGateway", std::string("192.168.2.50"));
    DeviceSettings renamed = odd;
    renamed.put("name", FieldText("new name"));
    EXPECT_EQ(Problems(renamed, odd), std::vector<std::string>{});
    // The Wi-Fi interface is judged as the wired one, and apart from it.
    DeviceSettings wifi = odd;
    wifi.put("wifiIp", std::string("192.168.3.5"));
    EXPECT_EQ(Problems(wifi, odd),
              std::vector<std::string>{"the Wi-Fi gateway 192.168.2.50 is outside the device's "
                                       "network 192.168.3.0/24"});
}

} // namespace
} // namespace nimbrax::protocol
