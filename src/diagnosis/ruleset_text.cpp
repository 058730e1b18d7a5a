/*
 * Indexes a printed nftables ruleset so that single rules and chain headers can be quoted later.
 * The constructor makes one pass over the lines, tracking brace depth to know which table and
 * chain it is in, and fills two maps. Rule and ChainHeader only look up in those maps and must
 * build their keys exactly as the constructor did. Names are kept without quotes, so lookups take
 * bare names.
 */
#include "diagnosis/ruleset_text.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace nimbrax::diagnosis {
namespace {

// The separator keeps the parts apart: without it, table "a" with chain "bc" and table "ab" with
// chain "c" would share a key.
std::string Key(const std::string& family, const std::string& table, const std::string& chain) {
    return family + '\x1f' + table + '\x1f' + chain;
}

std::string Unquoted(std::string word) {
    // The size check lets a lone quote character pass unchanged instead of counting it as both
    // ends.
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
        return word.substr(1, word.size() - 2);
    }
    return word;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// Braces opened minus closed, outside quoted strings and the trailing comment.
int BraceBalance(std::string_view line) {
    // A set within a rule, such as { 22, 80 }, opens and closes on the same line and adds up to 0,
    // while "chain input {" gives 1.
    int balance = 0;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '#') {
            break;
        } else if (!quoted && c == '{') {
            ++balance;
        } else if (!quoted && c == '}') {
            --balance;
        }
    }
    return balance;
}

std::string Trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

} // namespace

RulesetText::RulesetText(std::string_view text) {
    std::istringstream lines{std::string(text)};
    std::string family, table, chain;
    int depth = 0;
    for (std::string raw; std::getline(lines, raw);) {
        const std::string line = Trimmed(raw);
        const auto words = Words(line);
        // Depth 0 is outside tables, 1 inside a table, 2 inside a chain. "table inet filter {"
        // leads to 1 and "chain input {" to 2; there "tcp dport 22 accept # handle 4" is stored
        // under inet, filter, input and 4.
        if (depth == 0 && words.size() >= 3 && words[0] == "table") {
            family = words[1];
            table = Unquoted(words[2]);
        } else if (depth == 1) {
            // Any other line at this depth, such as the start of a set, clears the chain, so that
            // the set's contents at depth 2 are not taken for rules.
            chain = words.size() >= 2 && words[0] == "chain" ? Unquoted(words[1]) : "";
        } else if (depth == 2 && !chain.empty()) {
            // Searches from the end, because a rule's own comment could contain the same text; the
            // handle comes last.
            const std::size_t mark = line.rfind(" # handle ");
            if (mark != std::string::npos) {
                std::int64_t handle = 0;
                // 10 is the length of " # handle "; the two must change together.
                const char* first = line.data() + mark + 10;
                const auto [rest, error] =
                    std::from_chars(first, line.data() + line.size(), handle);
                if (error == std::errc()) {
                    m_rules[Key(family, table, chain) + '\x1f' + std::to_string(handle)] =
                        line.substr(0, mark);
                }
            } else if (words.size() >= 2 && words[0] == "type") {
                m_headers[Key(family, table, chain)] = line;
            }
        }
        // The depth changes only after the line is handled, so an opening line is judged by the
        // level it stands on.
        depth += BraceBalance(line);
        // An extra closing brace must not leave the depth negative, or the next table line would
        // not be seen at depth 0.
        if (depth < 0) {
            depth = 0;
        }
    }
}

std::optional<std::string> RulesetText::Rule(const std::string& family, const std::string& table,
                                             const std::string& chain, std::int64_t handle) const {
    const auto found = m_rules.find(Key(family, table, chain) + '\x1f' + std::to_string(handle));
    return found == m_rules.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> RulesetText::ChainHeader(const std::string& family,
                                                    const std::string& table,
                                                    const std::string& chain) const {
    // Chains without a "type" line, which are those not attached to a hook, have no header and
    // give nullopt.
    const auto found = m_headers.find(Key(family, table, chain));
    return found == m_headers.end() ? std::nullopt : std::optional(found->second);
}

} // namespace nimbrax::diagnosis
