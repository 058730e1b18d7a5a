#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// The record of every write to a device: JSON lines, one line before a command leaves and one
// with its result afterwards, so a run that was killed leaves a true record. Never a secret:
// settings are journaled without their passwords, a password sent only by its field's name.
namespace nimbrax::fleet {

// $XDG_STATE_HOME/nimbrax-detector/journal.jsonl, else ~/.local/state/...; empty when there
// is no home to put it in.
std::string JournalPath();

// Who writes, from where, as what run.
struct RunInfo {
    std::string run;     // unique, and sorts by time
    std::string command; // apply, restore, undo, set, passwd
    std::string user;
    std::string host;
};

// A new run of this process's user on this host.
RunInfo NewRun(const std::string& command);

// One command for one device, journaled before it is sent.
struct JournalSend {
    std::string adapter;       // the adapter address it leaves from
    std::string interfaceName; // and its interface, when known
    protocol::DeviceFamily family = protocol::DeviceFamily::Server;
    protocol::MacAddress mac{};
    nlohmann::ordered_json before = nlohmann::ordered_json::object(); // settings reported
    nlohmann::ordered_json asked = nlohmann::ordered_json::object();  // settings sent
    std::vector<std::string> secretsAsked; // secret fields sent: their names, never a value
};

// What became of a command journaled with Sent.
struct JournalResult {
    protocol::DeviceFamily family = protocol::DeviceFamily::Server;
    protocol::MacAddress mac{};
    std::string result; // verified, not-as-asked, no-answer, not-sent, sent
    std::string message;
};

// Why the journal refused a line; nothing is to be sent then.
using JournalError = std::string;

class Journal {
public:
    // Creates the directory (0700) and the file (0600) when missing, and narrows them when
    // they allow more; refuses a file or directory that is not the user's, or a link.
    static std::variant<Journal, JournalError> Open(const std::string& path);

    Journal(Journal&& other) noexcept;
    Journal& operator=(Journal&& other) noexcept;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal();

    const std::string& path() const { return m_path; }

    // Appends the lines and flushes them to disk before returning: only then may the commands
    // be sent. Each line says a command is about to leave; a line without a result later
    // is a command the run may or may not have sent before it ended.
    std::optional<JournalError> Sent(const RunInfo& run, std::span<const JournalSend> sends);
    std::optional<JournalError> Sent(const RunInfo& run, const JournalSend& send) {
        return Sent(run, std::span(&send, 1));
    }
    // Appends results of commands journaled with Sent.
    std::optional<JournalError> Results(const RunInfo& run, std::span<const JournalResult> results);
    std::optional<JournalError> Result(const RunInfo& run, protocol::DeviceFamily family,
                                       const protocol::MacAddress& mac, const std::string& result,
                                       const std::string& message = {});

private:
    Journal(std::string path, int fd);
    // Whole lines under the lock in one write, so lines of runs at once never interleave.
    std::optional<JournalError> Append(const std::vector<nlohmann::ordered_json>& lines);

    std::string m_path;
    int m_fd = -1;
};

// A write as the journal tells it: the line before the send with its result, when one came.
struct JournalWrite {
    std::string time; // UTC, 2025-03-04T05:06:07.123Z
    std::int64_t timeMs = 0;
    std::string run, command, user, host, adapter, interfaceName, family, mac;
    nlohmann::ordered_json before, asked;
    std::vector<std::string> secretsAsked;
    std::optional<std::string> result; // none: the run ended before it knew
    std::string message;
};

struct JournalReading {
    std::vector<JournalWrite> writes;      // in the order they were journaled
    std::vector<std::string> warnings;     // damaged lines, each skipped
    std::vector<std::size_t> damagedLines; // their numbers, 1 for the first line
};

// Every write in the journal. A missing journal is an empty one; one that cannot be read is
// an error.
std::variant<JournalReading, JournalError> ReadJournal(const std::string& path);

// "2025-03-04T05:06:07.123Z" for milliseconds since the epoch.
std::string FormatUtc(std::int64_t epochMs);
// A time given to --since: a date (2025-03-04), a date and time (2025-03-04T10:00,
// 2025-03-04 10:00:30, with Z or +09:00 for a zone, else local time) or a time back from
// `nowMs` (30m, 12h, 7d). Milliseconds since the epoch.
std::optional<std::int64_t> ParseSince(const std::string& text, std::int64_t nowMs);
std::int64_t NowMs();

} // namespace nimbrax::fleet
