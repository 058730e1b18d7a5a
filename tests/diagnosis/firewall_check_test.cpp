// The firewall finding and its fixes for each front end, from a listing nft 1.0.6 printed;
// listings that cannot be understood; front ends seen without privilege.
#include "diagnosis/firewall_check.h"
#include "diagnosis/firewall_rules.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace nimbrax::diagnosis {
namespace {

using protocol::DeviceFamily;

// `nft -j list ruleset` and `nft -a list ruleset` of one input rule dropping UDP 4714.
const RulesetListing kDrops4714{
    R"({"nftables": [{"metainfo": {"version": "1.0.6", "release_name": "Lester Gooch #5",
    "json_schema_version": 1}}, {"table": {"family": "inet", "name": "filter", "handle": 1}},
    {"chain": {"family": "inet", "table": "filter", "name": "input", "handle": 1, "type":
    "filter", "hook": "input", "prio": 0, "policy": "accept"}}, {"rule": {"family": "inet",
    "table": "filter", "chain": "input", "handle": 2, "expr": [{"match": {"op": "==", "left":
    {"payload": {"protocol": "udp", "field": "dport"}}, "right": 4714}}, {"drop": null}]}}]})",
    "table inet filter { # handle 1\n"
    "\tchain input { # handle 1\n"
    "\t\ttype filter hook input priority filter; policy accept;\n"
    "\t\tudp dport 4714 drop # handle 2\n"
    "\t}\n"
    "}\n"};

// Keeps the order of the fixes, so comparisons with the result check which fix comes first as
// well.
std::vector<std::string> Commands(const Finding& finding) {
    std::vector<std::string> commands;
    for (const Fix& fix : finding.fixes) {
        commands.push_back(fix.command);
    }
    return commands;
}

// The same ruleset is judged three times and just the front end in charge changes: the finding
// stays the same, but its commands differ. A rule put in with nft goes to the head of the chain,
// because "insert" places it before the existing drop, where "add" would place it behind.
TEST(FirewallCheckTest, TheFixGoesThroughTheFrontEndThatOwnsTheRules) {
    // The two flags in managers are firewalld, then ufw; {} means neither was seen. Without
    // --permanent, firewall-cmd changes just the running configuration, so firewalld's first
    // command helps at once and the second outlasts a reload.
    const struct {
        const char* name;
        FirewallManagers managers;
        std::vector<std::string> fixes;
    } cases[] = {
        {"plain nftables", {}, {"sudo nft insert rule inet filter input udp dport 4714 accept"}},
        {"firewalld",
         {true, false},
         {"sudo firewall-cmd --add-port=4714/udp",
          "sudo firewall-cmd --permanent --add-service=nimbrax-detector"}},
        {"ufw", {false, true}, {"sudo ufw allow 4714/udp", "sudo ufw allow nimbrax-detector"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Findings come back one per family in the order asked: Server at index 0 is Ok because
        // its port is not 4714, and UB at index 1 is the problem.
        const auto findings = CheckFirewall({kDrops4714, c.managers}, "eth1",
                                            {DeviceFamily::Server, DeviceFamily::UB});
        ASSERT_EQ(findings.size(), 2u);
        EXPECT_EQ(findings[0].severity, Severity::Ok);
        EXPECT_EQ(findings[1].severity, Severity::Problem);
        EXPECT_EQ(findings[1].family, DeviceFamily::UB);
        // The rule reads as in the text listing, without its indentation and "# handle 2".
        EXPECT_EQ(findings[1].evidence.front(),
                  "drops: table inet filter, chain input: udp dport 4714 drop");
        EXPECT_EQ(Commands(findings[1]), c.fixes);
        // The summary repeats the first fix word for word, so reordering the fixes changes this
        // sentence too.
        EXPECT_EQ(findings[1].summaryKo,
                  "방화벽이 UDP 4714 포트로 오는 장치 응답을 막습니다 — 해결: " + c.fixes.front());
    }
}

// Unreadable rules alone are no reason to alarm: with no front end seen the finding is Ok and
// offers nothing. An active ufw raises it to a warning with commands, though no blocking rule has
// been proven.
TEST(FirewallCheckTest, AnUnreadableFirewallNamesTheFrontEndSeen) {
    const RulesetUnreadable unreadable{"reading it needs CAP_NET_ADMIN (run with sudo)"};
    const auto plain = CheckFirewall({unreadable, {}}, "eth1", {DeviceFamily::UB});
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].severity, Severity::Ok);
    EXPECT_TRUE(plain[0].fixes.empty());

    // Two families still give a single finding, as the reason is the same for both, and one
    // command opens both ports, 2057 and 4714.
    const auto ufw = CheckFirewall({unreadable, {false, true}}, "eth1",
                                   {DeviceFamily::Server, DeviceFamily::UB});
    ASSERT_EQ(ufw.size(), 1u);
    EXPECT_EQ(ufw[0].severity, Severity::Warning);
    EXPECT_EQ(Commands(ufw[0]), (std::vector<std::string>{"sudo ufw allow proto udp to any port "
                                                          "2057,4714",
                                                          "sudo ufw allow nimbrax-detector"}));
}

// The inputs go from no JSON at all, through valid JSON of the wrong shape, to a well-formed chain
// that jumps to itself. Anything that walks a listing has to check the type of each value before
// using it and has to end on a cycle.
TEST(FirewallCheckTest, ListingsThatCannotBeUnderstoodAreNoCrash) {
    const std::string junk[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"nftables": 5})",
        R"({"nftables": [1, "x", {"rule": 3}, {"chain": []}, {"table": {}, "x": 1}]})",
        // A rule of the right shape whose parts have the wrong types.
        R"({"nftables": [{"chain": {"family": "ip", "table": "t", "name": "c", "hook": "input",
            "policy": 7, "prio": "x"}}, {"rule": {"family": "ip", "table": "t", "chain": "c",
            "handle": "h", "expr": [{"match": {"op": 1, "left": {"payload": 2}, "right": null}},
            {"match": {"left": {"meta": {"key": 9}}, "right": {"set": [{"range": [1]}]}}},
            {"vmap": {"key": {"ct": 1}, "data": "@nothing"}}, {"jump": {"target": 4}},
            {"jump": null}, {"goto": {"target": "c"}}, {"drop": null}]}}]})",
        // A chain that jumps to itself.
        R"({"nftables": [{"chain": {"family": "ip", "table": "t", "name": "c", "hook": "input",
            "policy": "drop"}}, {"rule": {"family": "ip", "table": "t", "chain": "c",
            "handle": 1, "expr": [{"jump": {"target": "c"}}]}}]})",
    };
    for (const std::string& json : junk) {
        SCOPED_TRACE(json);
        // The text half is malformed too, with unbalanced braces. EXPECT_NO_THROW catches
        // exceptions only: endless recursion on the looping chain would show as a crash or a hang
        // of the test program.
        EXPECT_NO_THROW(BlockingRules({json, "table ip t {\n}\n}\n{{\n"}, {4714, "eth1"}));
        EXPECT_NO_THROW(CheckFirewall({RulesetListing{json, ""}, {}}, "eth1", {DeviceFamily::UB}));
    }
    // A listing that cannot be parsed still yields a finding with evidence; front() on an empty
    // vector would be undefined.
    EXPECT_EQ(CheckFirewall({RulesetListing{"not json", ""}, {}}, "eth1", {DeviceFamily::UB})
                  .front()
                  .evidence.front(),
              "nftables ruleset: the JSON listing could not be understood");
}

class FirewallManagersTest : public ::testing::Test {
protected:
    // m_root is initialized before this body runs. Process 1 is there as a process that is no
    // front end.
    FirewallManagersTest() {
        std::filesystem::create_directories(m_root / "proc/1");
        std::filesystem::create_directories(m_root / "etc/ufw");
        Write("proc/1/comm", "systemd\n");
    }
    ~FirewallManagersTest() override { std::filesystem::remove_all(m_root); }

    // Replaces the file if it exists, which lets a test change a setting halfway. The temporary
    // stream closes at the end of the statement, so the text is on disk before the detector reads
    // it.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((m_root / path).parent_path());
        std::ofstream(m_root / path) << text;
    }

    // The process number keeps test programs running in parallel apart. Tests within one process
    // share the path, so the destructor has to remove it.
    std::filesystem::path m_root =
        std::filesystem::temp_directory_path() / ("nimbrax-root-" + std::to_string(::getpid()));
};

TEST_F(FirewallManagersTest, SeenFromProcessesAndUfwsSettings) {
    Write("etc/ufw/ufw.conf", "# ufw.conf\nENABLED=no\nLOGLEVEL=low\n");
    Write("proc/self/comm", "firewalld\n"); // not a process number: a link to one
    // Both sources say no: firewalld appears just under "self", and ufw's settings file exists but
    // is not enabled. The file alone must not count as an active ufw.
    EXPECT_FALSE(DetectFirewallManagers(m_root).firewalld);
    EXPECT_FALSE(DetectFirewallManagers(m_root).ufw);

    // A numbered directory counts. The name has to match despite the newline that ends comm, and
    // the setting below despite the blanks around "=".
    Write("proc/4242/comm", "firewalld\n");
    Write("etc/ufw/ufw.conf", "# ufw.conf\nENABLED = yes\n");
    EXPECT_TRUE(DetectFirewallManagers(m_root).firewalld);
    EXPECT_TRUE(DetectFirewallManagers(m_root).ufw);

    // A root without proc gives "not seen" and no exception, which would fail the test here.
    EXPECT_FALSE(DetectFirewallManagers(m_root / "nothing").firewalld);
}

} // namespace
} // namespace nimbrax::diagnosis
