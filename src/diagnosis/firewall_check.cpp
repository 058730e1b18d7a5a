/*
 * Turns the firewall's state into findings about whether device replies can reach the family
 * ports. ReadFirewall gathers the ruleset and the front ends in use; CheckFirewall then asks
 * BlockingRules about one reply packet per family and passes the result to ForFamily, which grades
 * it and attaches commands. A ruleset that was not read or not understood ends in Unreadable
 * instead, with a single finding for all families. Both paths draw their fixes from ManagerFixes,
 * and both quote the first fix in the Korean summary, so the order of the fixes is visible to the
 * user.
 */
#include "diagnosis/firewall_check.h"

#include "diagnosis/firewall_rules.h"
#include "diagnosis/shell_words.h"

#include <algorithm>

namespace nimbrax::diagnosis {
namespace {

using protocol::DeviceFamily;
using protocol::Traits;

std::string Port(DeviceFamily family) {
    return std::to_string(Traits(family).port);
}

// Puts the separator before every port but the first: with ports 7000 and 7001 and "," the result
// is "7000,7001", and with one port no separator appears.
std::string PortList(const std::vector<DeviceFamily>& families, const char* separator) {
    std::string text;
    for (DeviceFamily family : families) {
        text += (text.empty() ? "" : separator) + Port(family);
    }
    return text;
}

// Fixes through the front end that owns the ruleset: a rule added by hand would be lost at
// its next reload. The packaged service and profile cover every family port.
std::vector<Fix> ManagerFixes(const FirewallManagers& managers,
                              const std::vector<DeviceFamily>& families) {
    std::vector<Fix> fixes;
    // The two front ends are tested independently, so a PC with both gets both sets of commands,
    // firewalld's first. With neither, the list stays empty, which RuleFixes takes as its cue to
    // offer a plain nft rule.
    if (managers.firewalld) {
        std::string now = "sudo firewall-cmd";
        for (DeviceFamily family : families) {
            now += " --add-port=" + Port(family) + "/udp";
        }
        // Without --permanent firewall-cmd changes only the running configuration, and with it
        // only the stored one. The pair therefore covers both: the first command opens the ports
        // now, the second keeps them open after a reload.
        fixes.push_back({now, false});
        fixes.push_back({"sudo firewall-cmd --permanent --add-service=nimbrax-detector", true});
    }
    if (managers.ufw) {
        // ufw takes the short form "7000/udp" for one port; a comma-separated list such as
        // "7000,7001" needs the long form that names the protocol.
        fixes.push_back({families.size() == 1
                             ? "sudo ufw allow " + Port(families.front()) + "/udp"
                             : "sudo ufw allow proto udp to any port " + PortList(families, ","),
                         true});
        fixes.push_back({"sudo ufw allow nimbrax-detector", true});
    }
    return fixes;
}

// A name nft reads as it stands, which a shell leaves alone too.
bool IsIdentifier(const std::string& name) {
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    // The emptiness test comes first because front() on an empty string is undefined. "filter" and
    // "my-table" pass; "1st" fails on its first character and "a b" on the space, and RuleFixes
    // then offers no nft command.
    return !name.empty() && (letter(name.front()) || name.front() == '_') &&
           std::all_of(name.begin(), name.end(), [&](char c) {
               return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-';
           });
}

std::vector<Fix> RuleFixes(const FirewallManagers& managers, DeviceFamily family,
                           const BlockingRule& blocking) {
    // A front end's own commands take precedence, and the nft rule is a last resort. It names the
    // base chain rather than the chain the blocking rule stands in, since that may be reached only
    // by a jump, after other rules. The rule lives in the kernel's ruleset alone, hence not
    // permanent.
    std::vector<Fix> fixes = ManagerFixes(managers, {family});
    if (fixes.empty() && IsIdentifier(blocking.family) && IsIdentifier(blocking.table) &&
        IsIdentifier(blocking.baseChain)) {
        // At the head of the input chain, before whatever drops the reply.
        fixes.push_back({"sudo nft insert rule " + blocking.family + " " + blocking.table + " " +
                             blocking.baseChain + " udp dport " + Port(family) + " accept",
                         false});
    }
    return fixes;
}

std::string Where(const BlockingRule& rule) {
    return "table " + rule.family + " " + rule.table + ", chain " + rule.chain;
}

std::string ManagersText(const FirewallManagers& managers) {
    if (managers.firewalld && managers.ufw) {
        return "firewalld runs and ufw is enabled";
    }
    if (managers.firewalld) {
        return "firewalld runs";
    }
    return managers.ufw ? "ufw is enabled" : "no firewalld or ufw runs";
}

// Grades one family by its blocking rules: one certain rule makes a Problem, only possible ones a
// Warning, none an Ok. All rules go into the evidence, whichever one the summary names.
Finding ForFamily(const std::vector<BlockingRule>& rules, const FirewallManagers& managers,
                  const std::string& adapter, DeviceFamily family) {
    Finding finding;
    finding.check = Check::Firewall;
    finding.adapter = adapter;
    finding.family = family;
    const std::string port = "UDP " + Port(family) + " (" + std::string(Traits(family).key) + ")";
    // The first certain rule supplies the summary and the fix, even when possible ones stand
    // before it in the list.
    const auto certain = std::find_if(rules.begin(), rules.end(), [](const BlockingRule& r) {
        return r.certainty == Certainty::Certain;
    });
    for (const BlockingRule& rule : rules) {
        finding.evidence.push_back(
            std::string(rule.certainty == Certainty::Certain ? "drops: " : "may drop: ") +
            Where(rule) + ": " + rule.text);
    }
    if (certain != rules.end()) {
        finding.severity = Severity::Problem;
        finding.summary = "the firewall drops replies to " + port + ": " +
                          (certain->policy ? "the policy of " : "a rule in ") + Where(*certain) +
                          ": " + certain->text;
        finding.fixes = RuleFixes(managers, family, *certain);
        finding.summaryKo = "방화벽이 UDP " + Port(family) + " 포트로 오는 장치 응답을 막습니다";
    } else if (!rules.empty()) {
        finding.severity = Severity::Warning;
        finding.summary = "an nftables input rule may drop replies to " + port;
        // With no certain rule, the first possible one names the table and base chain for the fix;
        // the list is known not to be empty here.
        finding.fixes = RuleFixes(managers, family, rules.front());
        finding.summaryKo = "방화벽 규칙이 UDP " + Port(family) +
                            " 포트로 오는 장치 응답을 막을 수 "
                            "있습니다";
    } else {
        finding.severity = Severity::Ok;
        finding.summary = "no nftables input rule drops replies to " + port;
        finding.summaryKo = "방화벽이 UDP " + Port(family) + " 포트를 막지 않습니다";
        // Leaves before the front ends are added to the evidence, as there is nothing to fix.
        return finding;
    }
    finding.evidence.push_back(ManagersText(managers));
    // Fixes can be empty even for a Problem: no front end was found and a table or chain name is
    // not a plain identifier.
    if (!finding.fixes.empty()) {
        finding.summaryKo += " — 해결: " + finding.fixes.front().command;
    }
    return finding;
}

Finding Unreadable(const RulesetUnreadable& unreadable, const FirewallManagers& managers,
                   const std::string& adapter, const std::vector<DeviceFamily>& families) {
    Finding finding;
    finding.check = Check::Firewall;
    finding.adapter = adapter;
    // The finding speaks for all families at once, so it carries a family only when exactly one
    // was asked for.
    if (families.size() == 1) {
        finding.family = families.front();
    }
    const bool managed = managers.firewalld || managers.ufw;
    // Not being able to read the rules is no warning by itself; it becomes one when a front end is
    // active, as that may well be blocking the ports.
    finding.severity = managed ? Severity::Warning : Severity::Ok;
    finding.summary =
        "the firewall could not be read: " + unreadable.reason + "; " + ManagersText(managers);
    finding.summaryKo = "방화벽 규칙을 읽을 수 없습니다(관리자 권한 필요)";
    finding.evidence.push_back("nftables ruleset: " + unreadable.reason);
    finding.fixes = ManagerFixes(managers, families);
    // Fixes exist here only if a front end was found, so when it is not firewalld it must be ufw.
    if (!finding.fixes.empty()) {
        finding.summaryKo += std::string(managers.firewalld ? " — firewalld" : " — ufw") +
                             "가 UDP " + PortList(families, ", ") +
                             " 포트를 막을 수 있습니다. "
                             "해결: " +
                             finding.fixes.front().command;
    }
    return finding;
}

} // namespace

// The braces fill FirewallView in field order: ruleset, then managers.
FirewallView ReadFirewall() {
    return {ListRuleset(), DetectFirewallManagers()};
}

std::vector<Finding> CheckFirewall(const FirewallView& view, const std::string& adapter,
                                   const std::vector<DeviceFamily>& families) {
    if (const auto* unreadable = std::get_if<RulesetUnreadable>(&view.ruleset)) {
        return {Unreadable(*unreadable, view.managers, adapter, families)};
    }
    const auto& listing = std::get<RulesetListing>(view.ruleset);
    std::vector<Finding> findings;
    for (DeviceFamily family : families) {
        ReplyPacket packet{Traits(family).port, std::nullopt};
        // An empty adapter name means every adapter, so the packet's interface is left unset
        // rather than set to an empty name.
        if (!adapter.empty()) {
            packet.inInterface = adapter;
        }
        const auto rules = BlockingRules(listing, packet);
        // Whether the listing parses does not depend on the family, so a failure shows on the
        // first pass and this return discards no findings.
        if (!rules) {
            return {Unreadable({"the JSON listing could not be understood"}, view.managers, adapter,
                               families)};
        }
        findings.push_back(ForFamily(*rules, view.managers, adapter, family));
    }
    return findings;
}

} // namespace nimbrax::diagnosis
