/*
 * Keeps a journal of the commands sent to devices and of their results, as one JSON object per
 * line in a file private to the user. A run gets its identity from NewRun; Journal::Open prepares
 * the directory and the file, and the send and result lines go through Append, which writes a
 * batch under an exclusive lock. ReadJournal takes the shared lock, reads the file and joins each
 * result to the latest earlier send of the same run, family and MAC. A send line must therefore
 * stand before its result, and both must spell those three values alike.
 */
#include "fleet/journal.h"

#include "protocol/display_format.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <random>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbrax::fleet {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kDirectory = "nimbrax-detector";
constexpr const char* kFile = "journal.jsonl";

// Reads errno, so it has to be called right after the failing call, before another call can change
// it.
std::string Failure(const std::string& what, const std::string& path) {
    return "cannot " + what + " the journal " + path + ": " + std::strerror(errno);
}

// A HOME that is unset or not absolute is passed over for the effective user's passwd entry; when
// that gives nothing either, the result is empty.
std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    const passwd* entry = getpwuid(geteuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// Each missing directory of the path is made for the user alone; the last one is narrowed to
// the user when it allows more, and refused when it is not the user's or not a directory.
std::optional<JournalError> MakePrivateDirectory(const std::string& directory) {
    // The search starts at 1 to skip the root slash: "/a/b" makes "/a", then "/a/b" when no
    // further slash is found. A part that already exists is no error here; the last one is
    // examined below.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return Failure("create the directory of", part);
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat status {};
    // lstat does not follow a symbolic link, so a link in the last place is refused as not being a
    // directory.
    if (lstat(directory.c_str(), &status) != 0) {
        return Failure("look at the directory of", directory);
    }
    if (!S_ISDIR(status.st_mode)) {
        return "the journal's directory " + directory + " is not a directory";
    }
    if (status.st_uid != geteuid()) {
        return "the journal's directory " + directory + " belongs to another user";
    }
    // The mask covers the rights of group and others: 0755 leaves 055 and is narrowed, 0700 leaves
    // 0 and stays.
    if ((status.st_mode & 077) != 0 && chmod(directory.c_str(), 0700) != 0) {
        return Failure("narrow the directory of", directory);
    }
    return std::nullopt;
}

// A UTC time to the second, a hyphen and eight hex digits. The random part keeps runs started in
// the same second apart, which matters because ReadJournal matches results to sends by this text.
std::string RunId() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::array<unsigned char, 4> random{};
    // When getrandom fails or gives fewer than four bytes, all four are drawn again from
    // random_device.
    if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        std::random_device device;
        for (auto& byte : random) {
            byte = static_cast<unsigned char>(device());
        }
    }
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%02x%02x%02x%02x", random[0], random[1], random[2],
                  random[3]);
    return std::string(stamp) + suffix;
}

std::string UserName() {
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name) {
        return entry->pw_name;
    }
    return std::to_string(geteuid());
}

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return "";
    }
    return name;
}

Json Header(const RunInfo& run, const char* event) {
    Json line;
    line["time"] = FormatUtc(NowMs());
    line["run"] = run.run;
    line["event"] = event;
    return line;
}

// Reads back the form FormatUtc writes. All eight fields must convert, the last of them being the
// letter Z; timegm takes the fields as UTC, so the machine's time zone plays no part.
std::optional<std::int64_t> ParseUtc(const std::string& text) {
    std::tm tm{};
    int milliseconds = 0;
    char zone = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &tm.tm_year, &tm.tm_mon,
                    &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &milliseconds, &zone) != 8 ||
        zone != 'Z') {
        return std::nullopt;
    }
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000 + milliseconds;
}

// A missing key and a value of another type both give nothing, so callers need not tell them apart
// and get<std::string> cannot throw.
std::optional<std::string> Text(const Json& line, const char* key) {
    const auto found = line.find(key);
    if (found == line.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// A send line as a write, or nothing when it lacks what every send line has.
std::optional<JournalWrite> WriteOf(const Json& line) {
    JournalWrite write;
    const auto time = Text(line, "time");
    const auto ms = time ? ParseUtc(*time) : std::nullopt;
    const auto run = Text(line, "run");
    const auto family = Text(line, "family");
    const auto mac = Text(line, "mac");
    if (!ms || !run || !family || !mac || !protocol::FamilyFromKey(*family) ||
        !protocol::ParseMac(*mac)) {
        return std::nullopt;
    }
    write.time = *time;
    write.timeMs = *ms;
    write.run = *run;
    write.family = *family;
    write.mac = *mac;
    // These texts may be missing without spoiling the line. Sent, for one, leaves out an empty
    // interface name, and it comes back as empty here.
    write.command = Text(line, "command").value_or("");
    write.user = Text(line, "user").value_or("");
    write.host = Text(line, "host").value_or("");
    write.adapter = Text(line, "adapter").value_or("");
    write.interfaceName = Text(line, "interface").value_or("");
    // Unlike the texts above, both objects are required: without either of them the whole line is
    // refused. The key's first letter picks the member to fill.
    for (const char* key : {"before", "asked"}) {
        const auto found = line.find(key);
        if (found == line.end() || !found->is_object()) {
            return std::nullopt;
        }
        (key[0] == 'b' ? write.before : write.asked) = *found;
    }
    // Sent writes this list only when it is not empty, so its absence is normal; a list that is
    // present but malformed refuses the line.
    if (const auto secrets = line.find("secrets"); secrets != line.end()) {
        if (!secrets->is_array()) {
            return std::nullopt;
        }
        for (const Json& name : *secrets) {
            if (!name.is_string()) {
                return std::nullopt;
            }
            write.secretsAsked.push_back(name.get<std::string>());
        }
    }
    return write;
}

} // namespace

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Splits the milliseconds into whole seconds and a rest padded to three digits: 61045 gives a time
// ending in 00:01:01.045Z. ParseUtc depends on this exact layout.
std::string FormatUtc(std::int64_t epochMs) {
    const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(epochMs % 1000));
    return text;
}

// Accepts a span back from `nowMs`, or a date with an optional time, seconds and zone; a form it
// does not know gives nothing. The text is consumed from the left, and what remains in `rest` at
// the end must be a zone or empty.
std::optional<std::int64_t> ParseSince(const std::string& text, std::int64_t nowMs) {
    // A time back from now: 30m, 12h, 7d.
    if (text.size() >= 2 && std::isdigit(static_cast<unsigned char>(text[0]))) {
        const char unit = text.back();
        const std::string digits = text.substr(0, text.size() - 1);
        const std::int64_t scale = unit == 'm'   ? 60'000
                                   : unit == 'h' ? 3'600'000
                                   : unit == 'd' ? 86'400'000
                                                 : 0;
        // "90m" gives nowMs - 90 * 60000, that is 5400000 ms earlier. Six digits at most keep the
        // product well inside 64 bits even for days. A text that fails here goes on to be tried as
        // a date.
        if (scale != 0 && digits.size() <= 6 &&
            digits.find_first_not_of("0123456789") == std::string::npos) {
            return nowMs - std::stoll(digits) * scale;
        }
    }
    std::tm tm{};
    int consumed = 0;
    // %n stores how many characters were read and does not count as a conversion. Requiring 10
    // refuses a date with a one-digit month, which ends after 9.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &consumed) != 3 ||
        consumed != 10) {
        return std::nullopt;
    }
    std::string rest = text.substr(10);
    if (!rest.empty()) {
        if (rest[0] != 'T' && rest[0] != ' ') {
            return std::nullopt;
        }
        int used = 0;
        if (std::sscanf(rest.c_str() + 1, "%2d:%2d%n", &tm.tm_hour, &tm.tm_min, &used) != 2 ||
            used != 5) {
            return std::nullopt;
        }
        // Drops the separator and the five characters of hours and minutes.
        rest = rest.substr(6);
        // Seconds are optional. A colon with too little behind it is left in `rest` and refused by
        // the zone check below.
        if (rest.size() >= 3 && rest[0] == ':') {
            if (std::sscanf(rest.c_str() + 1, "%2d%n", &tm.tm_sec, &used) != 1 || used != 2) {
                return std::nullopt;
            }
            rest = rest.substr(3);
        }
    }
    // Checked while the month still counts from 1, before it is shifted to tm's 0 to 11. Second 60
    // is let through for leap seconds.
    if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
        tm.tm_min > 59 || tm.tm_sec > 60) {
        return std::nullopt;
    }
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    std::int64_t offsetSeconds = 0;
    bool utc = false;
    if (rest == "Z") {
        utc = true;
    } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
        int hours = 0;
        int minutes = 0;
        if (std::sscanf(rest.c_str() + 1, "%2d:%2d", &hours, &minutes) != 2) {
            return std::nullopt;
        }
        utc = true;
        // The offset is what the local clock is ahead of UTC, so it is subtracted later:
        // 12:00+02:00 has an offset of 7200 seconds and means 10:00 UTC.
        offsetSeconds = (rest[0] == '+' ? 1 : -1) * (hours * 3600 + minutes * 60);
    } else if (!rest.empty()) {
        return std::nullopt;
    }
    if (utc) {
        return (static_cast<std::int64_t>(timegm(&tm)) - offsetSeconds) * 1000;
    }
    // Without a zone the time is local; -1 makes mktime work out itself whether daylight saving
    // time applied on that date.
    tm.tm_isdst = -1;
    const std::time_t local = mktime(&tm);
    return local == -1 ? std::nullopt : std::optional(static_cast<std::int64_t>(local) * 1000);
}

// An empty result means that no absolute base directory was found; Journal::Open turns it into an
// error text that names the variables to set.
std::string JournalPath() {
    // The XDG base directory rules: a relative XDG_STATE_HOME is to be ignored.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        return std::string(state) + "/" + kDirectory + "/" + kFile;
    }
    const std::string home = HomeDirectory();
    if (home.empty()) {
        return "";
    }
    return home + "/.local/state/" + kDirectory + "/" + kFile;
}

RunInfo NewRun(const std::string& command) {
    return {RunId(), command, UserName(), HostName()};
}

std::variant<Journal, JournalError> Journal::Open(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        return JournalError("there is no place for the journal: set HOME or XDG_STATE_HOME");
    }
    if (auto error = MakePrivateDirectory(path.substr(0, path.rfind('/')))) {
        return *error;
    }
    // O_APPEND puts each write at the file's current end, also when another process has added
    // lines since. O_NOFOLLOW makes the open fail if the journal's name is a symbolic link.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Failure("open", path);
    }
    // From here the object owns the descriptor, so the error returns below close it. The checks
    // use fstat and fchmod on that descriptor rather than the path, and thus concern the file that
    // will be written.
    Journal journal(path, fd);
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        return Failure("look at", path);
    }
    if (!S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
        return "the journal " + path + " is not a file of this user's";
    }
    if ((status.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) {
        return Failure("narrow", path);
    }
    return journal;
}

Journal::Journal(std::string path, int fd)
    : m_path(std::move(path))
    , m_fd(fd) {}

// The source is left with -1, which its destructor skips: a descriptor has one owner and is closed
// once.
Journal::Journal(Journal&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(std::exchange(other.m_fd, -1)) {}

Journal& Journal::operator=(Journal&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed before it is replaced, or it would leak; the
        // self-assignment test above keeps this from closing the one to be kept.
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Journal::~Journal() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

// The batch is turned into text before the lock is taken, which keeps the locked time short.
// Indent -1 puts each object on one line, and JSON escapes line breaks inside strings, so a
// newline in the file always ends an entry. After a failed write, the bytes already written stay
// in the file.
std::optional<JournalError> Journal::Append(const std::vector<Json>& lines) {
    std::string text;
    for (const Json& line : lines) {
        // Texts from devices may hold bytes that are not UTF-8; replace rather than throw.
        text += line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    }
    while (flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return Failure("lock", m_path);
        }
    }
    std::optional<JournalError> error;
    std::string_view rest = text;
    while (!rest.empty()) {
        // write may take only part of the text; what is left is sent by the next pass, still under
        // the same lock, so no other Append gets in between.
        const ssize_t n = write(m_fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = Failure("write", m_path);
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // Flushed before returning, so that success means the lines were handed to the storage and not
    // just to the page cache.
    if (!error && fdatasync(m_fd) != 0) {
        error = Failure("flush", m_path);
    }
    flock(m_fd, LOCK_UN);
    return error;
}

// Writes one line per device, all in a single Append. Who ran the command, and where, is repeated
// on each line, so a send can be understood without any other line.
std::optional<JournalError> Journal::Sent(const RunInfo& run, std::span<const JournalSend> sends) {
    std::vector<Json> lines;
    for (const JournalSend& send : sends) {
        Json line = Header(run, "send");
        line["command"] = run.command;
        line["user"] = run.user;
        line["host"] = run.host;
        line["adapter"] = send.adapter;
        if (!send.interfaceName.empty()) {
            line["interface"] = send.interfaceName;
        }
        line["family"] = protocol::Traits(send.family).key;
        line["mac"] = protocol::FormatMacUpper(send.mac);
        line["before"] = send.before;
        line["asked"] = send.asked;
        if (!send.secretsAsked.empty()) {
            line["secrets"] = send.secretsAsked;
        }
        lines.push_back(std::move(line));
    }
    return Append(lines);
}

std::optional<JournalError> Journal::Results(const RunInfo& run,
                                             std::span<const JournalResult> results) {
    std::vector<Json> lines;
    for (const JournalResult& result : results) {
        Json line = Header(run, "result");
        // Family and MAC are spelled as in Sent, because ReadJournal compares them as text: a MAC
        // in lower case here would find no send.
        line["family"] = protocol::Traits(result.family).key;
        line["mac"] = protocol::FormatMacUpper(result.mac);
        line["result"] = result.result;
        if (!result.message.empty()) {
            line["message"] = result.message;
        }
        lines.push_back(std::move(line));
    }
    return Append(lines);
}

std::optional<JournalError> Journal::Result(const RunInfo& run, protocol::DeviceFamily family,
                                            const protocol::MacAddress& mac,
                                            const std::string& result, const std::string& message) {
    const JournalResult line{family, mac, result, message};
    return Results(run, std::span(&line, 1));
}

// A journal that does not exist yet reads as an empty one, without an error. Damaged lines do not
// stop the reading either: each gives a warning and its line number, and the rest is still used.
std::variant<JournalReading, JournalError> ReadJournal(const std::string& path) {
    JournalReading reading;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) {
            return reading;
        }
        return Failure("read", path);
    }
    // A line being appended is read whole or not at all.
    while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    std::string content;
    char chunk[65536];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            close(fd);
            return Failure("read", path);
        }
        content.append(chunk, static_cast<std::size_t>(n));
    }
    // Closing also releases the shared lock, so writers do not have to wait for the parsing below.
    close(fd);

    // A result belongs to the last write of its run and device before it.
    std::map<std::string, std::size_t> lastWrite;
    // Holds indexes rather than pointers in the map, since `writes` may move its elements as it
    // grows.
    const auto keyOf = [](const std::string& run, const std::string& family,
                          const std::string& mac) {
        return run + " " + family + " " + mac;
    };
    std::size_t number = 0;
    for (std::size_t begin = 0; begin < content.size();) {
        std::size_t end = content.find('\n', begin);
        // A last line without a newline counts as damaged even if it would parse, since its end
        // was never written. `begin` then passes the content's size and ends the loop.
        const bool complete = end != std::string::npos;
        end = complete ? end : content.size();
        const std::string text = content.substr(begin, end - begin);
        begin = end + 1;
        // Blank lines are counted before they are skipped, so the numbers reported match the lines
        // of the file.
        ++number;
        if (text.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        const std::string damaged =
            "journal line " + std::to_string(number) + " is damaged and was skipped";
        // With exceptions turned off, a text that is no JSON gives a discarded value, which is not
        // an object and so has no event.
        const Json line = Json::parse(text, nullptr, false);
        const auto event = line.is_object() ? Text(line, "event") : std::nullopt;
        if (!complete || !event) {
            reading.warnings.push_back(damaged);
            reading.damagedLines.push_back(number);
            continue;
        }
        if (*event == "send") {
            auto write = WriteOf(line);
            if (!write) {
                reading.warnings.push_back(damaged);
                reading.damagedLines.push_back(number);
                continue;
            }
            // A second send to the same device in one run takes over the entry. With sends at
            // index 0 and 3, a result between them goes to 0 and one after both goes to 3.
            lastWrite[keyOf(write->run, write->family, write->mac)] = reading.writes.size();
            reading.writes.push_back(std::move(*write));
            continue;
        }
        const auto run = Text(line, "run");
        const auto family = Text(line, "family");
        const auto mac = Text(line, "mac");
        const auto result = Text(line, "result");
        // An unknown event, a missing text and a result without an earlier send all end up as "not
        // found" and are reported as damaged.
        const auto found = run && family && mac && result && *event == "result"
                               ? lastWrite.find(keyOf(*run, *family, *mac))
                               : lastWrite.end();
        if (found == lastWrite.end()) {
            reading.warnings.push_back(damaged);
            reading.damagedLines.push_back(number);
            continue;
        }
        JournalWrite& write = reading.writes[found->second];
        // If a write has several results, the last one in the file stays, along with its message
        // or an empty one.
        write.result = *result;
        write.message = Text(line, "message").value_or("");
    }
    return reading;
}

} // namespace nimbrax::fleet
