#pragma once

#include "fleet/found_device.h"
#include "fleet/problem_code.h"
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
};

// An address for each chosen device of the family, in MAC order, the pool's lowest free ones
// first: never one a found device (of any family) or the PC (`local`) has, nor, with a
// netmask, the network's own address or its broadcast. A device several hosts answer for is
// left out: nothing could be sent to it.
std::variant<std::vector<PooledAddress>, PoolTooSmall>
AssignFromPool(const std::vector<FoundDevice>& found, protocol::DeviceFamily family,
               PoolChoice choice, const AddressPool& pool,
               const std::vector<protocol::Ipv4Address>& local,
               const std::optional<protocol::Ipv4Address>& netmask);

// The same for the devices `chosen` (indices into `found`), in that order.
std::variant<std::vector<PooledAddress>, PoolTooSmall>
AssignToDevices(const std::vector<FoundDevice>& found, const std::vector<std::size_t>& chosen,
                const AddressPool& pool, const std::vector<protocol::Ipv4Address>& local,
                const std::optional<protocol::Ipv4Address>& netmask);

} // namespace nimbrax::fleet
