/*
 * Reads three packet-drop counters from the kernel's text tables under /proc and works out how far
 * they rose between two readings. ReadKernelCounters loads both tables, and CounterValue finds a
 * column by name in a section's first line and takes the word at the same position in its second.
 * A reading is all or nothing: one missing file or column leaves no result. No state is kept
 * between calls, so the caller holds the earlier reading and hands both to CounterRise.
 */
#include "diagnosis/kernel_counters.h"

#include "diagnosis/system_files.h"

#include <charconv>
#include <string>
#include <vector>

namespace nimbrax::diagnosis {
namespace {

// Runs of spaces count as one separator. The words are views into the text behind `line` and must
// not outlive it.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        // After the last word find returns npos; min turns that into the end of the line, which
        // also ends the loop.
        const std::size_t end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// A counter that went down counts as no rise: 5 after 7 gives 0, where the bare unsigned
// subtraction would wrap to a huge number.
std::uint64_t Rise(std::uint64_t before, std::uint64_t after) {
    return after >= before ? after - before : 0;
}

} // namespace

KernelCounters CounterRise(const KernelCounters& before, const KernelCounters& after) {
    return {Rise(before.reversePathFilter, after.reversePathFilter),
            Rise(before.udpReceiveBufferErrors, after.udpReceiveBufferErrors),
            Rise(before.udpInErrors, after.udpInErrors)};
}

std::optional<std::uint64_t> CounterValue(std::string_view text, std::string_view section,
                                          std::string_view name) {
    // The colon keeps a section from matching a longer one: "Udp:" does not match "UdpLite:".
    const std::string prefix = std::string(section) + ":";
    std::vector<std::string_view> names;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, prefix.size()) != prefix) {
            continue;
        }
        const auto words = Words(line.substr(prefix.size()));
        if (names.empty()) {
            names = words;
            continue;
        }
        for (std::size_t i = 0; i < names.size() && i < words.size(); ++i) {
            if (names[i] == name) {
                std::uint64_t value = 0;
                const auto [rest, error] =
                    std::from_chars(words[i].data(), words[i].data() + words[i].size(), value);
                // The whole word must be a number that fits 64 bits; "12x" or "-1" gives nothing
                // rather than a partial value.
                if (error != std::errc() || rest != words[i].data() + words[i].size()) {
                    return std::nullopt;
                }
                return value;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<KernelCounters> ReadKernelCounters() {
    // thread-self: the namespace of this thread, which a test may have moved.
    const auto netstat = ReadTextFile("/proc/thread-self/net/netstat");
    const auto snmp = ReadTextFile("/proc/thread-self/net/snmp");
    if (!netstat || !snmp) {
        return std::nullopt;
    }
    const auto reversePath = CounterValue(*netstat, "TcpExt", "IPReversePathFilter");
    const auto receiveBuffer = CounterValue(*snmp, "Udp", "RcvbufErrors");
    const auto inErrors = CounterValue(*snmp, "Udp", "InErrors");
    if (!reversePath || !receiveBuffer || !inErrors) {
        return std::nullopt;
    }
    return KernelCounters{*reversePath, *receiveBuffer, *inErrors};
}

} // namespace nimbrax::diagnosis
