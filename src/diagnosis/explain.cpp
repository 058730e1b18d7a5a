/*
 * Explains a find that has already run, using its observation together with the present state of
 * the system. ExplainFind works out which adapters the find used, checks each one, then adds the
 * firewall and reply findings once for the whole find. MostLikelyCause picks a single finding from
 * such a report. Settings are read at the time of the call, so a change made since the find shows
 * up in the explanation.
 */
#include "diagnosis/explain.h"

#include "diagnosis/adapter_checks.h"
#include "diagnosis/firewall_check.h"
#include "platform/network_interfaces.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace nimbrax::diagnosis {
namespace {

// Position is rank: of two findings with equal severity, the check named earlier here wins. A
// check that is absent, such as Answers, can never be chosen as the cause.
constexpr std::array kCauseOrder{Check::Interface,    Check::Link,         Check::Ipv4,
                                 Check::Broadcast,    Check::Carrier,      Check::Ports,
                                 Check::Send,         Check::Firewall,     Check::ReversePathFilter,
                                 Check::ReceiveQueue, Check::ReceiveErrors};

std::vector<std::string> Names(const std::vector<AdapterState>& adapters) {
    std::vector<std::string> names;
    for (const AdapterState& adapter : adapters) {
        names.push_back(adapter.name);
    }
    return names;
}

// The adapters the find used. The every-address adapter hears those that can carry a reply;
// when none can, those with an address, or else every adapter, are shown to say why.
std::vector<AdapterState> AdaptersOf(const std::string& adapterText,
                                     const std::vector<platform::Adapter>& interfaces) {
    if (adapterText != "0.0.0.0") {
        return {FindAdapter(interfaces, adapterText)};
    }
    const std::vector<AdapterState> all = NetworkAdapters(interfaces);
    // The tests run from strict to lenient, and the first that matches any adapter decides. The
    // unary plus turns each lambda into a plain function pointer, giving both the one type that
    // the list needs.
    for (const auto usable :
         {+[](const AdapterState& a) { return CanFind(a) && a.carrier && a.broadcast; },
          +[](const AdapterState& a) {
              return a.HasIpv4();
          }}) {
        std::vector<AdapterState> used;
        std::copy_if(all.begin(), all.end(), std::back_inserter(used), usable);
        if (!used.empty()) {
            return used;
        }
    }
    return all;
}

} // namespace

Report ExplainFind(const std::string& adapterText, FindObservation find) {
    const auto interfaces = platform::QueryAdapters().value_or(std::vector<platform::Adapter>{});
    const std::vector<AdapterState> adapters = AdaptersOf(adapterText, interfaces);
    const std::vector<std::string> known = Names(NetworkAdapters(interfaces));
    const auto rise = find.Rise();
    const auto defaultRoutes = ReadDefaultRouteInterfaces();
    Report report;
    for (const AdapterState& adapter : adapters) {
        const auto checks = CheckInterface(adapter, known);
        report.findings.insert(report.findings.end(), checks.begin(), checks.end());
        if (adapter.exists) {
            report.findings.push_back(CheckReversePathFilter(
                adapter.name, {ReadReversePathFilter(adapter.name), defaultRoutes,
                               rise ? std::optional(rise->reversePathFilter) : std::nullopt}));
        }
    }
    // With several adapters no single name fits, so the find's findings carry an empty one.
    find.adapter = adapters.size() == 1 ? adapters.front().name : "";
    std::vector<protocol::DeviceFamily> families;
    for (const FamilyFind& family : find.families) {
        families.push_back(family.family);
    }
    const auto firewall = CheckFirewall(ReadFirewall(), find.adapter, families);
    report.findings.insert(report.findings.end(), firewall.begin(), firewall.end());
    const auto found = CheckFind(find, ReadReceiveQueueLimits());
    report.findings.insert(report.findings.end(), found.begin(), found.end());
    return report;
}

// Severity is the outer loop, so a ReceiveQueue problem is chosen over a ReversePathFilter warning
// although it ranks later. The pointer refers into the report, which must stay alive and unchanged
// while it is used.
const Finding* MostLikelyCause(const Report& report) {
    for (Severity severity : {Severity::Problem, Severity::Warning}) {
        for (Check check : kCauseOrder) {
            for (const Finding& finding : report.findings) {
                if (finding.severity == severity && finding.check == check) {
                    return &finding;
                }
            }
        }
    }
    return nullptr;
}

} // namespace nimbrax::diagnosis
