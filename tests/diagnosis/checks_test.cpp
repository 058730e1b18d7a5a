// What each check concludes from the state it is given, and the fix it offers.
#include "diagnosis/adapter_checks.h"
#include "diagnosis/explain.h"
#include "diagnosis/find_checks.h"
#include "diagnosis/report_text.h"

#include <gtest/gtest.h>

namespace nimbrax::diagnosis {
namespace {

// The state that gives no problem, which each case then changes, so an expected problem can be put
// down to that change. The name eth1 also appears in the expected fix commands and has to match
// them.
AdapterState Healthy() {
    AdapterState adapter;
    adapter.name = "eth1";
    adapter.exists = adapter.up = adapter.carrier = adapter.broadcast = true;
    adapter.address = {10, 77, 0, 1};
    adapter.netmask = {255, 255, 255, 0};
    return adapter;
}

// Reduces the findings that are not Ok to "check: first fix command", in their order. Without a
// fix the text ends after the colon and space, as in "carrier: ". Warning and Problem look the
// same here, and fixes after the first are left out.
std::vector<std::string> Problems(const std::vector<Finding>& findings) {
    std::vector<std::string> problems;
    for (const Finding& finding : findings) {
        if (finding.severity != Severity::Ok) {
            problems.push_back(std::string(CheckId(finding.check)) + ": " +
                               (finding.fixes.empty() ? "" : finding.fixes.front().command));
        }
    }
    return problems;
}

// The lists must match in full, so a missing adapter gives the interface problem alone, and one
// that is down gives no carrier problem as well. The name a;b must come quoted, as a shell would
// end the command at the semicolon.
TEST(AdapterChecksTest, EachMissingPropertyIsAProblemWithItsFix) {
    const struct {
        const char* name;
        void (*change)(AdapterState&);
        std::vector<std::string> problems;
    } cases[] = {
        {"healthy", [](AdapterState&) {}, {}},
        {"missing",
         [](AdapterState& a) { a = AdapterState{"eth9"}; },
         {"interface: nimbrax-cli adapters"}},
        {"down, which hides the carrier",
         [](AdapterState& a) { a.up = a.carrier = false; },
         {"link: sudo ip link set eth1 up"}},
        {"no carrier", [](AdapterState& a) { a.carrier = false; }, {"carrier: "}},
        {"no address",
         [](AdapterState& a) { a.address = {}; },
         {"ipv4: sudo ip addr add <address>/<prefix> dev eth1"}},
        {"point to point", [](AdapterState& a) { a.broadcast = false; }, {"broadcast: "}},
        {"a name a shell would read",
         [](AdapterState& a) { a.name = "a;b", a.up = false; },
         {"link: sudo ip link set 'a;b' up"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdapterState adapter = Healthy();
        c.change(adapter);
        const auto findings = CheckInterface(adapter, {"eth0", "eth1"});
        EXPECT_EQ(Problems(findings), c.problems);
    }
    // The evidence for a missing adapter lists the names passed as the second argument, the
    // adapters there are to choose from.
    EXPECT_EQ(CheckInterface(AdapterState{"eth9"}, {"eth0", "eth1"}).front().evidence,
              std::vector<std::string>{"adapters: eth0, eth1"});
}

// The values are those of "all" and of the adapter, and Linux applies the larger: {1, 0} and {0,
// 1} are both strict, {2, 1} is loose. The fix sets to 0 only the entries that are not 0 already,
// so {2, 1} needs both in one command. Drops turn the warning into a problem, but with the filter
// off even 5 drops leave it Ok.
TEST(AdapterChecksTest, ReversePathFilterByModeRouteAndDrops) {
    const struct {
        const char* name;
        ReversePathFilter values;
        std::vector<std::string> routes;
        // No value means there was no find to count during; 0 means a find without drops.
        std::optional<std::uint64_t> dropped;
        Severity severity;
        std::string fix;
    } cases[] = {
        {"off", {0, 0}, {}, 5, Severity::Ok, ""},
        {"strict for every interface, no find",
         {1, 0},
         {},
         {},
         Severity::Warning,
         "sudo sysctl -w net.ipv4.conf.all.rp_filter=0"},
        {"strict, the default route leads through the adapter",
         {0, 1},
         {"eth1"},
         0,
         Severity::Ok,
         ""},
        {"strict, the default route leads elsewhere",
         {0, 1},
         {"eth0"},
         0,
         Severity::Warning,
         "sudo sysctl -w net.ipv4.conf.eth1.rp_filter=0"},
        {"loose with a default route", {2, 2}, {"eth0"}, 0, Severity::Ok, ""},
        {"loose without a route back",
         {2, 1},
         {},
         0,
         Severity::Warning,
         "sudo sysctl -w net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.eth1.rp_filter=0"},
        {"replies dropped during the find",
         {1, 0},
         {},
         4,
         Severity::Problem,
         "sudo sysctl -w net.ipv4.conf.all.rp_filter=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Finding finding = CheckReversePathFilter("eth1", {c.values, c.routes, c.dropped});
        EXPECT_EQ(finding.severity, c.severity);
        EXPECT_EQ(finding.fixes.empty() ? "" : finding.fixes.front().command, c.fix);
    }
    // In a sysctl key the dot separates the parts, so the dot within eth0.100 has to be written as
    // a slash: eth0/100.
    const Finding dropped = CheckReversePathFilter("eth0.100", {ReversePathFilter{0, 1}, {}, 4});
    EXPECT_EQ(dropped.evidence.front(),
              "kernel counter TcpExt IPReversePathFilter +4 during the find");
    // sysctl -w changes only the running kernel, while a file in /etc/sysctl.d is read again at
    // boot. It is written through sudo tee because a plain redirection would be opened by the
    // calling shell, without sudo's rights.
    EXPECT_EQ(dropped.fixes.back().command,
              "printf '%s\\n' 'net.ipv4.conf.eth0/100.rp_filter = 0' | sudo tee "
              "/etc/sysctl.d/90-nimbrax-detector.conf");
    EXPECT_TRUE(dropped.fixes.back().permanent);
    EXPECT_EQ(dropped.summaryKo, "역경로 필터(rp_filter=1)가 장치 응답 4개를 버렸습니다 — 해결: "
                                 "sudo sysctl -w net.ipv4.conf.eth0/100.rp_filter=0");
}

// Builds a find whose losses are told twice: kernelDrops as the rise between two counter readings,
// engineDrops as the engine's own count, or nullopt where it does not tell. The readings start at
// 100, so taking the total for the rise would show as 109 instead of 9.
FindObservation UbFind(std::size_t devices, std::uint64_t kernelDrops,
                       std::optional<std::uint64_t> engineDrops) {
    FindObservation find;
    find.adapter = "eth1";
    find.families.push_back({protocol::DeviceFamily::UB, true, false, devices, engineDrops});
    find.before = KernelCounters{0, 100, 100};
    find.after = KernelCounters{0, 100 + kernelDrops, 100 + kernelDrops};
    return find;
}

// Returns a copy, as callers pass a temporary vector. If there is no such finding the exception
// fails the test.
Finding Queue(const std::vector<Finding>& findings) {
    for (const Finding& finding : findings) {
        if (finding.check == Check::ReceiveQueue) {
            return finding;
        }
    }
    throw std::logic_error("no receive-queue finding");
}

TEST(FindChecksTest, LostRepliesAreCountedByTheEngineWhereItTells) {
    // The false says that the queue cannot be forced past the limit, which is why raising rmem_max
    // is offered as the fix.
    const ReceiveQueueLimits small{212992, false};
    // The kernel counts every socket of the namespace; the engine's own count wins.
    EXPECT_EQ(Queue(CheckFind(UbFind(3, 9, 0), small)).severity, Severity::Ok);
    // The kernel's count is 9 each time; it reaches the summary only when the engine gives no
    // count.
    const Finding engine = Queue(CheckFind(UbFind(3, 9, 7), small));
    EXPECT_EQ(engine.summary, "the receive queue overflowed: 7 replies lost");
    const Finding kernel = Queue(CheckFind(UbFind(3, 9, std::nullopt), small));
    EXPECT_EQ(kernel.summary, "the receive queue overflowed: 9 replies lost");
    EXPECT_EQ(kernel.fixes.front().command, "sudo sysctl -w net.core.rmem_max=8388608");
    // With the privilege to force the queue there is nothing to raise.
    const Finding forced = Queue(CheckFind(UbFind(3, 9, std::nullopt), {212992, true}));
    EXPECT_TRUE(forced.fixes.empty());
    EXPECT_EQ(forced.summaryKo, "수신 대기열이 넘쳐 장치 응답 9개를 잃었습니다 — 다시 찾아 보세요");
}

TEST(FindChecksTest, AnUnboundPortIsNamedInsteadOfTheAnswers) {
    FindObservation find = UbFind(0, 0, std::nullopt);
    // With the port not bound, zero devices says nothing about the network, so the port has to be
    // the first finding.
    find.families.front().bound = false;
    const auto findings = CheckFind(find, {});
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front().check, Check::Ports);
    EXPECT_EQ(findings.front().severity, Severity::Problem);
    EXPECT_NE(findings.front().summary.find("4714"), std::string::npos);
}

// The Korean summary is the same text with a mark, so a test can tell which of the two a function
// used.
Finding Of(Check check, Severity severity, std::string summary) {
    Finding finding;
    finding.check = check;
    finding.severity = severity;
    finding.summary = summary;
    finding.summaryKo = summary + " (ko)";
    return finding;
}

TEST(ExplainTest, TheMostLikelyCauseAndTheLinesThatTellIt) {
    Report report;
    // Overflow stands before the firewall and is a Problem too, yet the firewall is expected, so
    // coming first in the list does not decide.
    report.findings = {Of(Check::Answers, Severity::Ok, "ub: no device answered"),
                       Of(Check::ReversePathFilter, Severity::Warning, "strict"),
                       Of(Check::ReceiveQueue, Severity::Problem, "overflow"),
                       Of(Check::Firewall, Severity::Problem, "drops 4714")};
    report.findings[3].fixes.push_back({"sudo ufw allow 4714/udp", true});
    ASSERT_NE(MostLikelyCause(report), nullptr);
    EXPECT_EQ(MostLikelyCause(report)->summary, "drops 4714");
    EXPECT_EQ(HintLines(report),
              (std::vector<std::string>{
                  "hint: drops 4714",
                  "hint: fix: sudo ufw allow 4714/udp   (full report: nimbrax-cli doctor)"}));
    EXPECT_EQ(StatusLineKo(report), "drops 4714 (ko)");

    // Takes out both Problems, so the warning becomes the likely cause.
    report.findings.erase(report.findings.begin() + 2, report.findings.end());
    EXPECT_EQ(MostLikelyCause(report)->summary, "strict");

    // Only the Ok finding is left: the cause is null, but one hint line and a status line saying
    // that no cause was found still come.
    report.findings.erase(report.findings.begin() + 1);
    EXPECT_EQ(MostLikelyCause(report), nullptr);
    EXPECT_EQ(HintLines(report).size(), 1u);
    EXPECT_NE(StatusLineKo(report).find("원인을 찾지 못했습니다"), std::string::npos);
}

} // namespace
} // namespace nimbrax::diagnosis
