/*
 * Examines the requested adapters one after another and gathers all findings in one report.
 * RunDoctor reads the settings shared by all adapters once, then for each adapter runs the
 * interface checks, a find of its own if one is possible, and the filter, firewall and reply
 * checks. ProbeFind supplies the observation, whose counter rise feeds both the reverse-path check
 * and CheckFind.
 */
#include "diagnosis/doctor.h"

#include "diagnosis/adapter_checks.h"
#include "diagnosis/find_checks.h"
#include "diagnosis/firewall_check.h"
#include "discovery/discovery_engine.h"
#include "protocol/display_format.h"

#include <algorithm>
#include <array>
#include <thread>

namespace nimbrax::diagnosis {
namespace {

std::vector<std::string> Names(const std::vector<AdapterState>& adapters) {
    std::vector<std::string> names;
    for (const AdapterState& adapter : adapters) {
        names.push_back(adapter.name);
    }
    return names;
}

void Append(Report& report, const std::vector<Finding>& findings) {
    report.findings.insert(report.findings.end(), findings.begin(), findings.end());
}

// Every family's find at once on a fresh engine, so one wait serves them all and the kernel
// counters around it tell what happened to their replies.
FindObservation ProbeFind(const AdapterState& adapter, const DoctorRequest& request) {
    FindObservation find;
    find.adapter = adapter.name;
    // The callback is empty because the tables are read once, after the wait. The engine is local,
    // so it is gone before the next adapter is probed.
    discovery::DiscoveryEngine engine([](protocol::DeviceFamily, int) {});
    // Startup returns a value on failure. Nothing is bound then, and the families go into the
    // observation as unbound instead of ending the run.
    const bool opened = !engine.Startup().has_value();
    if (opened) {
        engine.BindFamilySockets(protocol::FormatIpv4(adapter.address));
    }
    // Read after binding and just before the first send, so that the difference covers little
    // besides the find itself.
    find.before = ReadKernelCounters();
    std::array<bool, 4> sent{};
    for (protocol::DeviceFamily family : request.families) {
        if (engine.IsBound(family)) {
            sent[protocol::FamilyIndex(family)] = static_cast<bool>(engine.StartFind(family));
        }
    }
    std::this_thread::sleep_for(request.wait);
    find.after = ReadKernelCounters();
    for (protocol::DeviceFamily family : request.families) {
        FamilyFind result;
        result.family = family;
        result.bound = engine.IsBound(family);
        // A family that was never bound does not count as a failed send; the missing port is the
        // cause to report.
        result.sendFailed = result.bound && !sent[protocol::FamilyIndex(family)];
        result.devices = engine.Table(family).count();
        if (result.bound) {
            result.lostReplies = engine.LostReplies(family);
        }
        find.families.push_back(result);
    }
    return find;
}

} // namespace

std::vector<AdapterState> DoctorAdapters(const std::vector<platform::Adapter>& interfaces,
                                         const std::optional<std::string>& named, bool all) {
    if (named) {
        return {FindAdapter(interfaces, *named)};
    }
    std::vector<AdapterState> adapters = NetworkAdapters(interfaces);
    if (all) {
        return adapters;
    }
    // With one addressed adapter among several, only that one is examined. With none or two, the
    // full list is returned, including those without an address.
    std::vector<AdapterState> addressed;
    std::copy_if(adapters.begin(), adapters.end(), std::back_inserter(addressed),
                 [](const AdapterState& a) { return a.HasIpv4(); });
    return addressed.size() == 1 ? addressed : adapters;
}

Report RunDoctor(const DoctorRequest& request) {
    // A failed query is treated as an empty list, so the requested adapters are still checked but
    // no names can be offered in place of a missing one.
    const auto interfaces = platform::QueryAdapters().value_or(std::vector<platform::Adapter>{});
    const std::vector<std::string> known = Names(NetworkAdapters(interfaces));
    const auto defaultRoutes = ReadDefaultRouteInterfaces();
    const FirewallView firewall = ReadFirewall();
    const ReceiveQueueLimits limits = ReadReceiveQueueLimits();
    Report report;
    for (const AdapterState& adapter : request.adapters) {
        Append(report, CheckInterface(adapter, known));
        if (!adapter.exists) {
            continue;
        }
        std::optional<FindObservation> find;
        if (CanFind(adapter)) {
            find = ProbeFind(adapter, request);
        }
        // Stays empty without a find or without both counter readings, which tells the filter
        // check that nothing was measured.
        const auto rise = find ? find->Rise() : std::nullopt;
        report.findings.push_back(CheckReversePathFilter(
            adapter.name, {ReadReversePathFilter(adapter.name), defaultRoutes,
                           rise ? std::optional(rise->reversePathFilter) : std::nullopt}));
        Append(report, CheckFirewall(firewall, adapter.name, request.families));
        if (find) {
            Append(report, CheckFind(*find, limits));
        }
    }
    return report;
}

} // namespace nimbrax::diagnosis
