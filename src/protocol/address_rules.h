#pragma once

#include "protocol/bytes.h"
#include "protocol/device_settings.h"
#include "protocol/field_row.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Which IPv4 addresses a device may take: the rules of the field table's address kinds
// (AddressKind), said once here for the window, the command line, plans, pools and the
// simulator. A device address is a unicast host of its network, a netmask is contiguous, a
// gateway is none or a host of the device's network; none is this PC's address or the
// broadcast of one of this PC's networks.
namespace nimbrax::protocol {

// An address as one number, its first byte highest: 10.1.0.10 is 0x0A01000A.
std::uint32_t AddressNumber(const Ipv4Address& address);
Ipv4Address AddressFromNumber(std::uint32_t number);

// The prefix length of a contiguous netmask; none for a mask with a hole in it.
std::optional<int> PrefixLength(const Ipv4Address& netmask);
// The network an address is in under a contiguous netmask: "10.1.0.0/16".
std::string NetworkText(const Ipv4Address& address, const Ipv4Address& netmask);
// Whether both addresses lie in one network under the netmask.
bool SameNetwork(std::uint32_t a, std::uint32_t b, std::uint32_t netmask);
// The broadcast address of the address's network under the netmask.
Ipv4Address BroadcastOf(const Ipv4Address& address, const Ipv4Address& netmask);

// One of this PC's addresses with its netmask (0.0.0.0 when it is not known).
struct LocalNetwork {
    Ipv4Address address{};
    Ipv4Address netmask{};
};

enum class AddressFault {
    Unspecified,      // 0.0.0.0 as a device's address while its DHCP is off
    LimitedBroadcast, // 255.255.255.255
    Loopback,         // 127.0.0.0/8
    Multicast,        // 224.0.0.0/4
    Reserved,         // 240.0.0.0/4 (class E)
    NetworkAddress,   // the address of its own network
    NetworkBroadcast, // the broadcast of its own network
    PcAddress,        // an address of this PC
    PcBroadcast,      // the broadcast of one of this PC's networks
    NotContiguous,    // a netmask with a hole in it
    PrefixOutOfRange, // a netmask whose prefix is not one of kNetmaskPrefixes
    OutsideNetwork,   // a gateway outside the device's network
    OwnAddress,       // a gateway that is the device's own address
};

struct AddressProblem {
    const FieldRow* row = nullptr; // the field at fault; none for an address asked alone
    AddressFault fault = AddressFault::Unspecified;
    std::string address; // dotted
    std::string network; // "10.1.0.0/16" where the fault names a network (a prefix: "/31")

    // "224.0.0.1 is a multicast address", "10.1.0.0 is the address of its network
    // 10.1.0.0/16", "255.0.255.0 is not a contiguous netmask".
    std::string detail() const;
    // The same naming the field first: "the ip 224.0.0.1 is a multicast address".
    std::string message() const;
};

// Why the address cannot be a device's: 0.0.0.0, 255.255.255.255, loopback, multicast, class E,
// an address of this PC or the broadcast of one of its networks, and with a valid netmask its
// network's own address and broadcast.
std::optional<AddressProblem> HostProblem(const Ipv4Address& address,
                                          const std::optional<Ipv4Address>& netmask,
                                          std::span<const LocalNetwork> pc);

// The same fault alone, for callers that judge many addresses (a pool).
std::optional<AddressFault> HostFault(const Ipv4Address& address,
                                      const std::optional<Ipv4Address>& netmask,
                                      std::span<const LocalNetwork> pc);

// Why a netmask cannot be a device's.
std::optional<AddressProblem> NetmaskProblem(const Ipv4Address& netmask);

// Why the gateway cannot be a device's at `address` (0.0.0.0: no gateway, always fine).
std::optional<AddressProblem> GatewayProblem(const Ipv4Address& gateway, const Ipv4Address& address,
                                             const std::optional<Ipv4Address>& netmask,
                                             std::span<const LocalNetwork> pc);

// Every address problem of what `wanted` asks of a device that reports `reported`, interface
// by interface (the wired one, the Wi-Fi one): its address, netmask and gateway are judged
// together, as `wanted` leaves them, when any of them or its DHCP flag differs from what the
// device reports. An interface under DHCP uses none of them; one nobody changes is left as
// the device has it. In the rows' order.
std::vector<AddressProblem> AddressingProblems(const DeviceSettings& reported,
                                               const DeviceSettings& wanted,
                                               std::span<const LocalNetwork> pc);

} // namespace nimbrax::protocol
