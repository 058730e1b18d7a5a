/*
 * Reads small text files and numbers, and checks or rewrites interface names; a failed read or
 * parse comes back as an empty optional.
 */
#include "diagnosis/system_files.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <net/if.h>
#include <sstream>

namespace nimbrax::diagnosis {

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets failbit on text, not on file, so it yields an empty string.
    text << file.rdbuf();
    if (file.bad()) {
        return std::nullopt;
    }
    return text.str();
}

std::optional<long long> ReadNumberFile(const std::string& path) {
    const auto text = ReadTextFile(path);
    if (!text) {
        return std::nullopt;
    }
    const char* begin = text->data();
    const char* end = begin + text->size();
    while (begin != end && (*begin == ' ' || *begin == '\t')) {
        ++begin;
    }
    long long value = 0;
    // from_chars skips no blanks itself and stops at the first non-digit: "1500\n" gives 1500,
    // while a number too large for long long gives nothing.
    const auto [rest, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || rest == begin) {
        return std::nullopt;
    }
    return value;
}

bool IsPlainInterfaceName(std::string_view name) {
    // IF_NAMESIZE counts the closing null: with Linux's 16, a name has at most 15 bytes.
    return !name.empty() && name.size() < IF_NAMESIZE && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\0' || c == '\n'; });
}

std::string SysctlInterfaceKey(std::string_view name) {
    std::string key(name);
    std::replace(key.begin(), key.end(), '.', '/');
    return key;
}

} // namespace nimbrax::diagnosis
