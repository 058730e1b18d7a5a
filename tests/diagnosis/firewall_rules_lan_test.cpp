// Real rulesets loaded into the test bed's tool namespace, read back through libnftables and
// held against a UDP 4714 reply arriving on nxa1.
#include "diagnosis/doctor_lan_fixture.h"
#include "diagnosis/firewall_rules.h"
#include "diagnosis/nft_ruleset.h"

#include <gtest/gtest.h>

namespace nimbrax::testing {
namespace {

using diagnosis::BlockingRule;
using diagnosis::Certainty;

// "certain input: udp dport 4714 drop", or "possible ... policy: type filter ..." for a policy.
std::string Describe(const BlockingRule& rule) {
    return std::string(rule.certainty == Certainty::Certain ? "certain " : "possible ") +
           rule.chain + (rule.policy ? " policy: " : ": ") + rule.text;
}

// Each case goes through the whole path: load the rules, list them from the kernel, and work out
// which of them stop the reply. A blocker is "certain" when everything it depends on is known, and
// "possible" when it hangs on the sender's address or on a rate limit.
TEST(FirewallRulesLanTest, FindsWhatDropsAReplyToTheFamilyPort) {
    // This test uses no fixture class, so it asks for the bed itself before loading rules:
    // LoadNftRuleset acts on whatever namespace the calling thread is in.
    Bed();
    // Written exactly as nft prints it, with "priority filter" for 0, because the expected policy
    // texts repeat this string. The hook line further down is never expected back and may say 0.
    const std::string drop = "type filter hook input priority filter; policy drop;";
    // One input chain of table inet filter holding these lines.
    auto input = [](const std::string& lines) {
        return "table inet filter {\nchain input {\n" + lines + "\n}\n}\n";
    };
    // Names no policy, so the chain accepts by default and only a rule in it can stop the reply.
    const std::string hook = "type filter hook input priority 0;\n";
    // The reply counts as a new connection: "established,related" does not let it in and "invalid"
    // does not drop it. In the zones case nxa1 goes from zones to public by goto, where neither
    // TCP 22 nor ICMP matches. The end of public returns behind "jump zones", not into zones, so
    // the closing reject is what stops it. Under a drop policy, "nx*" matches nxa1 and lets the
    // reply in, while "eth0" does not.
    const struct {
        const char* name;
        std::string rules;
        std::vector<std::string> expected;
    } cases[] = {
        {"a rule for the port",
         input(hook + "udp dport 4714 drop"),
         {"certain input: udp dport 4714 drop"}},
        {"the port among others, rejected",
         input(hook + "udp dport { 2057, 4714 } reject"),
         {"certain input: udp dport { 2057, 4714 } reject"}},
        {"every UDP datagram, in an ip table",
         "table ip t {\nchain c {\n" + hook + "meta l4proto udp drop\n}\n}\n",
         {"certain c: meta l4proto udp drop"}},
        {"another port, TCP, IPv6 only",
         input(hook + "udp dport 4715 drop\ntcp dport 4714 drop") +
             "table ip6 v6 {\nchain input {\n" + drop + "\n}\n}\n",
         {}},
        {"a drop policy with only established traffic let in",
         input(drop + "\nct state established,related accept\niifname \"lo\" accept"),
         {"certain input policy: " + drop}},
        {"a drop policy with the port let in", input(drop + "\nudp dport 4714 accept"), {}},
        {"a drop policy with the adapter let in by pattern",
         input(drop + "\niifname \"nx*\" accept"),
         {}},
        {"a drop policy with another adapter let in",
         input(drop + "\niifname \"eth0\" accept"),
         {"certain input policy: " + drop}},
        {"a drop that depends on the unknown source",
         input(hook + "ip saddr 10.0.0.0/8 udp dport 4714 drop"),
         {"possible input: ip saddr 10.0.0.0/8 udp dport 4714 drop"}},
        {"a drop in a chain jumped to, through a named set",
         "table inet filter {\nset ports {\ntype inet_service\nelements = { 4714, 4734 }\n}\n"
         "chain input {\n" +
             hook +
             "jump checks\n}\n"
             "chain checks {\nudp dport @ports drop\n}\n}\n",
         {"certain checks: udp dport @ports drop"}},
        {"a verdict map",
         input(hook + "udp dport vmap { 2057 : accept, 4714 : drop }"),
         {"certain input: udp dport vmap { 2057 : accept, 4714 : drop }"}},
        {"a front end's zones ending in a reject",
         "table inet fw {\nchain filter_INPUT {\ntype filter hook input priority 10;\n"
         "ct state { established, related } accept\nct status dnat accept\n"
         "iifname \"lo\" accept\nct state invalid drop\njump zones\n"
         "reject with icmpx admin-prohibited\n}\n"
         "chain zones {\niifname \"nxa1\" goto public\ngoto public\n}\n"
         "chain public {\ntcp dport 22 accept\nmeta l4proto icmp accept\n}\n}\n",
         {"certain filter_INPUT: reject with icmpx admin-prohibited"}},
        {"a rate limit before a drop policy",
         input(drop + "\nudp dport 4714 limit rate 1/second accept"),
         {"possible input policy: " + drop}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading replaces the previous ruleset, so no case sees the rules of the one before.
        LoadNftRuleset(c.rules);
        const auto listing = diagnosis::ListRuleset();
        // ListRuleset may also return the reason why it could not read; std::get would throw on
        // that, so the test stops here first.
        ASSERT_TRUE(std::holds_alternative<diagnosis::RulesetListing>(listing));
        const auto rules = diagnosis::BlockingRules(std::get<diagnosis::RulesetListing>(listing),
                                                    {4714, std::string("nxa1")});
        // No value means that the listing was not understood, which differs from an empty list,
        // where nothing blocks the reply.
        ASSERT_TRUE(rules.has_value());
        std::vector<std::string> found;
        for (const BlockingRule& rule : *rules) {
            found.push_back(Describe(rule));
        }
        // Compares order and number too: a case that expects {} fails on any blocker, even a
        // merely possible one.
        EXPECT_EQ(found, c.expected);
    }
}

} // namespace
} // namespace nimbrax::testing
