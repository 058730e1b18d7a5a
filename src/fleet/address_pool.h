#pragma once

#include "fleet/found_device.h"
#include "fleet/problem_code.h"
#include "protocol/address_rules.h"
#include "protocol/bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Free addresses from a range for the devices that need one.
namespace nimbrax::fleet {

struct AddressPool {
    std::uint32_t first = 0; // host order: 10.1.0.10 is 0x0A01000A
    std::uint32_t last = 0;
};

// "10.1.0.10-10.1.0.200"; the error says what is wrong.
std::variant<AddressPool, Cause> ParseAddressPool(const std::string& text);

// Which devices of the family get an address.
enum class PoolChoice {
    Conflicting, // another found device or the PC has its address
    Outside,     // its address lies outside the pool
    Unset,       // it reports 0.0.0.0
    All,
};
std::optional<PoolChoice> PoolChoiceFromKey(const std::string& key);

struct PooledAddress {
    std::size_t device; // among the found devices
    protocol::Ipv4Address ip{};
};

struct PoolTooSmall {
    std::size_t needed = 0;
    std::size_t free = 0;
    // Why an address of the pool was passed over by rule rather than taken ("224.0.0.1 is a
    // multicast address"); empty when none was.
    std::string passedOver;
};

// A pool that reaches over the edge of the network a device would be in: its devices would land
// in two networks.
struct PoolCrossesNetwork {
    std::string network; // "10.104.0.0/24", the network the pool begins in
};

using PoolResult = std::variant<std::vector<PooledAddress>, PoolTooSmall, PoolCrossesNetwork>;

// The netmask and gateway the devices will have: given for every device, else each device's
// own as it reports them.
struct PoolNetwork {
    std::optional<protocol::Ipv4Address> netmask;
    std::optional<protocol::Ipv4Address> gateway;
};

// An address for each chosen device of the family, in MAC order, the pool's lowest free ones
// first. An address is free when no found device (of any family) has it, and a device may take
// it by the address rules in the network its netmask makes (the network's own address and
// broadcast, multicast, this PC's addresses and its networks' broadcasts are no device's), and
// it is not the device's gateway. A pool that crosses the edge of a device's network is refused.
// A device several hosts answer for is left out: nothing could be sent to it.
PoolResult AssignFromPool(const std::vector<FoundDevice>& found, protocol::DeviceFamily family,
                          PoolChoice choice, const AddressPool& pool,
                          const std::vector<protocol::LocalNetwork>& local,
                          const PoolNetwork& network);

// The same for the devices `chosen` (indices into `found`), in that order.
PoolResult AssignToDevices(const std::vector<FoundDevice>& found,
                           const std::vector<std::size_t>& chosen, const AddressPool& pool,
                           const std::vector<protocol::LocalNetwork>& local,
                           const PoolNetwork& network);

} // namespace nimbrax::fleet
