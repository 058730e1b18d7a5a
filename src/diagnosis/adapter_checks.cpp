/*
 * Judges one adapter from state gathered elsewhere and words the result as findings in English and
 * Korean, with evidence and shell commands as fixes. CheckInterface walks from the adapter's
 * existence to its broadcast ability, while CheckReversePathFilter weighs the kernel's rp_filter
 * settings against the default routes and the drops counted during a find. Neither reads the
 * system nor changes it, so the answer depends on the arguments alone. Adapter names pass through
 * ShellWord wherever they enter a command, since users are meant to paste those commands into a
 * shell.
 */
#include "diagnosis/adapter_checks.h"

#include "diagnosis/shell_words.h"
#include "diagnosis/system_files.h"
#include "protocol/address_rules.h"
#include "protocol/display_format.h"

#include <algorithm>

namespace nimbrax::diagnosis {
namespace {

// Evidence and fixes start empty; callers add them where there is something to show.
Finding Make(Check check, Severity severity, const std::string& adapter, std::string summary,
             std::string summaryKo) {
    Finding finding;
    finding.check = check;
    finding.severity = severity;
    finding.adapter = adapter;
    finding.summary = std::move(summary);
    finding.summaryKo = std::move(summaryKo);
    return finding;
}

// An empty list becomes "none", so an evidence line never ends in a bare colon.
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : ", ") + word;
    }
    return text.empty() ? "none" : text;
}

std::string RpKey(const std::string& name) {
    return "net.ipv4.conf." + name + ".rp_filter";
}

// 1 gives "1, strict" and 2 gives "2, loose"; other values stay a bare number.
std::string RpMode(int value) {
    return std::to_string(value) + (value == 1 ? ", strict" : value == 2 ? ", loose" : "");
}

// Off where it is on: the kernel applies the larger of `all` and the interface's value.
std::vector<Fix> ReversePathFixes(const std::string& adapter, const ReversePathFilter& values) {
    // Only keys above 0 are listed. With all = 1 and the interface at 0, just the "all" key is
    // changed, because lowering the interface's own value would leave 1 in force. With both above
    // 0, both must go to 0.
    std::vector<std::string> keys;
    if (values.all > 0) {
        keys.push_back(RpKey("all"));
    }
    if (values.interface > 0) {
        keys.push_back(RpKey(SysctlInterfaceKey(adapter)));
    }
    std::string now = "sudo sysctl -w";
    std::string lines;
    for (const std::string& key : keys) {
        now += " " + ShellWord(key + "=0");
        lines += " " + ShellWord(key + " = 0");
    }
    // The first command changes the running kernel and the second writes a file that is read at
    // boot, so each does what the other does not. The order matters: CheckReversePathFilter quotes
    // the first one in its Korean summary. printf repeats its format for each argument, which puts
    // every setting on its own line.
    return {
        {now, false},
        {"printf '%s\\n'" + lines + " | sudo tee /etc/sysctl.d/90-nimbrax-detector.conf", true}};
}

} // namespace

// Carrier and broadcast ability are not required here; CheckInterface reports them separately, and
// a caller that needs them must test them itself.
bool CanFind(const AdapterState& adapter) {
    return adapter.exists && adapter.up && adapter.HasIpv4();
}

// Only a missing adapter ends the checks early, since nothing else can be said about it. Link,
// address and broadcast are otherwise judged independently, so one adapter can collect several
// problems. An adapter that is down and has no address, but can broadcast, yields three findings:
// Interface Ok, Link Problem and Ipv4 Problem.
std::vector<Finding> CheckInterface(const AdapterState& adapter,
                                    const std::vector<std::string>& interfaceNames) {
    const std::string& name = adapter.name;
    std::vector<Finding> findings;
    if (!adapter.exists) {
        Finding missing =
            Make(Check::Interface, Severity::Problem, name, "there is no adapter " + name,
                 name + " 어댑터가 없습니다 — 어댑터 목록에서 다시 고르세요");
        missing.evidence.push_back("adapters: " + Joined(interfaceNames));
        missing.fixes.push_back({"nimbrax-cli adapters", false});
        findings.push_back(std::move(missing));
        return findings;
    }
    findings.push_back(Make(Check::Interface, Severity::Ok, name, "adapter " + name + " exists",
                            name + " 어댑터가 있습니다"));
    if (!adapter.up) {
        Finding down = Make(Check::Link, Severity::Problem, name, name + " is down",
                            name + " 어댑터가 꺼져 있습니다 — 해결: sudo ip link set " +
                                ShellWord(name) + " up");
        down.evidence.push_back("interface flags: not UP");
        down.fixes.push_back({"sudo ip link set " + ShellWord(name) + " up", false});
        findings.push_back(std::move(down));
    } else {
        findings.push_back(Make(Check::Link, Severity::Ok, name, name + " is up",
                                name + " 어댑터가 켜져 있습니다"));
        // Asked only of an adapter that is up; for one that is down, the Link problem already
        // stands and a missing carrier would send the user to the cable first.
        if (!adapter.carrier) {
            Finding noCarrier = Make(Check::Carrier, Severity::Problem, name,
                                     name + " has no carrier: no cable, or the other end is off",
                                     name + " 어댑터에 연결 신호가 없습니다 — 케이블과 스위치(상대 "
                                            "장비) 전원을 확인하세요");
            noCarrier.evidence.push_back("interface flags: not LOWER_UP");
            findings.push_back(std::move(noCarrier));
        } else {
            findings.push_back(Make(Check::Carrier, Severity::Ok, name, name + " has carrier",
                                    name + " 어댑터에 연결 신호가 있습니다"));
        }
    }
    if (!adapter.HasIpv4()) {
        Finding noAddress =
            Make(Check::Ipv4, Severity::Problem, name, name + " has no IPv4 address",
                 name +
                     " 어댑터에 IPv4 주소가 없습니다 — 주소를 설정하세요: sudo ip addr add "
                     "<주소>/<접두사> dev " +
                     ShellWord(name));
        noAddress.evidence.push_back("no IPv4 address on " + name);
        // The address and prefix stay placeholders because the right ones depend on the user's
        // network, so this command cannot be run as it stands.
        noAddress.fixes.push_back(
            {"sudo ip addr add <address>/<prefix> dev " + ShellWord(name), false});
        findings.push_back(std::move(noAddress));
    } else {
        findings.push_back(Make(Check::Ipv4, Severity::Ok, name,
                                name + " has IPv4 " + AddressWithPrefix(adapter),
                                name + " 어댑터의 IPv4 주소: " + AddressWithPrefix(adapter)));
    }
    if (!adapter.broadcast) {
        Finding noBroadcast = Make(
            Check::Broadcast, Severity::Problem, name,
            name + " cannot broadcast (a point-to-point link)",
            name +
                " 어댑터는 브로드캐스트를 보낼 수 없습니다 — 장치가 연결된 다른 어댑터를 고르세요");
        noBroadcast.evidence.push_back("interface flags: not BROADCAST");
        findings.push_back(std::move(noBroadcast));
    } else if (adapter.HasIpv4()) {
        const std::string broadcast =
            protocol::FormatIpv4(protocol::BroadcastOf(adapter.address, adapter.netmask));
        findings.push_back(Make(Check::Broadcast, Severity::Ok, name,
                                name + " broadcasts to 255.255.255.255 and " + broadcast,
                                name + " 어댑터는 브로드캐스트를 보낼 수 있습니다"));
    }
    return findings;
}

// Drops measured during a find give a Problem, settings that would drop foreign replies give a
// Warning, and anything else is Ok. Unreadable settings give a Warning without fixes, because it
// is unknown which key would have to change.
Finding CheckReversePathFilter(const std::string& adapter, const ReversePathInputs& inputs) {
    if (!inputs.values) {
        return Make(Check::ReversePathFilter, Severity::Warning, adapter,
                    "the reverse-path filter (rp_filter) of " + adapter + " could not be read",
                    adapter + " 어댑터의 역경로 필터(rp_filter) 설정을 읽을 수 없습니다");
    }
    const ReversePathFilter& values = *inputs.values;
    const int effective = values.Effective();
    // A missing count is treated as 0, so without a measurement the verdict rests on the settings
    // and routes alone.
    const std::uint64_t dropped = inputs.droppedInFind.value_or(0);
    const auto& routes = inputs.defaultRoutesVia;
    // Under strict mode the route must lead through this very adapter: with eth0 examined and the
    // only default route via wlan0, mode 1 gives a Warning, while mode 2 passes.
    const bool routeHere = std::find(routes.begin(), routes.end(), adapter) != routes.end();
    // Strict mode lets a reply in when the route back leads through the same adapter; loose
    // mode when any route leads back. A default route is such a route for every address.
    const bool foreignPass =
        effective == 0 || (effective == 1 && routeHere) || (effective == 2 && !routes.empty());
    const std::string setting = "rp_filter=" + std::to_string(effective);
    const std::string valuesLine = RpKey("all") + " = " + RpMode(values.all) + "; " +
                                   RpKey(SysctlInterfaceKey(adapter)) + " = " +
                                   RpMode(values.interface) + "; the larger applies";

    Finding finding;
    // Counted drops outrank the prediction from the routes, so they are a Problem even where
    // foreignPass is true.
    if (effective > 0 && dropped > 0) {
        finding = Make(Check::ReversePathFilter, Severity::Problem, adapter,
                       "reverse-path filtering (" + setting + ") dropped " +
                           std::to_string(dropped) + " repl" + (dropped == 1 ? "y" : "ies") +
                           " of devices whose address lies outside " + adapter + "'s networks",
                       "역경로 필터(" + setting + ")가 장치 응답 " + std::to_string(dropped) +
                           "개를 버렸습니다 — 해결: ");
        finding.evidence.push_back("kernel counter TcpExt IPReversePathFilter +" +
                                   std::to_string(dropped) + " during the find");
    } else if (!foreignPass) {
        // The filter is on in this branch, so a value of 2 means that there is no default route at
        // all.
        const std::string how =
            effective == 1 ? "strict" : "loose, and no default route leads back";
        finding = Make(Check::ReversePathFilter, Severity::Warning, adapter,
                       "reverse-path filtering is " + how + " on " + adapter + " (" + setting +
                           "): replies of devices whose address lies outside " + adapter +
                           "'s networks are dropped",
                       adapter + " 어댑터의 역경로 필터(" + setting +
                           ")가 다른 네트워크 주소를 가진 장치의 응답을 버립니다 — 해결: ");
    } else {
        Finding ok =
            Make(Check::ReversePathFilter, Severity::Ok, adapter,
                 "reverse-path filtering lets replies from any address in on " + adapter + " (" +
                     setting + ")",
                 adapter + " 어댑터의 역경로 필터(" + setting + ")는 장치 응답을 막지 않습니다");
        // Returns here because the lines below attach fixes, and there is nothing to fix.
        ok.evidence.push_back(valuesLine);
        return ok;
    }
    finding.evidence.push_back(valuesLine);
    finding.evidence.push_back("default routes via: " + Joined(routes));
    finding.fixes = ReversePathFixes(adapter, values);
    // Both Korean summaries that reach this point end in the label for "fix", which this command
    // completes. ReversePathFixes always returns two entries, so front() is valid.
    finding.summaryKo += finding.fixes.front().command;
    return finding;
}

} // namespace nimbrax::diagnosis
