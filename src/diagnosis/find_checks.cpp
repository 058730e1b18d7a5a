/*
 * Judges what happened to a find's commands and replies. CheckFind goes through the families for
 * unbound ports, failed sends and answers, then looks once at the whole find for replies lost in
 * the receive queue and for other UDP receive errors. The counts come from two places: the
 * engine's own sockets and the rise of the kernel counters between two readings. Either may be
 * absent, and the checks then go by what is left.
 */
#include "diagnosis/find_checks.h"

#include "diagnosis/network_settings.h"

namespace nimbrax::diagnosis {
namespace {

using protocol::Traits;

std::string Key(protocol::DeviceFamily family) {
    return std::string(Traits(family).key);
}

std::string Port(protocol::DeviceFamily family) {
    return std::to_string(Traits(family).port);
}

// The family is empty for findings that concern the whole find, such as queue losses.
Finding Make(Check check, Severity severity, const FindObservation& find,
             std::optional<protocol::DeviceFamily> family, std::string summary,
             std::string summaryKo) {
    Finding finding;
    finding.check = check;
    finding.severity = severity;
    finding.adapter = find.adapter;
    finding.family = family;
    finding.summary = std::move(summary);
    finding.summaryKo = std::move(summaryKo);
    return finding;
}

std::string Replies(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " reply" : " replies");
}

// A larger rmem_max helps only if it is what holds the buffer down: the limit must be known, lie
// below the wanted size, and not be one the process may override. Otherwise the list is empty,
// which LostReplies takes as the sign to advise another find.
std::vector<Fix> QueueFixes(const ReceiveQueueLimits& limits) {
    if (limits.mayForce || !limits.receiveBufferMax ||
        *limits.receiveBufferMax >= kWantedReceiveBuffer) {
        return {}; // the queue is as large as the tool asks for: only finding again helps
    }
    const std::string setting = "net.core.rmem_max=" + std::to_string(kWantedReceiveBuffer);
    return {{"sudo sysctl -w " + setting, false},
            {"printf '%s\\n' 'net.core.rmem_max = " + std::to_string(kWantedReceiveBuffer) +
                 "' | sudo tee /etc/sysctl.d/90-nimbrax-detector-rmem.conf",
             true}};
}

// Always returns one finding, Ok or Problem, so the report shows that the queue was looked at.
Finding LostReplies(const FindObservation& find, const std::optional<KernelCounters>& rise,
                    const ReceiveQueueLimits& limits) {
    std::uint64_t engineLost = 0;
    // Tells "the engine counted 0" apart from "the engine has no count". Only the second lets the
    // kernel's number decide.
    bool engineCounts = false;
    std::vector<std::string> evidence;
    for (const FamilyFind& family : find.families) {
        if (family.lostReplies) {
            engineCounts = true;
            engineLost += *family.lostReplies;
            if (*family.lostReplies > 0) {
                evidence.push_back(Key(family.family) + " socket: " + Replies(*family.lostReplies) +
                                   " dropped on a full queue");
            }
        }
    }
    // The kernel's figure goes into the evidence even when it does not decide. If the sockets
    // report 0 and the kernel +5, the result is Ok with +5 still listed, as other programs'
    // sockets may have caused it.
    const std::uint64_t kernelLost = rise ? rise->udpReceiveBufferErrors : 0;
    if (rise) {
        evidence.push_back("kernel counter Udp RcvbufErrors +" + std::to_string(kernelLost) +
                           " during the find");
    }
    // The kernel counts every socket of the namespace; the engine only its own.
    const std::uint64_t lost = engineCounts ? engineLost : kernelLost;
    if (lost == 0) {
        Finding ok = Make(Check::ReceiveQueue, Severity::Ok, find, std::nullopt,
                          "no reply was lost in the receive queue",
                          "수신 대기열에서 잃은 장치 응답이 없습니다");
        ok.evidence = std::move(evidence);
        return ok;
    }
    Finding finding =
        Make(Check::ReceiveQueue, Severity::Problem, find, std::nullopt,
             "the receive queue overflowed: " + Replies(lost) + " lost",
             "수신 대기열이 넘쳐 장치 응답 " + std::to_string(lost) + "개를 잃었습니다 — ");
    finding.evidence = std::move(evidence);
    if (limits.receiveBufferMax) {
        finding.evidence.push_back(
            "net.core.rmem_max = " + std::to_string(*limits.receiveBufferMax) +
            "; the tool asks for " + std::to_string(kWantedReceiveBuffer) +
            (limits.mayForce ? " and may force it" : " and cannot go beyond rmem_max"));
    }
    finding.fixes = QueueFixes(limits);
    // The Korean summary ends in a dash, to be completed by either the first command or the advice
    // to find again.
    finding.summaryKo += finding.fixes.empty() ? std::string("다시 찾아 보세요")
                                               : "해결: " + finding.fixes.front().command;
    if (finding.fixes.empty()) {
        finding.summary += "; find again to collect the rest";
    }
    return finding;
}

} // namespace

// Both readings are needed; one alone would give totals from before the find, not what happened
// during it.
std::optional<KernelCounters> FindObservation::Rise() const {
    if (!before || !after) {
        return std::nullopt;
    }
    return CounterRise(*before, *after);
}

ReceiveQueueLimits ReadReceiveQueueLimits() {
    return {ReadReceiveBufferMax(), HasNetAdminCapability()};
}

std::vector<Finding> CheckFind(const FindObservation& find, const ReceiveQueueLimits& limits) {
    std::vector<Finding> findings;
    const auto rise = find.Rise();
    for (const FamilyFind& family : find.families) {
        const std::string key = Key(family.family);
        // An unbound family gets this finding only. Nothing was sent for it, so "no device
        // answered" would mislead.
        if (!family.bound) {
            findings.push_back(Make(
                Check::Ports, Severity::Problem, find, family.family,
                "UDP port " + Port(family.family) + " (" + key + ") could not be bound on " +
                    find.adapter + ": another copy of the tool, or its window, may hold it",
                "UDP " + Port(family.family) +
                    " 포트를 다른 프로그램이 쓰고 있습니다 — 다른 Nimbrax Detector 창이나 명령을 "
                    "닫으세요"));
            continue;
        }
        if (family.sendFailed) {
            findings.push_back(
                Make(Check::Send, Severity::Problem, find, family.family,
                     "the " + key + " find command could not be sent on " + find.adapter,
                     "찾기 명령을 보내지 못했습니다 — 어댑터 상태를 확인하세요"));
        }
        // Ok even with no devices, since silence alone does not show a fault on this PC; the other
        // checks supply the reason. It is also added after a failed send.
        findings.push_back(
            Make(Check::Answers, Severity::Ok, find, family.family,
                 family.devices == 0 ? key + ": no device answered"
                                     : key + ": " + std::to_string(family.devices) + " device" +
                                           (family.devices == 1 ? "" : "s") + " answered",
                 family.devices == 0
                     ? key + ": 응답한 장치가 없습니다"
                     : key + ": 장치 " + std::to_string(family.devices) + "대가 응답했습니다"));
    }
    findings.push_back(LostReplies(find, rise, limits));
    // InErrors includes the full-queue drops that LostReplies has already judged, so they are
    // taken off: 7 errors of which 5 are RcvbufErrors leave 2. The comparison also keeps the
    // unsigned subtraction from wrapping. Without both counter readings, nothing is reported here.
    if (rise && rise->udpInErrors > rise->udpReceiveBufferErrors) {
        const std::uint64_t other = rise->udpInErrors - rise->udpReceiveBufferErrors;
        Finding errors = Make(Check::ReceiveErrors, Severity::Warning, find, std::nullopt,
                              std::to_string(other) +
                                  " UDP datagrams were dropped with receive errors (checksum or "
                                  "memory)",
                              "UDP 수신 오류로 데이터그램 " + std::to_string(other) +
                                  "개가 버려졌습니다 — 네트워크 상태를 확인하세요");
        errors.evidence.push_back("kernel counter Udp InErrors +" +
                                  std::to_string(rise->udpInErrors) + ", of which RcvbufErrors +" +
                                  std::to_string(rise->udpReceiveBufferErrors));
        findings.push_back(std::move(errors));
    }
    return findings;
}

} // namespace nimbrax::diagnosis
