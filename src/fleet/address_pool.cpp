#include "fleet/address_pool.h"

#include "fleet/plan_values.h"
#include "protocol/display_format.h"

#include <algorithm>
#include <map>
#include <set>

namespace nimbrax::fleet {

using namespace protocol;

namespace {

std::uint32_t Number(const Ipv4Address& ip) {
    return static_cast<std::uint32_t>(ip[0]) << 24 | static_cast<std::uint32_t>(ip[1]) << 16 |
           static_cast<std::uint32_t>(ip[2]) << 8 | ip[3];
}

Ipv4Address Address(std::uint32_t number) {
    return {static_cast<Byte>(number >> 24), static_cast<Byte>(number >> 16),
            static_cast<Byte>(number >> 8), static_cast<Byte>(number)};
}

std::optional<std::uint32_t> FixedAddress(const FoundDevice& device) {
    const Settings settings = ReportedSettings(device.family, device.record);
    const auto ip = ParseIpv4(settings.value("ip", std::string()));
    if (!ip || Number(*ip) == 0) {
        return std::nullopt;
    }
    return Number(*ip);
}

} // namespace

std::variant<AddressPool, Cause> ParseAddressPool(const std::string& text) {
    const auto dash = text.find('-');
    const auto first = dash == std::string::npos ? std::nullopt : ParseIpv4(text.substr(0, dash));
    const auto last = dash == std::string::npos ? std::nullopt : ParseIpv4(text.substr(dash + 1));
    if (!first || !last) {
        return Cause{"'" + text +
                         "' is not a range of two dotted addresses like 10.1.0.10-10.1.0.200",
                     {ProblemCode::RangeUnreadable, {text}}};
    }
    if (Number(*first) > Number(*last)) {
        return Cause{"the range " + text + " ends before it begins",
                     {ProblemCode::RangeBackwards, {text}}};
    }
    if (Number(*first) == 0) {
        return Cause{"0.0.0.0 is no device's address", {ProblemCode::RangeFromZero, {}}};
    }
    return AddressPool{Number(*first), Number(*last)};
}

std::optional<PoolChoice> PoolChoiceFromKey(const std::string& key) {
    if (key == "conflicting") {
        return PoolChoice::Conflicting;
    }
    if (key == "outside") {
        return PoolChoice::Outside;
    }
    if (key == "unset") {
        return PoolChoice::Unset;
    }
    if (key == "all") {
        return PoolChoice::All;
    }
    return std::nullopt;
}

namespace {

// Addresses a device of `found` or the PC holds, and how many hold each.
std::set<std::uint32_t> UsedAddresses(const std::vector<FoundDevice>& found,
                                      const std::vector<Ipv4Address>& local,
                                      std::map<std::uint32_t, int>& holders) {
    std::set<std::uint32_t> used;
    for (const Ipv4Address& ip : local) {
        used.insert(Number(ip));
        holders[Number(ip)] += 2; // the PC's address clashes with any device's
    }
    // A device heard on two adapters holds its address once.
    std::set<std::pair<std::size_t, MacAddress>> counted;
    for (const FoundDevice& device : found) {
        const auto ip = FixedAddress(device);
        if (ip && counted.emplace(FamilyIndex(device.family), device.mac()).second) {
            used.insert(*ip);
            ++holders[*ip];
        }
    }
    return used;
}

std::variant<std::vector<PooledAddress>, PoolTooSmall>
AssignFree(const std::vector<std::size_t>& chosen, const std::set<std::uint32_t>& used,
           const AddressPool& pool, const std::optional<Ipv4Address>& netmask) {
    const std::uint32_t mask = netmask ? Number(*netmask) : 0;
    std::vector<PooledAddress> assigned;
    std::size_t free = 0;
    for (std::uint64_t n = pool.first; n <= pool.last; ++n) {
        const auto number = static_cast<std::uint32_t>(n);
        const bool networkOrBroadcast =
            mask != 0 && mask != 0xFFFFFFFF &&
            ((number & ~mask) == 0 || (number & ~mask) == (~mask & 0xFFFFFFFF));
        if (used.contains(number) || networkOrBroadcast || number == 0xFFFFFFFF) {
            continue;
        }
        ++free;
        if (assigned.size() < chosen.size()) {
            assigned.push_back({chosen[assigned.size()], Address(number)});
        } else {
            break;
        }
    }
    if (assigned.size() < chosen.size()) {
        return PoolTooSmall{chosen.size(), free};
    }
    return assigned;
}

} // namespace

std::variant<std::vector<PooledAddress>, PoolTooSmall>
AssignFromPool(const std::vector<FoundDevice>& found, DeviceFamily family, PoolChoice choice,
               const AddressPool& pool, const std::vector<Ipv4Address>& local,
               const std::optional<Ipv4Address>& netmask) {
    std::map<std::uint32_t, int> holders;
    const std::set<std::uint32_t> used = UsedAddresses(found, local, holders);
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const FoundDevice& device = found[i];
        if (device.family != family || device.conflict) {
            continue;
        }
        const auto ip = FixedAddress(device);
        const bool wanted =
            choice == PoolChoice::All || (choice == PoolChoice::Unset && !ip) ||
            (choice == PoolChoice::Outside && (!ip || *ip < pool.first || *ip > pool.last)) ||
            (choice == PoolChoice::Conflicting && ip && holders[*ip] > 1);
        if (wanted) {
            chosen.push_back(i);
        }
    }
    std::ranges::sort(
        chosen, [&](std::size_t a, std::size_t b) { return found[a].mac() < found[b].mac(); });
    chosen.erase(
        std::unique(chosen.begin(), chosen.end(),
                    [&](std::size_t a, std::size_t b) { return found[a].mac() == found[b].mac(); }),
        chosen.end());
    return AssignFree(chosen, used, pool, netmask);
}

std::variant<std::vector<PooledAddress>, PoolTooSmall>
AssignToDevices(const std::vector<FoundDevice>& found, const std::vector<std::size_t>& chosen,
                const AddressPool& pool, const std::vector<Ipv4Address>& local,
                const std::optional<Ipv4Address>& netmask) {
    std::map<std::uint32_t, int> holders;
    return AssignFree(chosen, UsedAddresses(found, local, holders), pool, netmask);
}

} // namespace nimbrax::fleet
