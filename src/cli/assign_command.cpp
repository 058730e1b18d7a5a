/*
 * Finds the devices on the network, has addresses from a pool shared out among those of one
 * family, and writes the result as a JSON plan; the settings themselves are not sent here. The
 * options are parsed before the network is opened, so a mistyped one costs no search. The find
 * must go out without a failure before AssignFromPool runs, and each address it hands out becomes
 * one plan entry. The plan goes to out, or to a file when one is named.
 */
#include "cli/exit_codes.h"
#include "cli/fleet_commands.h"
#include "cli/open_network.h"
#include "cli/report_output.h"
#include "fleet/address_pool.h"
#include "fleet/atomic_file.h"
#include "protocol/address_rules.h"
#include "protocol/display_format.h"

#include <nlohmann/json.hpp>

namespace nimbrax::cli {

int RunAssign(const CommandContext& context, const AssignOptions& options) {
    auto pool = fleet::ParseAddressPool(options.pool);
    if (const auto* error = std::get_if<fleet::Cause>(&pool)) {
        context.err << "error: --pool: " << error->why << "\n";
        return kExitUsage;
    }
    const auto choice = fleet::PoolChoiceFromKey(options.only);
    if (!choice) {
        context.err << "error: --only: '" << options.only
                    << "' is not one of conflicting, outside, unset or all\n";
        return kExitUsage;
    }
    std::optional<protocol::Ipv4Address> netmask, gateway;
    // Both options get the same check: each tuple points to the given text and to the place for
    // the parsed address, and holds the name for the error. An option that was not given leaves
    // its address empty.
    for (auto [given, parsed, name] : {std::tuple{&options.netmask, &netmask, "--netmask"},
                                       std::tuple{&options.gateway, &gateway, "--gateway"}}) {
        if (*given) {
            *parsed = protocol::ParseIpv4(**given);
            if (!*parsed) {
                context.err << "error: " << name << ": '" << **given
                            << "' is not a dotted IPv4 address\n";
                return kExitUsage;
            }
        }
    }
    // Text that reads as an address may still not do as a netmask. That is a refusal with its own
    // exit code, apart from the usage error for text that cannot be parsed.
    if (netmask) {
        if (const auto problem = protocol::NetmaskProblem(*netmask)) {
            context.err << "error: --netmask: " << problem->detail() << "; nothing was written\n";
            return kExitRefused;
        }
    }
    auto network = OpenFleetNetwork(context, true);
    if (const int* code = std::get_if<int>(&network)) {
        return *code;
    }
    fleet::SearchNetwork& search = std::get<fleet::SearchNetwork>(network);
    const fleet::FleetFind find = search.Find(context.wait);
    for (const std::string& failure : find.sendFailures) {
        context.err << "error: the find could not be sent from " << failure << "\n";
    }
    // All failed sends are listed before the command stops. A find that did not go out everywhere
    // may have missed devices, and a plan made from it would take no account of them.
    if (!find.sendFailures.empty()) {
        context.err << "nothing was written\n";
        return kExitFailure;
    }
    for (const FoundDevice& device : find.devices) {
        if (device.conflict && device.family == options.family) {
            context.err << "warning: more than one host answers for "
                        << protocol::FormatMacUpper(device.mac())
                        << "; it is left out of the plan\n";
        }
    }
    auto assigned = fleet::AssignFromPool(find.devices, options.family, *choice,
                                          std::get<fleet::AddressPool>(pool),
                                          search.LocalNetworks(), {netmask, gateway});
    if (const auto* shortage = std::get_if<fleet::PoolTooSmall>(&assigned)) {
        context.err << "error: the pool " << options.pool << " has " << shortage->free
                    << " free addresses for " << shortage->needed << " devices"
                    << (shortage->passedOver.empty() ? "" : " (" + shortage->passedOver + ")")
                    << "; nothing was written\n";
        return kExitRefused;
    }
    if (const auto* crossing = std::get_if<fleet::PoolCrossesNetwork>(&assigned)) {
        context.err << "error: the pool " << options.pool << " crosses the edge of the network "
                    << crossing->network << "; nothing was written\n";
        return kExitRefused;
    }
    nlohmann::ordered_json plan = nlohmann::ordered_json::array();
    for (const fleet::PooledAddress& address :
         std::get<std::vector<fleet::PooledAddress>>(assigned)) {
        // address.device is an index into find.devices, so that list must not be filtered or
        // reordered between AssignFromPool and this loop.
        const FoundDevice& device = find.devices[address.device];
        nlohmann::ordered_json entry;
        entry["family"] = protocol::Traits(device.family).key;
        entry["mac"] = protocol::FormatMacUpper(device.mac());
        entry["ip"] = protocol::FormatIpv4(address.ip);
        // The key is left out when no netmask was given, so the plan asks for no change to it; the
        // gateway is handled alike.
        if (netmask) {
            entry["netmask"] = protocol::FormatIpv4(*netmask);
        }
        if (gateway) {
            entry["gateway"] = protocol::FormatIpv4(*gateway);
        }
        // A device that took its address by DHCP would not use the one given.
        entry["dhcp"] = 0;
        plan.push_back(std::move(entry));
    }
    const std::string text = plan.dump(2) + "\n";
    if (!options.output) {
        context.out << text;
    } else if (const auto error = fleet::WriteFileAtomically(*options.output, text)) {
        context.err << "error: " << *error << "\n";
        return kExitFailure;
    } else {
        context.out << plan.size() << (plan.size() == 1 ? " device" : " devices")
                    << " given an address in " << *options.output << "\n";
    }
    // An empty plan is still written, as [], and counts as success. The note goes to err so that
    // it does not mix with a plan on out.
    if (plan.empty()) {
        context.err << "no " << protocol::Traits(options.family).key
                    << " device needs an address from the pool\n";
    }
    return kExitOk;
}

} // namespace nimbrax::cli
