// The journal: where it lives, who may read it, what a line holds, and what survives damage.
#include "fleet/journal.h"
#include "fleet/journal_runs.h"
#include "protocol/display_format.h"
#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nimbrax::fleet {
namespace {

using protocol::DeviceFamily;
using testing::ModeOf;
using testing::ReadAll;
using testing::ScratchDir;

// Sets an environment variable for the scope.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope. Only the pointer to the name is kept, so the
    // name must outlive the object; the callers pass literals.
    ScopedEnv(const char* name, const char* value)
        : m_name(name) {
        // The old value is copied because the pointer from getenv may no longer be valid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty m_old means the variable did not exist before, so it is removed again, not set to
    // an empty text.
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// On failure the error is recorded first, then std::get throws std::bad_variant_access and ends
// the test, so callers use the result without a check.
Journal OpenJournal(const std::string& path) {
    auto opened = Journal::Open(path);
    if (auto* error = std::get_if<JournalError>(&opened)) {
        ADD_FAILURE() << *error;
    }
    return std::get<Journal>(std::move(opened));
}

// The MAC text must be valid, since the parsed value is dereferenced unchecked. The name is Korean
// so that text outside ASCII makes the round trip through the file too.
JournalSend Send(DeviceFamily family, const char* mac) {
    JournalSend send;
    send.adapter = "10.77.0.1";
    send.interfaceName = "nxa1";
    send.family = family;
    send.mac = *protocol::ParseMac(mac);
    send.before = {{"relayPort", 5001}, {"name", "현관"}};
    send.asked = {{"relayPort", 6000}};
    return send;
}

JournalReading Read(const std::string& path) {
    auto read = ReadJournal(path);
    EXPECT_TRUE(std::holds_alternative<JournalReading>(read));
    return std::get<JournalReading>(std::move(read));
}

TEST(Journal, LivesUnderTheStateDirectory) {
    {
        // The inner block restores XDG_STATE_HOME before the HOME cases begin.
        const ScopedEnv state("XDG_STATE_HOME", "/srv/state");
        EXPECT_EQ(JournalPath(), "/srv/state/nimbrax-detector/journal.jsonl");
    }
    const ScopedEnv home("HOME", "/home/tech");
    // Unset, empty and relative values of XDG_STATE_HOME all fall back to .local/state under HOME.
    // The cast gives the braced list a single element type, which a bare nullptr beside string
    // literals would prevent.
    for (const char* state : {static_cast<const char*>(nullptr), "", "relative/state"}) {
        const ScopedEnv unset("XDG_STATE_HOME", state);
        EXPECT_EQ(JournalPath(), "/home/tech/.local/state/nimbrax-detector/journal.jsonl");
    }
}

TEST(Journal, DirectoryAndFileAreTheUsersAloneAndNarrowedWhenWider) {
    const ScratchDir dir;
    const std::string path = dir / "state/nimbrax-detector/journal.jsonl";
    // With the umask at 0, the 0700 and 0600 expected below can't be the umask's doing.
    const mode_t umaskBefore = umask(0);
    OpenJournal(path);
    EXPECT_EQ(ModeOf(dir / "state/nimbrax-detector"), 0700U);
    EXPECT_EQ(ModeOf(path), 0600U);
    // Both are widened by hand between two opens, so the second OpenJournal has to narrow what
    // already exists, not just create it with the right mode.
    chmod((dir / "state/nimbrax-detector").c_str(), 0755);
    chmod(path.c_str(), 0644);
    OpenJournal(path);
    umask(umaskBefore);
    EXPECT_EQ(ModeOf(dir / "state/nimbrax-detector"), 0700U);
    EXPECT_EQ(ModeOf(path), 0600U);

    // A link in the journal's place could send the lines anywhere.
    const std::string linked = dir / "linked/journal.jsonl";
    std::filesystem::create_directory(dir / "linked");
    // The link dangles: "elsewhere" does not exist. An open that followed it would create that
    // file, so its absence afterwards shows that nothing went through the link.
    std::filesystem::create_symlink(dir / "elsewhere", linked);
    EXPECT_TRUE(std::holds_alternative<JournalError>(Journal::Open(linked)));
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
    EXPECT_TRUE(std::holds_alternative<JournalError>(Journal::Open("relative/journal.jsonl")));
}

TEST(Journal, AWriteReadsBackWithItsResultAndWithoutSecrets) {
    const ScratchDir dir;
    const std::string path = dir / "j/journal.jsonl";
    const RunInfo run = NewRun("apply");
    {
        // The block ends the Journal's life before the file is read back.
        Journal journal = OpenJournal(path);
        // The MAC is given in lower case and expected in upper case from the journal.
        JournalSend send = Send(DeviceFamily::UB3, "02:4e:58:03:00:01");
        send.secretsAsked = {"apPassword"};
        ASSERT_FALSE(journal.Sent(run, send));
        ASSERT_FALSE(journal.Sent(run, Send(DeviceFamily::UB, "02:4E:58:02:00:01")));
        // The result is for the first device although the second was sent last. It must land on
        // writes[0] and leave writes[1] without one, so a result is matched to its write by what
        // it names, not by its position.
        ASSERT_FALSE(journal.Result(run, DeviceFamily::UB3, send.mac, "verified"));
    }
    const JournalReading reading = Read(path);
    EXPECT_TRUE(reading.warnings.empty());
    ASSERT_EQ(reading.writes.size(), 2U);
    const JournalWrite& first = reading.writes[0];
    EXPECT_EQ(first.run, run.run);
    EXPECT_EQ(first.command, "apply");
    EXPECT_EQ(first.user, run.user);
    EXPECT_EQ(first.host, run.host);
    EXPECT_EQ(first.adapter, "10.77.0.1");
    EXPECT_EQ(first.interfaceName, "nxa1");
    EXPECT_EQ(first.family, "ub3");
    EXPECT_EQ(first.mac, "02:4E:58:03:00:01");
    EXPECT_EQ(first.before["name"], "현관");
    EXPECT_EQ(first.asked["relayPort"], 6000);
    EXPECT_EQ(first.secretsAsked, std::vector<std::string>{"apPassword"});
    EXPECT_EQ(first.result, "verified");
    EXPECT_LE(std::abs(first.timeMs - NowMs()), 60'000);
    EXPECT_EQ(reading.writes[1].result, std::nullopt) << "a run that ended unknowing says so";
    // One line per event, each whole JSON.
    const std::string text = ReadAll(path);
    // Two sends and one result make three lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST(Journal, DamagedLinesAreSkippedWithAWarningEach) {
    const ScratchDir dir;
    const std::string path = dir / "journal.jsonl";
    const RunInfo run = NewRun("set");
    {
        Journal journal = OpenJournal(path);
        ASSERT_FALSE(journal.Sent(run, Send(DeviceFamily::UB, "02:4E:58:02:00:01")));
    }
    const std::string good = ReadAll(path);
    std::ofstream(path, std::ios::app)
        << "not json\n"
        << "{\"event\":\"send\",\"run\":\"r\"}\n" // fields missing
        << "[1,2]\n"                              // not an object
        << "{\"event\":\"result\",\"run\":\"other\",\"family\":\"ub\",\"mac\":"
           "\"02:4E:58:02:00:01\",\"result\":\"verified\"}\n" // no such write
        << "\n"
        << good.substr(0, good.size() / 2); // cut by a crash
    const JournalReading reading = Read(path);
    ASSERT_EQ(reading.writes.size(), 1U);
    EXPECT_EQ(reading.writes[0].mac, "02:4E:58:02:00:01");
    EXPECT_EQ(reading.warnings,
              (std::vector<std::string>{"journal line 2 is damaged and was skipped",
                                        "journal line 3 is damaged and was skipped",
                                        "journal line 4 is damaged and was skipped",
                                        "journal line 5 is damaged and was skipped",
                                        "journal line 7 is damaged and was skipped"}));
    EXPECT_EQ(reading.damagedLines, (std::vector<std::size_t>{2, 3, 4, 5, 7}));
    EXPECT_TRUE(Read(dir / "missing.jsonl").writes.empty()) << "no journal yet: no writes";
}

// The command is the part of the run id before its first '-', so "apply-1" gives "apply". An id
// without a dash would be taken whole.
JournalWrite Written(const std::string& run, std::int64_t timeMs, const std::string& mac,
                     std::optional<std::string> result) {
    JournalWrite write;
    write.run = run;
    write.command = run.substr(0, run.find('-'));
    write.user = "root";
    write.host = "vm";
    write.timeMs = timeMs;
    write.time = FormatUtc(timeMs);
    write.family = "ub";
    write.mac = mac;
    write.before = {{"relayPort", 5001}};
    write.asked = {{"relayPort", 6000}};
    write.result = std::move(result);
    return write;
}

// A run is listed once, newest first, each device counted once by the result of its last write.
TEST(Journal, RunsAreListedNewestFirstWithEachDevicesLastResult) {
    JournalReading journal;
    // The writes of apply-1 stand at indices 0, 1 and 3 with another run between them, so the
    // grouping must go by run id and not by adjacency.
    journal.writes = {
        Written("apply-1", 1000, "02:4E:58:02:00:01", "no-answer"),
        Written("apply-1", 1000, "02:4E:58:02:00:02", "verified"),
        Written("undo-2", 5000, "02:4E:58:02:00:01", "verified"),
        Written("apply-1", 1001, "02:4E:58:02:00:01", std::nullopt), // the run ended unknowing
        Written("set-3", 5000, "02:4E:58:02:00:03", "not-as-asked"), // same time: by run id
    };
    journal.writes[2].secretsAsked = {"apPassword"};
    const std::vector<JournalRun> runs = JournalRuns(journal);
    ASSERT_EQ(runs.size(), 3U);
    // undo-2 and set-3 share the time 5000, and the tie puts the greater run id first.
    EXPECT_EQ(runs[0].run, "undo-2");
    EXPECT_EQ(runs[1].run, "set-3");
    EXPECT_EQ(runs[2].run, "apply-1");
    EXPECT_EQ(runs[2].command, "apply");
    // The run takes the time of its first write, 1000, not the 1001 of its last.
    EXPECT_EQ(runs[2].time, FormatUtc(1000));
    EXPECT_EQ(runs[2].writes, (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_EQ(runs[2].devices, 2U);
    // Device :01 first had "no-answer", but its later write has no result, so it counts under the
    // empty key and the earlier result disappears. Device :02 adds one "verified", and the counts
    // sum to the two devices.
    EXPECT_EQ(runs[2].results, (std::map<std::string, std::size_t>{{"", 1}, {"verified", 1}}));

    // This write also asked for a secret, set above. The plain field comes first with both values,
    // then the secret with a fixed text.
    const std::vector<FieldChange> changes = WriteChanges(journal.writes[2]);
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes[0].field, "relayPort");
    EXPECT_EQ(changes[0].before, 5001);
    EXPECT_EQ(changes[0].after, 6000);
    EXPECT_EQ(changes[1].field, "apPassword");
    EXPECT_EQ(changes[1].after, "(changed)") << "a password never by its value";
}

// Runs at once, each in its own process, append to one journal: every line stays whole.
TEST(Journal, RunsAtOnceNeverInterleaveTheirLines) {
    const ScratchDir dir;
    const std::string path = dir / "journal.jsonl";
    constexpr int kRuns = 4;
    constexpr int kLines = 150;
    std::vector<pid_t> children;
    for (int r = 0; r < kRuns; ++r) {
        // The child must leave through _exit on every path: returning would carry on with the test
        // program in a second process and run the parent's exit handlers there.
        const pid_t child = fork();
        if (child == 0) {
            auto opened = Journal::Open(path);
            if (!std::holds_alternative<Journal>(opened)) {
                _exit(1);
            }
            Journal& journal = std::get<Journal>(opened);
            // Every child writes the same 150 MACs, so only the run id tells their lines apart
            // when results are matched to writes. It is therefore made inside the child.
            const RunInfo run = NewRun("apply");
            JournalSend send = Send(DeviceFamily::UBQuin, "02:4E:58:04:00:00");
            // Each child's name is one letter repeated 3000 times, so a fragment of another
            // child's line inside it would show as a foreign letter.
            send.before["name"] = std::string(3000, static_cast<char>('a' + r)); // past a page
            for (int i = 0; i < kLines; ++i) {
                send.mac[5] = static_cast<protocol::Byte>(i);
                // A returned error counts as true. The result is written only after the send
                // succeeded, and a failure of either reaches the parent as exit status 1.
                if (journal.Sent(run, send) || journal.Result(run, send.family, send.mac, "ok")) {
                    _exit(1);
                }
            }
            _exit(0);
        }
        children.push_back(child);
    }
    // All children must have ended before the journal is read, or the count of writes would depend
    // on timing.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const JournalReading reading = Read(path);
    // The streamed message is evaluated only when the check fails, that is, when there is a
    // warning for front() to return.
    EXPECT_TRUE(reading.warnings.empty()) << reading.warnings.front();
    ASSERT_EQ(reading.writes.size(), static_cast<std::size_t>(kRuns * kLines));
    for (const JournalWrite& write : reading.writes) {
        EXPECT_EQ(write.result, "ok");
        const std::string name = write.before["name"];
        EXPECT_EQ(name, std::string(3000, name[0]));
    }
}

TEST(Journal, SinceTakesDatesTimesZonesAndSpansBack) {
    const std::int64_t now = 1'700'000'000'000;
    const ScopedEnv zone("TZ", "Asia/Seoul");
    // tzset makes the C library take up the changed TZ before local times are converted.
    tzset();
    const struct {
        const char* text;
        std::optional<std::int64_t> ms;
    } rows[] = {
        {"30m", now - 30 * 60'000},
        {"12h", now - 12 * 3'600'000},
        {"7d", now - 7 * 86'400'000LL},
        {"2024-03-04T05:06:07Z", 1'709'528'767'000},
        {"2024-03-04T05:06Z", 1'709'528'760'000},
        {"2024-03-04T14:06:07+09:00", 1'709'528'767'000},
        {"2024-03-04 14:06:07", 1'709'528'767'000}, // local time, Seoul
        {"2024-03-04", 1'709'478'000'000},          // midnight in Seoul
        {"yesterday", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-03-04T25:00", std::nullopt},
        {"2024-03-04X", std::nullopt},
        {"5w", std::nullopt},
        {"", std::nullopt},
    };
    // The rows with a zone and the one in local time name the same instant: 14:06:07 in Seoul,
    // nine hours ahead, is 05:06:07Z. The bare date is midnight in Seoul, 50,767 seconds earlier.
    // An unknown unit, an impossible month or hour, trailing text and empty input all give no
    // value.
    for (const auto& row : rows) {
        EXPECT_EQ(ParseSince(row.text, now), row.ms) << row.text;
    }
    // Milliseconds are padded to three digits: 89 is written as .089.
    EXPECT_EQ(FormatUtc(1'709'528'767'089), "2024-03-04T05:06:07.089Z");
    // ScopedEnv changes only the variable, so the library's own zone is reset here by hand.
    unsetenv("TZ");
    tzset();
}

} // namespace
} // namespace nimbrax::fleet
