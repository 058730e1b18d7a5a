// Replies lost in a full receive queue. The namespace cannot be given a smaller queue than
// the tool asks for (net.core.rmem_max is read-only there), so the receiver is stopped instead
// while more replies arrive than the queue holds.
#include "cli/exit_codes.h"
#include "diagnosis/doctor_lan_fixture.h"
#include "diagnosis/kernel_counters.h"
#include "support/eventually.h"

#include <csignal>
#include <gtest/gtest.h>

namespace nimbrax::testing {
namespace {

std::uint64_t ReceiveBufferErrors() {
    const auto counters = diagnosis::ReadKernelCounters();
    EXPECT_TRUE(counters.has_value());
    return counters ? counters->udpReceiveBufferErrors : 0;
}

TEST_F(DoctorLanTest, RepliesLostInAFullReceiveQueueAreCounted) {
    // About 19,000 replies fill the queue the tool gets (8 MiB asked for, 16 MiB as the kernel
    // books it); they come 400 ms after the find.
    const auto& devsim = StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1,
                                     {"--family", "ub", "--count", "30000", "--delay", "400"});
    const std::uint64_t before = ReceiveBufferErrors();
    RunningCommand doctor(CliCommand(
        {"doctor", "--adapter", m_bed.toolIf1, "--family", "ub", "--wait", "2000", "--json"}));
    ASSERT_GT(doctor.pid(), 0);
    ASSERT_TRUE(Eventually([&] { return !devsim.LinesStartingWith("rx ub ").empty(); }));
    kill(doctor.pid(), SIGSTOP);
    // Until the burst is over: the counter has risen and stays.
    std::uint64_t seen = before;
    int quiet = 0;
    EXPECT_TRUE(Eventually([&] {
        const std::uint64_t now = ReceiveBufferErrors();
        quiet = now == seen && now > before ? quiet + 1 : 0;
        seen = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return quiet >= 6;
    }));
    kill(doctor.pid(), SIGCONT);
    const auto result = doctor.Wait();

    EXPECT_EQ(result.exitCode, cli::kExitProblemFound) << result.err;
    const auto report = nlohmann::json::parse(result.out, nullptr, false);
    const auto* queue = Finding(report, "receive-queue");
    ASSERT_NE(queue, nullptr) << result.out;
    EXPECT_EQ((*queue)["severity"], "problem");
    // The engine's count of its socket's drops and the namespace's counter agree.
    EXPECT_TRUE(AnyEvidenceHas(*queue, "Udp RcvbufErrors +" + std::to_string(seen - before)))
        << queue->dump(2);
    EXPECT_TRUE(AnyEvidenceHas(*queue, "ub socket: " + std::to_string(seen - before) +
                                           " replies dropped on a full queue"))
        << queue->dump(2);
}

} // namespace
} // namespace nimbrax::testing
