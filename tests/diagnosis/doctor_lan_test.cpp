// `nimbrax-cli doctor` and the find's hint against one cause each, made real in the test bed:
// sysctls, nftables rules and interface states of the tool's namespace.
#include "cli/exit_codes.h"
#include "diagnosis/doctor_lan_fixture.h"

#include <gtest/gtest.h>

namespace nimbrax::testing {
namespace {

using cli::kExitOk;
using cli::kExitProblemFound;
using protocol::DeviceFamily;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(DoctorLanTest, StrictReversePathFilterIsNamedAndItsFixListsTheDevices) {
    // The kernel applies the larger of the "all" value and the adapter's own one. Setting "all" to
    // 1 is therefore enough to break things, while the fix below helps only if the adapter's own
    // value is not strict.
    WriteProcFile("/proc/sys/net/ipv4/conf/all/rp_filter", "1");
    // A misaddressed device: its address lies outside the adapter's network.
    Run({"ip", "-n", m_bed.lan1Ns, "addr", "add", "192.168.5.5/24", "dev", m_bed.deviceIf1});
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1,
                {"--family", "ub", "--count", "3", "--source", "192.168.5.5"});

    // A find that lists nothing still exits with kExitOk; the hint about the cause goes to stderr.
    const auto find = Cli({"find", "--family", "ub", "--adapter", m_bed.toolIf1, "--wait", "500"});
    EXPECT_EQ(find.exitCode, kExitOk);
    EXPECT_TRUE(Has(find.err, "rp_filter=1") &&
                Has(find.err, "fix: sudo sysctl -w net.ipv4.conf.all.rp_filter=0"))
        << find.err;

    const auto report =
        Doctor({"--adapter", m_bed.toolIf1, "--family", "ub", "--wait", "500"}, kExitProblemFound);
    const auto* rpFilter = Finding(report, "rp-filter");
    ASSERT_NE(rpFilter, nullptr) << report.dump(2);
    EXPECT_EQ((*rpFilter)["severity"], "problem");
    // Three devices answer one probe, so the counter rises by 3 during the doctor's own run. The
    // find above lost replies too, and these must not be included.
    EXPECT_TRUE(AnyEvidenceHas(*rpFilter, "TcpExt IPReversePathFilter +3")) << rpFilter->dump(2);
    EXPECT_TRUE(AnyEvidenceHas(*rpFilter, "net.ipv4.conf.all.rp_filter = 1, strict"));
    const std::string fix = (*rpFilter)["fixes"][0]["command"];
    EXPECT_EQ(fix, "sudo sysctl -w net.ipv4.conf.all.rp_filter=0");

    // The command comes from the report, not from the test, so this proves that the printed text
    // works. It comes last because it removes the cause.
    ApplyFix(fix);
    EXPECT_EQ(ListedMacs("ub"), MacTexts(DeviceFamily::UB, 3));
}

// One simulator answers for two families, but the rule drops the replies of one. The server family
// serves as the control: its two answers show that link and simulator work, so the silence of ub
// comes from the rule.
TEST_F(DoctorLanTest, FirewallRuleDroppingOneFamilysRepliesIsNamedWithItsPort) {
    LoadNftRuleset("table inet filter {\nchain input {\ntype filter hook input priority 0;\n"
                   "udp dport 4714 drop\n}\n}\n");
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "server,ub", "--count", "2"});

    const auto find = Cli({"find", "--family", "ub", "--adapter", m_bed.toolIf1, "--wait", "500"});
    EXPECT_TRUE(Has(find.err, "UDP 4714") && Has(find.err, "udp dport 4714 drop")) << find.err;

    // Without --family the report covers both families, which the per-family lookups below rely
    // on.
    const auto report = Doctor({"--adapter", m_bed.toolIf1, "--wait", "500"}, kExitProblemFound);
    const auto* ub = Finding(report, "firewall", "ub");
    ASSERT_NE(ub, nullptr) << report.dump(2);
    EXPECT_EQ((*ub)["severity"], "problem");
    EXPECT_TRUE(AnyEvidenceHas(*ub, "table inet filter, chain input: udp dport 4714 drop"));
    EXPECT_EQ((*Finding(report, "firewall", "server"))["severity"], "ok");
    EXPECT_TRUE(Has((*Finding(report, "answers", "server"))["summary"], "2 devices answered"));
    EXPECT_TRUE(Has((*Finding(report, "answers", "ub"))["summary"], "no device answered"));

    // A desktop user's doctor cannot read the rules, and says so.
    const auto unprivileged =
        Doctor({"--adapter", m_bed.toolIf1, "--family", "ub", "--wait", "300"}, kExitOk, false);
    // The drop rule is still loaded, yet this run exits with kExitOk: rules that cannot be read
    // are not counted as a problem. The finding is looked up without a family.
    const auto* unread = Finding(unprivileged, "firewall");
    ASSERT_NE(unread, nullptr);
    EXPECT_TRUE(Has((*unread)["summary"], "could not be read")) << unread->dump(2);

    // ub points into report, so report has to stay alive and unchanged up to here.
    ApplyFix((*ub)["fixes"][0]["command"]);
    EXPECT_EQ(ListedMacs("ub"), MacTexts(DeviceFamily::UB, 2));
}

TEST_F(DoctorLanTest, AdapterStatesAreNamedWithTheirFix) {
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1, {"--family", "ub", "--count", "2"});
    const std::string& adapter = m_bed.toolIf1;
    // An empty mendIt means the printed fix is run as it is, which works for "down" because a link
    // keeps its IPv4 address while down. The "without IPv4" fix holds placeholders and cannot be
    // run, so the test puts the address back itself. For "not there" nothing is broken: "true"
    // does nothing, and the option simply names an adapter that does not exist.
    const struct {
        const char* name;
        std::vector<std::string> breakIt;
        std::string adapterOption;
        std::string check;
        std::string fix;
        std::vector<std::string> mendIt; // none: the fix mends it
    } cases[] = {
        {"down",
         {"ip", "link", "set", adapter, "down"},
         adapter,
         "link",
         "sudo ip link set " + adapter + " up",
         {}},
        {"without IPv4",
         {"ip", "addr", "flush", "dev", adapter},
         adapter,
         "ipv4",
         "sudo ip addr add <address>/<prefix> dev " + adapter,
         {"ip", "addr", "add", m_bed.toolIp1 + "/24", "dev", adapter}},
        {"not there", {"true"}, "nxa9", "interface", "nimbrax-cli adapters", {"true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.breakIt);
        const auto report = Doctor(
            {"--adapter", c.adapterOption, "--family", "ub", "--wait", "300"}, kExitProblemFound);
        const auto* finding = Finding(report, c.check);
        ASSERT_NE(finding, nullptr) << report.dump(2);
        EXPECT_EQ((*finding)["severity"], "problem");
        EXPECT_EQ((*finding)["fixes"][0]["command"], c.fix);
        if (c.mendIt.empty()) {
            ApplyFix(c.fix);
        } else {
            Run(c.mendIt);
        }
        // Finding both devices again proves that the adapter works before the next case breaks it
        // in another way.
        EXPECT_EQ(ListedMacs("ub"), MacTexts(DeviceFamily::UB, 2));
    }
}

// An interface may be named with any bytes but '/' and blanks: an escape sequence that sets the
// terminal's title, bytes of no UTF-8 character. Listed, reported on and named in errors, such
// names never reach the terminal raw; the doctor's fix still works pasted into bash, and its
// JSON holds the name as it is.
TEST_F(DoctorLanTest, InterfaceNamesReachTheTerminalEscaped) {
    // A C++ hex escape takes in every hex digit that follows it, and "]" ends this one. The name
    // is 7 bytes long, within the 15 that Linux allows.
    const std::string titled = "e\x1b]0;T\x07";
    const std::string stray = "n\x9b\xff";
    // New veth links start down and stay so here, which gives the doctor its "link" problem. The
    // addresses added next make both interfaces candidates for a find.
    Run({"ip", "link", "add", "name", titled, "type", "veth", "peer", "name", "nxp1"});
    Run({"ip", "link", "add", "name", stray, "type", "veth", "peer", "name", "nxp2"});
    Run({"ip", "addr", "add", "10.91.0.1/24", "dev", titled});
    Run({"ip", "addr", "add", "10.92.0.1/24", "dev", stray});
    // Looks just for the four special bytes used in the two names; ordinary line breaks in the
    // output do not count.
    const auto raw = [](const std::string& text) {
        return text.find_first_of("\x1b\x07\x9b\xff") != std::string::npos;
    };

    const auto adapters = Cli({"adapters"});
    EXPECT_EQ(adapters.exitCode, kExitOk) << adapters.err;
    EXPECT_FALSE(raw(adapters.out)) << adapters.out;
    // The doubled backslashes stand for a visible backslash in the output. The spaces between
    // address and name are part of the expected text, so changing the column width breaks these
    // two checks.
    EXPECT_TRUE(Has(adapters.out, "10.91.0.1     e\\x1b]0;T\\x07 [")) << adapters.out;
    EXPECT_TRUE(Has(adapters.out, "10.92.0.1     n\\x9b\\xff [")) << adapters.out;

    // With several adapters to choose from and no --adapter, the find fails and its error lists
    // the candidates.
    const auto several = Cli({"find", "--family", "ub", "--wait", "300"});
    EXPECT_EQ(several.exitCode, cli::kExitFailure);
    EXPECT_FALSE(raw(several.err)) << several.err;
    EXPECT_TRUE(Has(several.err, "e\\x1b]0;T\\x07 (10.91.0.1)")) << several.err;

    // Down, it gets a fix that names it.
    const auto report = Cli({"doctor", "--adapter", titled, "--family", "ub", "--wait", "300"});
    EXPECT_EQ(report.exitCode, kExitProblemFound) << report.err;
    EXPECT_FALSE(raw(report.out)) << report.out;
    EXPECT_TRUE(Has(report.out, "adapter e\\x1b]0;T\\x07\n")) << report.out;
    const std::string fix = "ip link set $'e\\x1b]0;T\\x07' up";
    EXPECT_TRUE(Has(report.out, "fix: sudo " + fix + "\n")) << report.out;
    const auto json =
        Doctor({"--all-adapters", "--family", "ub", "--wait", "300"}, kExitProblemFound);
    std::vector<std::string> fixes;
    for (const auto& finding : json["findings"]) {
        // The other new link is down as well and gets its own finding, hence the comparison by
        // name. The adapter is read just for link findings, since operator[] on a const JSON
        // object needs the key to exist.
        if (finding["check"] == "link" && finding["adapter"] == titled) {
            fixes.push_back(finding["fixes"][0]["command"]);
        }
    }
    EXPECT_EQ(fixes, std::vector<std::string>{"sudo " + fix}) << json.dump(2);

    // ApplyFix uses no shell and would pass the $'...' quoting on literally. Bash turns it back
    // into the raw bytes of the name.
    Run({"bash", "-c", fix});
    // ",UP" matches the flag in the <...> list, which tells that the link was set up. The "state"
    // word would depend on the peer, which is still down.
    const auto link = RunCommand({"ip", "-o", "link", "show", "dev", titled});
    EXPECT_TRUE(Has(link.out, ",UP")) << link.out;
}

} // namespace
} // namespace nimbrax::testing
