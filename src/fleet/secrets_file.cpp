/*
 * Reads device passwords from a text file with one MAC address and password per line.
 * ReadSecretsFile loads the file within a size limit and checks its permissions before
 * ParseSecrets sees the content. The first problem ends the reading with a message instead of a
 * partial map, and the parser's messages give the file and line but do not repeat the password.
 */
#include "fleet/secrets_file.h"

#include "fleet/bounded_file.h"
#include "protocol/display_format.h"

#include <sstream>

namespace nimbrax::fleet {
namespace {

std::string ModeText(mode_t mode) {
    std::ostringstream text;
    text << "0" << std::oct << (mode & 0777);
    return text.str();
}

} // namespace

std::variant<Secrets, std::string> ParseSecrets(const std::string& text, const std::string& name) {
    if (text.find('\0') != std::string::npos) {
        return name + " holds a NUL byte, which no password can carry";
    }
    Secrets secrets;
    std::map<protocol::MacAddress, std::size_t> lineOf;
    std::istringstream lines(text);
    std::string line;
    for (std::size_t number = 1; std::getline(lines, line); ++number) {
        // getline leaves the carriage return of a CRLF file, which would otherwise become part of
        // the password.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Blank lines and lines whose first visible character is # are skipped, yet still counted,
        // so the reported numbers match an editor's. A # further along belongs to the password.
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const std::string where = name + " line " + std::to_string(number) + ": ";
        const auto end = line.find_first_of(" \t", start);
        const auto mac = protocol::ParseMac(line.substr(start, end - start));
        if (!mac) {
            return where + "does not begin with a MAC address like 00:1A:2B:3C:4D:5E";
        }
        const auto password = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
        if (password == std::string::npos) {
            return where + "no password after the MAC address";
        }
        // Compared as the parsed address; a repeat is refused even when both passwords are equal.
        if (const auto first = lineOf.find(*mac); first != lineOf.end()) {
            return where + "a second password for " + protocol::FormatMacUpper(*mac) +
                   " (the first is on line " + std::to_string(first->second) + ")";
        }
        lineOf.emplace(*mac, number);
        // Everything to the end of the line is the password, inner and trailing blanks included:
        // "my pass " keeps its last space.
        secrets.emplace(*mac, line.substr(password));
    }
    return secrets;
}

std::variant<Secrets, std::string> ReadSecretsFile(const std::string& path) {
    auto read = ReadBoundedFile(path, kSecretsFileLimit);
    if (auto* error = std::get_if<std::string>(&read)) {
        return std::move(*error);
    }
    const BoundedFile& file = std::get<BoundedFile>(read);
    // Any group or other bit refuses a regular file: 0640 & 077 leaves 040, while 0600 leaves 0.
    // Other kinds, such as a pipe, skip the check.
    if (file.regular && (file.mode & 077) != 0) {
        return path + " is readable or writable by others (mode " + ModeText(file.mode) +
               "): make it readable by its owner only, chmod 600 " + path;
    }
    return ParseSecrets(file.content, path);
}

} // namespace nimbrax::fleet
