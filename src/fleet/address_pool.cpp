/*
 * Hands out free addresses from a range to devices, to all of those chosen or to none.
 * AssignFromPool picks devices by family and PoolChoice, while AssignToDevices takes the caller's
 * own list; both collect the addresses in use with UsedAddresses and leave the rest to AssignFree.
 * That walks the pool upwards and asks Takes whether a waiting device may have each free address.
 * Addresses are compared as host-order numbers throughout, so that ranges can be counted through.
 */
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
    return AddressNumber(ip);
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
    // Without a dash both ends stay empty, so the one check below covers a missing dash and an
    // unreadable end alike.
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
    // Checking the first end is enough: the order check has passed, so the last can be zero only
    // if the first is.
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
                                      const std::vector<LocalNetwork>& local,
                                      std::map<std::uint32_t, int>& holders) {
    std::set<std::uint32_t> used;
    for (const LocalNetwork& pc : local) {
        used.insert(Number(pc.address));
        holders[Number(pc.address)] += 2; // the PC's address clashes with any device's
    }
    // A device heard on two adapters holds its address once.
    std::set<std::pair<std::size_t, MacAddress>> counted;
    for (const FoundDevice& device : found) {
        const auto ip = FixedAddress(device);
        // The address is tested first, so a listing without one does not use up the device's key,
        // and a later listing that has one still counts.
        if (ip && counted.emplace(FamilyIndex(device.family), device.mac()).second) {
            used.insert(*ip);
            ++holders[*ip];
        }
    }
    return used;
}

// The netmask and gateway a device will have, as the pool's network gives or it reports them.
struct DeviceNetwork {
    std::optional<Ipv4Address> netmask;
    std::optional<Ipv4Address> gateway;
};

DeviceNetwork NetworkOf(const FoundDevice& device, const PoolNetwork& network) {
    const Settings reported = ReportedSettings(device.family, device.record);
    const auto reportedAddress = [&](const char* key) {
        return ParseIpv4(reported.value(key, std::string()));
    };
    // Netmask and gateway are settled separately: a given netmask can go with the gateway the
    // device reports. Either stays empty when neither source has it.
    return {network.netmask ? network.netmask : reportedAddress("netmask"),
            network.gateway ? network.gateway : reportedAddress("gateway")};
}

// Whether the device may take the address by rule; when not, says why in `why` unless it
// already holds a reason.
bool Takes(std::uint32_t number, const DeviceNetwork& device,
           const std::vector<LocalNetwork>& local, std::string& why) {
    const Ipv4Address address = AddressFromNumber(number);
    if (HostFault(address, device.netmask, local)) {
        if (why.empty()) {
            // The text is built only for the first address passed over, as one example is all the
            // caller reports. The dereference relies on HostProblem having a value whenever
            // HostFault finds a fault for the same arguments.
            why = HostProblem(address, device.netmask, local)->detail();
        }
        return false;
    }
    if (device.gateway && *device.gateway == address) {
        if (why.empty()) {
            why = FormatIpv4(address) + " is the gateway";
        }
        return false;
    }
    return true;
}

PoolResult AssignFree(const std::vector<FoundDevice>& found, const std::vector<std::size_t>& chosen,
                      const std::set<std::uint32_t>& used, const AddressPool& pool,
                      const std::vector<LocalNetwork>& local, const PoolNetwork& network) {
    // Runs parallel to `chosen`: networks[i] belongs to found[chosen[i]].
    std::vector<DeviceNetwork> networks;
    for (std::size_t device : chosen) {
        networks.push_back(NetworkOf(found[device], network));
        const auto& mask = networks.back().netmask;
        if (mask && !NetmaskProblem(*mask) && !SameNetwork(pool.first, pool.last, Number(*mask))) {
            return PoolCrossesNetwork{NetworkText(AddressFromNumber(pool.first), *mask)};
        }
    }
    std::vector<PooledAddress> assigned;
    std::vector<std::size_t> waiting(chosen.size()); // into `chosen`, in its order
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        waiting[i] = i;
    }
    std::size_t free = 0;
    std::string passedOver;
    for (std::uint64_t n = pool.first; n <= pool.last && !waiting.empty(); ++n) {
        const auto number = static_cast<std::uint32_t>(n);
        // The present addresses of the chosen devices count as used too, so a device is not given
        // the one it already has.
        if (used.contains(number)) {
            continue;
        }
        // The first device still waiting that may take it (its rules may differ from the next's).
        std::optional<std::size_t> taker;
        for (std::size_t w = 0; w < waiting.size() && !taker; ++w) {
            if (Takes(number, networks[waiting[w]], local, passedOver)) {
                taker = w;
            }
        }
        // No waiting device may take this address, so it is left out of `free` as well.
        if (!taker) {
            continue;
        }
        ++free;
        // Two steps of indices: `waiting` points into `chosen`, which points into `found`.
        assigned.push_back({chosen[waiting[*taker]], AddressFromNumber(number)});
        // erase keeps the order of those left, so earlier devices go on getting first refusal.
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(*taker));
    }
    // What was assigned so far is dropped. Three devices and two usable addresses give needed 3
    // and free 2. With no device chosen, nothing waits and the result is an empty list, not an
    // error.
    if (!waiting.empty()) {
        return PoolTooSmall{chosen.size(), free, passedOver};
    }
    return assigned;
}

} // namespace

PoolResult AssignFromPool(const std::vector<FoundDevice>& found, DeviceFamily family,
                          PoolChoice choice, const AddressPool& pool,
                          const std::vector<LocalNetwork>& local, const PoolNetwork& network) {
    std::map<std::uint32_t, int> holders;
    const std::set<std::uint32_t> used = UsedAddresses(found, local, holders);
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const FoundDevice& device = found[i];
        // A device in conflict gets no address, but the one it reports stays in `used`, which was
        // filled from all of `found`.
        if (device.family != family || device.conflict) {
            continue;
        }
        const auto ip = FixedAddress(device);
        // Outside takes in devices with no address as well. For Conflicting, a lone holder counts
        // 1 and is left alone; two devices sharing an address make 2, and one device on the PC's
        // address makes 3.
        const bool wanted =
            choice == PoolChoice::All || (choice == PoolChoice::Unset && !ip) ||
            (choice == PoolChoice::Outside && (!ip || *ip < pool.first || *ip > pool.last)) ||
            (choice == PoolChoice::Conflicting && ip && holders[*ip] > 1);
        if (wanted) {
            chosen.push_back(i);
        }
    }
    // unique drops only neighbours, so the sort must come first. The MAC alone identifies a device
    // here, since all the chosen ones are of one family.
    std::ranges::sort(
        chosen, [&](std::size_t a, std::size_t b) { return found[a].mac() < found[b].mac(); });
    chosen.erase(
        std::unique(chosen.begin(), chosen.end(),
                    [&](std::size_t a, std::size_t b) { return found[a].mac() == found[b].mac(); }),
        chosen.end());
    return AssignFree(found, chosen, used, pool, local, network);
}

// Nothing is filtered or sorted here: the caller's order decides who gets the lowest address, and
// an index given twice would get two. The holder counts are needed only for choosing, so they are
// thrown away.
PoolResult AssignToDevices(const std::vector<FoundDevice>& found,
                           const std::vector<std::size_t>& chosen, const AddressPool& pool,
                           const std::vector<LocalNetwork>& local, const PoolNetwork& network) {
    std::map<std::uint32_t, int> holders;
    return AssignFree(found, chosen, UsedAddresses(found, local, holders), pool, local, network);
}

} // namespace nimbrax::fleet
