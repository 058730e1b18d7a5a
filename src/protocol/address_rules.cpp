/*
 * Judges IPv4 addresses, netmasks and gateways as 32-bit numbers and describes a breach as an
 * AddressProblem. HostFaultOf checks the address class, then the edges of its own network, then
 * this PC's networks; the first match wins, and Described adds the network the fault mentions.
 * AddressingProblems sits on top: for each device address row it gathers the rows tied to the same
 * flag and hands their values to the host, netmask and gateway checks. A missing or unusable
 * netmask switches off the checks that depend on it.
 */
#include "protocol/address_rules.h"

#include "protocol/display_format.h"
#include "protocol/field_table.h"
#include "protocol/message_fields.h"

#include <algorithm>
#include <array>
#include <bit>

namespace nimbrax::protocol {
namespace {

using Fault = AddressFault;

constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

// An address is in the block when its top prefix bits equal first, so first must be zero below
// them.
struct ClassRange {
    std::uint32_t first;
    int prefix;
    Fault fault;
};

// Whole blocks of the address space no device is given, by the first byte.
constexpr ClassRange kNoDeviceBlocks[] = {
    {0x7F000000, 8, Fault::Loopback},
    {0xE0000000, 4, Fault::Multicast},
    {0xF0000000, 4, Fault::Reserved},
};

// Shifting a 32-bit number by 32 is undefined, so prefix 0 is answered apart. Prefix 20 gives
// 0xFFFFF000.
std::uint32_t MaskOf(int prefix) {
    return prefix == 0 ? 0 : kAllOnes << (32 - prefix);
}

std::string Dotted(std::uint32_t number) {
    return FormatIpv4(AddressFromNumber(number));
}

// The row stays null here; Add fills it in when the problem belongs to a field.
AddressProblem Problem(Fault fault, std::uint32_t address, std::string network = {}) {
    return {nullptr, fault, Dotted(address), std::move(network)};
}

// The contiguous netmask a device may be given, else none.
std::optional<std::uint32_t> UsableMask(const std::optional<Ipv4Address>& netmask) {
    // A bad netmask turns into none, so the address checks treat it like an unknown one;
    // NetmaskProblem is what reports it.
    const auto prefix = netmask ? PrefixLength(*netmask) : std::nullopt;
    if (!prefix || *prefix < field_table::kNetmaskPrefixes.min ||
        *prefix > field_table::kNetmaskPrefixes.max) {
        return std::nullopt;
    }
    return AddressNumber(*netmask);
}

std::optional<Fault> ClassFault(std::uint32_t address) {
    if (address == 0) {
        return Fault::Unspecified;
    }
    if (address == kAllOnes) {
        return Fault::LimitedBroadcast;
    }
    for (const ClassRange& block : kNoDeviceBlocks) {
        if ((address & MaskOf(block.prefix)) == block.first) {
            return block.fault;
        }
    }
    return std::nullopt;
}

// Its network's own address or broadcast (a usable netmask leaves hosts beside them).
std::optional<Fault> EdgeFault(std::uint32_t address, std::optional<std::uint32_t> mask) {
    if (!mask) {
        return std::nullopt;
    }
    if ((address & ~*mask) == 0) {
        return Fault::NetworkAddress;
    }
    if ((address & ~*mask) == ~*mask) {
        return Fault::NetworkBroadcast;
    }
    return std::nullopt;
}

// The network of this PC whose address or broadcast the address is.
const LocalNetwork* PcNetworkOf(std::uint32_t address, std::span<const LocalNetwork> pc,
                                bool addressesToo, Fault& fault) {
    // The first matching entry wins. The fault is written only on a match, so it means nothing
    // after a null return.
    for (const LocalNetwork& local : pc) {
        const std::uint32_t own = AddressNumber(local.address);
        if (addressesToo && own == address) {
            fault = Fault::PcAddress;
            return &local;
        }
        // A network whose netmask is not known (or a /31, a /32) has no broadcast to speak of.
        const auto mask = UsableMask(local.netmask);
        if (mask && (own | ~*mask) == address) {
            fault = Fault::PcBroadcast;
            return &local;
        }
    }
    return nullptr;
}

std::optional<Fault> HostFaultOf(std::uint32_t address, std::optional<std::uint32_t> mask,
                                 std::span<const LocalNetwork> pc, bool pcAddressesToo) {
    if (auto fault = ClassFault(address)) {
        return fault;
    }
    if (auto fault = EdgeFault(address, mask)) {
        return fault;
    }
    Fault fault{};
    if (PcNetworkOf(address, pc, pcAddressesToo, fault) != nullptr) {
        return fault;
    }
    return std::nullopt;
}

// The fault as a problem, with the network it names.
AddressProblem Described(Fault fault, std::uint32_t address, std::optional<std::uint32_t> mask,
                         std::span<const LocalNetwork> pc) {
    switch (fault) {
    case Fault::NetworkAddress:
    case Fault::NetworkBroadcast:
        // Both faults come from EdgeFault, which finds nothing without a mask, so the mask is set
        // here as long as the caller passes the one it judged with.
        return Problem(fault, address,
                       NetworkText(AddressFromNumber(address), AddressFromNumber(*mask)));
    case Fault::PcBroadcast: {
        Fault found{};
        // Repeats the search to recover which network matched. It finds one only if pc is the same
        // list that produced the fault; local is used without a null check.
        const LocalNetwork* local = PcNetworkOf(address, pc, false, found);
        return Problem(fault, address, NetworkText(local->address, local->netmask));
    }
    default:
        break;
    }
    return Problem(fault, address);
}

// The shared flag ties the rows of one interface together, so an address row finds the netmask and
// gateway beside it. Null when the family has no such row.
const FieldRow* RowOfKind(DeviceFamily family, std::string_view flag, AddressKind kind) {
    for (const FieldRow& row : RowsOf(family)) {
        if (row.address == kind && row.usedUnless == flag) {
            return &row;
        }
    }
    return nullptr;
}

const SettingValue* ValueIn(const DeviceSettings& wanted, const DeviceSettings& reported,
                            const FieldRow* row) {
    if (row == nullptr) {
        return nullptr;
    }
    // A wanted value wins and the reported one fills the gap, which gives the state the device
    // would end up in.
    const SettingValue* value = wanted.find(row->key);
    return value != nullptr ? value : reported.find(row->key);
}

std::optional<Ipv4Address> AddressIn(const SettingValue* value) {
    const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return text != nullptr ? ParseIpv4(*text) : std::nullopt;
}

// Only the integer 1 is on; a missing value, a text or any other number is off.
bool IsOn(const SettingValue* flag) {
    const auto* number = flag != nullptr ? std::get_if<std::int64_t>(flag) : nullptr;
    return number != nullptr && *number == 1;
}

// A flag differs by whether it is on, as the device reads it.
bool Differs(const DeviceSettings& wanted, const DeviceSettings& reported, const FieldRow* row) {
    if (row == nullptr) {
        return false;
    }
    const SettingValue* asked = wanted.find(row->key);
    const SettingValue* has = reported.find(row->key);
    // A value nobody asks for is no change, while one asked for that the device did not report is.
    if (asked == nullptr || has == nullptr) {
        return asked != nullptr;
    }
    // Flags of 0 and 2 are both off and so do not differ; other fields are compared by value.
    return row->address == AddressKind::None ? IsOn(asked) != IsOn(has) : !(*asked == *has);
}

void Add(std::vector<AddressProblem>& problems, const FieldRow* row,
         std::optional<AddressProblem> problem) {
    if (problem) {
        problem->row = row;
        problems.push_back(std::move(*problem));
    }
}

} // namespace

// The bytes are widened to unsigned before the shift; as a promoted int, a first byte of 128 or
// more would run into the sign bit.
std::uint32_t AddressNumber(const Ipv4Address& address) {
    return static_cast<std::uint32_t>(address[0]) << 24 |
           static_cast<std::uint32_t>(address[1]) << 16 |
           static_cast<std::uint32_t>(address[2]) << 8 | address[3];
}

Ipv4Address AddressFromNumber(std::uint32_t number) {
    return {static_cast<Byte>(number >> 24), static_cast<Byte>(number >> 16),
            static_cast<Byte>(number >> 8), static_cast<Byte>(number)};
}

std::optional<int> PrefixLength(const Ipv4Address& netmask) {
    const std::uint32_t mask = AddressNumber(netmask);
    const int prefix = std::countl_one(mask);
    if (MaskOf(prefix) != mask) {
        return std::nullopt;
    }
    return prefix;
}

std::string NetworkText(const Ipv4Address& address, const Ipv4Address& netmask) {
    const int prefix = PrefixLength(netmask).value_or(0);
    return Dotted(AddressNumber(address) & MaskOf(prefix)) + "/" + std::to_string(prefix);
}

bool SameNetwork(std::uint32_t a, std::uint32_t b, std::uint32_t netmask) {
    return ((a ^ b) & netmask) == 0;
}

Ipv4Address BroadcastOf(const Ipv4Address& address, const Ipv4Address& netmask) {
    return AddressFromNumber(AddressNumber(address) | ~AddressNumber(netmask));
}

std::string AddressProblem::detail() const {
    const std::string& a = address;
    switch (fault) {
    case Fault::Unspecified:
        return a + " is an address only while DHCP is on";
    case Fault::LimitedBroadcast:
        return a + " is the broadcast address";
    case Fault::Loopback:
        return a + " is a loopback address";
    case Fault::Multicast:
        return a + " is a multicast address";
    case Fault::Reserved:
        return a + " is a reserved address (class E)";
    case Fault::NetworkAddress:
        return a + " is the address of its network " + network;
    case Fault::NetworkBroadcast:
        return a + " is the broadcast address of its network " + network;
    case Fault::PcAddress:
        return a + " is an address of this PC";
    case Fault::PcBroadcast:
        return a + " is the broadcast address of this PC's network " + network;
    case Fault::NotContiguous:
        return a + " is not a contiguous netmask";
    case Fault::PrefixOutOfRange:
        return a + " is a " + network + " netmask; a device takes /" +
               std::to_string(field_table::kNetmaskPrefixes.min) + " to /" +
               std::to_string(field_table::kNetmaskPrefixes.max);
    case Fault::OutsideNetwork:
        return a + " is outside the device's network " + network;
    case Fault::OwnAddress:
        return a + " is the device's own address";
    }
    return a;
}

std::string AddressProblem::message() const {
    return row == nullptr ? detail() : "the " + std::string(row->label) + " " + detail();
}

std::optional<AddressProblem> NetmaskProblem(const Ipv4Address& netmask) {
    const std::uint32_t mask = AddressNumber(netmask);
    const auto prefix = PrefixLength(netmask);
    // Contiguity is asked first because UsableMask answers none for both faults and cannot tell
    // them apart.
    if (!prefix) {
        return Problem(Fault::NotContiguous, mask);
    }
    if (!UsableMask(netmask)) {
        return Problem(Fault::PrefixOutOfRange, mask, "/" + std::to_string(*prefix));
    }
    return std::nullopt;
}

std::optional<AddressFault> HostFault(const Ipv4Address& address,
                                      const std::optional<Ipv4Address>& netmask,
                                      std::span<const LocalNetwork> pc) {
    // Stops at the fault and skips Described, so no text is built for each address.
    return HostFaultOf(AddressNumber(address), UsableMask(netmask), pc, true);
}

std::optional<AddressProblem> HostProblem(const Ipv4Address& address,
                                          const std::optional<Ipv4Address>& netmask,
                                          std::span<const LocalNetwork> pc) {
    const std::uint32_t number = AddressNumber(address);
    const auto mask = UsableMask(netmask);
    // Described must get the same number, mask and pc as the check, since it relies on them to
    // find the network again.
    if (const auto fault = HostFaultOf(number, mask, pc, true)) {
        return Described(*fault, number, mask, pc);
    }
    return std::nullopt;
}

std::optional<AddressProblem> GatewayProblem(const Ipv4Address& gateway, const Ipv4Address& address,
                                             const std::optional<Ipv4Address>& netmask,
                                             std::span<const LocalNetwork> pc) {
    const std::uint32_t number = AddressNumber(gateway);
    if (number == 0) {
        return std::nullopt;
    }
    if (gateway == address) {
        return Problem(Fault::OwnAddress, number);
    }
    const auto mask = UsableMask(netmask);
    // This PC may well be the device's router: only its networks' broadcasts are refused.
    if (const auto fault = HostFaultOf(number, mask, pc, false)) {
        return Described(*fault, number, mask, pc);
    }
    if (mask && !SameNetwork(number, AddressNumber(address), *mask)) {
        return Problem(Fault::OutsideNetwork, number,
                       NetworkText(address, AddressFromNumber(*mask)));
    }
    return std::nullopt;
}

std::vector<AddressProblem> AddressingProblems(const DeviceSettings& reported,
                                               const DeviceSettings& wanted,
                                               std::span<const LocalNetwork> pc) {
    std::vector<AddressProblem> problems;
    for (const FieldRow& ip : RowsOf(wanted.family())) {
        if (ip.address != AddressKind::DeviceAddress) {
            continue;
        }
        const FieldRow* flag = FindRow(wanted.family(), ip.usedUnless);
        const FieldRow* mask = RowOfKind(wanted.family(), ip.usedUnless, AddressKind::Netmask);
        const FieldRow* gateway = RowOfKind(wanted.family(), ip.usedUnless, AddressKind::Gateway);
        // One changed row brings the whole group to judgement, because a new netmask alone can
        // turn an unchanged address into a network or broadcast address.
        const bool changed =
            std::ranges::any_of(std::array{&ip, flag, mask, gateway}, [&](const FieldRow* row) {
                return Differs(wanted, reported, row);
            });
        // The flag is read as the wanted settings leave it, so switching DHCP off brings the
        // reported address under the rules again.
        if (!changed || IsOn(ValueIn(wanted, reported, flag))) {
            continue;
        }
        const auto address = AddressIn(ValueIn(wanted, reported, &ip));
        const auto netmask = AddressIn(ValueIn(wanted, reported, mask));
        const auto router = AddressIn(ValueIn(wanted, reported, gateway));
        // An address that is missing or cannot be read raises no problem here, and its gateway is
        // then not judged either.
        auto addressProblem = address ? HostProblem(*address, netmask, pc) : std::nullopt;
        // Settled before the problem is moved away below. A bad netmask does not clear it, so the
        // gateway still gets the checks that need no mask.
        const bool hostAddress = address && !addressProblem;
        Add(problems, &ip, std::move(addressProblem));
        if (netmask) {
            Add(problems, mask, NetmaskProblem(*netmask));
        }
        // A gateway is judged beside an address a device may have, not beside 0.0.0.0.
        if (hostAddress && router) {
            Add(problems, gateway, GatewayProblem(*router, *address, netmask, pc));
        }
    }
    return problems;
}

} // namespace nimbrax::protocol
