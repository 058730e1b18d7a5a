/*
 * Turns the text of a plan, JSON or CSV, into numbered entries or into the list of problems found
 * in it. ReadPlanFile loads the content, ParsePlan strips a byte order mark and picks the parser
 * by the first character that is not blank, and both parsers hand a device's keyed values to
 * AddEntry, which checks mac and family. The result is never a mix: one problem is enough to hold
 * back the entries. Entry numbers come from the size of the entries vector, so a refused entry
 * must still leave a placeholder there, or later problems would name the wrong device.
 */
#include "fleet/plan_file.h"

#include "fleet/bounded_file.h"
#include "protocol/display_format.h"
#include "protocol/parse_helpers.h"
#include "protocol/text_conversion.h"

#include <algorithm>
#include <map>
#include <set>

namespace nimbrax::fleet {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Entry 0 stands for the plan as a whole. Kind and reason keep their defaults, so the problem
// counts as BadPlan and is told by its words alone.
PlanProblem WholePlan(std::string why) {
    return {0, "", "", "", std::move(why)};
}

// Expects a code point up to 0x10FFFF that is no surrogate; UnescapeCsvText checks both before
// calling, as nothing is tested here.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // Two bytes carry 5 + 6 bits: 0xE9 gives C3 A9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Three bytes carry 4 + 6 + 6 bits: 0x20AC gives E2 82 AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Four bytes carry 3 + 6 + 6 + 6 bits: 0x1F600 gives F0 9F 98 80.
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::optional<unsigned> HexValue(std::string_view digits) {
    unsigned value = 0;
    for (char c : digits) {
        const int digit = protocol::HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        // Each digit shifts the earlier ones up by four bits: "2a" goes 2, then 2 * 16 + 10 = 42.
        // Eight digits fill 32 bits, so a longer input would lose its first digits; the caller
        // passes 2, 4 or 8.
        value = value << 4 | static_cast<unsigned>(digit);
    }
    return value;
}

// Checks the entry's identity, turning it into a PlanEntry; problems are appended.
void AddEntry(std::vector<PlanEntry>& entries, std::vector<PlanProblem>& problems,
              std::map<protocol::MacAddress, std::size_t>& seen, Json values, bool fromCsv) {
    PlanEntry entry;
    // Counts placeholders too, so the number is the entry's position in the plan even after
    // refused ones.
    entry.number = entries.size() + 1;
    entry.fromCsv = fromCsv;
    PlanProblem problem{entry.number, "", "", "", ""};
    const auto mac = values.find("mac");
    const auto family = values.find("family");
    // A mac or family that is not a string leaves its text empty here. It is then reported as
    // malformed, not as missing, because the checks below tell the two apart by the iterator.
    if (mac != values.end() && mac->is_string()) {
        problem.mac = mac->get<std::string>();
    }
    if (family != values.end() && family->is_string()) {
        problem.family = family->get<std::string>();
    }
    const auto parsedMac = protocol::ParseMac(problem.mac);
    const auto parsedFamily = protocol::FamilyFromKey(problem.family);
    std::size_t before = problems.size();
    if (mac == values.end()) {
        problems.push_back({entry.number, "", problem.family, "mac",
                            "missing: every entry names "
                            "its device by mac"});
    } else if (!parsedMac) {
        problems.push_back(
            {entry.number, "", problem.family, "mac", "not a MAC address like 00:1A:2B:3C:4D:5E"});
        // Text that is no MAC is not repeated as the device's name in the family problem that may
        // follow.
        problem.mac.clear();
    }
    if (family == values.end()) {
        problems.push_back({entry.number, problem.mac, "", "family",
                            "missing: every entry names its family (server, ub, ub3 or quin)"});
    } else if (!parsedFamily) {
        problems.push_back({entry.number, problem.mac, problem.family, "family",
                            "not one of server, ub, ub3 or quin"});
    }
    if (parsedMac) {
        // emplace leaves an existing MAC's number alone, so a third mention still points to the
        // first entry. The MAC is noted even when the family is wrong, which lets a later
        // duplicate be found in the same run.
        const auto [first, fresh] = seen.emplace(*parsedMac, entry.number);
        if (!fresh) {
            problems.push_back({entry.number, protocol::FormatMacUpper(*parsedMac), problem.family,
                                "mac",
                                "the same device as entry " + std::to_string(first->second) +
                                    ": a device is given once"});
        }
    }
    if (problems.size() != before) {
        // The entry keeps its number; later entries count on.
        entries.push_back({});
        // Number 0 marks the placeholder, since real entries count from 1; Kept goes by it.
        entries.back().number = 0;
        return;
    }
    // Both optionals hold a value here: a missing or malformed mac or family has added a problem
    // and returned above.
    entry.mac = *parsedMac;
    entry.family = *parsedFamily;
    entry.values = std::move(values);
    // The MAC as find prints it, whatever case it was given in.
    entry.values["mac"] = protocol::FormatMacUpper(entry.mac);
    entries.push_back(std::move(entry));
}

std::vector<PlanEntry> Kept(std::vector<PlanEntry> entries) {
    std::erase_if(entries, [](const PlanEntry& entry) { return entry.number == 0; });
    return entries;
}

PlanRead ParseJson(std::string_view text) {
    std::vector<PlanProblem> problems;
    // Only one level of objects in one array: deeper nesting is refused before it is built,
    // and a key given twice in one object would leave which value counts to chance.
    std::vector<std::set<std::string>> keys;
    // Counts the array's elements while parsing, in step with `number` in the loop below, so a key
    // given twice in the second object is reported for entry 2.
    std::size_t elements = 0;
    std::string nested;
    const Json::parser_callback_t check = [&](int depth, Json::parse_event_t event, Json& parsed) {
        using Event = Json::parse_event_t;
        // The array opens at depth 0, its objects at depth 1, and their keys and values come at
        // depth 2. Anything at depth 3 is inside a nested array or object. The first such event
        // sets the text, so the problem is listed once however much is nested.
        if (depth > 2 && nested.empty()) {
            nested = "values are texts, numbers or true/false, not arrays or objects";
        }
        if (depth == 1 && (event == Event::object_start || event == Event::array_start ||
                           event == Event::value)) {
            ++elements;
            // A new element starts with an empty key set, as the same key in two different objects
            // is normal.
            keys.assign(1, {});
        } else if (event == Event::key && depth == 2 && !keys.empty()) {
            // This has to be caught during the parse, since the finished object holds a key only
            // once.
            const std::string key = parsed.get<std::string>();
            if (!keys.back().insert(key).second) {
                problems.push_back({elements, "", "", key, "given twice in one entry"});
            }
        }
        return depth <= 2;
    };
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    Json plan = Json::parse(text, check, false);
    if (plan.is_discarded()) {
        return std::vector{WholePlan("not valid JSON (a plan is a JSON array as find --json "
                                     "prints it, or a CSV as find --csv prints it)")};
    }
    if (!plan.is_array()) {
        return std::vector{WholePlan("a JSON plan is an array of objects, one per device")};
    }
    if (plan.empty()) {
        return std::vector{WholePlan("the plan names no device")};
    }
    std::vector<PlanEntry> entries;
    std::map<protocol::MacAddress, std::size_t> seen;
    std::size_t number = 0;
    for (Json& value : plan) {
        ++number;
        if (!value.is_object()) {
            problems.push_back(
                {number, "", "", "",
                 "an entry is an object (" + std::string(value.type_name()) + " given)"});
            entries.push_back({});
            continue;
        }
        // The value is moved out of `plan`, which is not read again after this loop.
        AddEntry(entries, problems, seen, std::move(value), false);
    }
    if (!nested.empty()) {
        problems.push_back(WholePlan(nested));
    }
    // The stable sort brings problems of the whole plan (entry 0) to the front and keeps the order
    // found within one entry.
    if (!problems.empty()) {
        // A key given twice was seen while parsing, before the entries were looked at.
        std::ranges::stable_sort(problems, {}, &PlanProblem::entry);
        return problems;
    }
    return Kept(std::move(entries));
}

// The records of a CSV text: cells split at commas, quotes taken off; each record with the
// line it starts on. An error text when a quote is not closed.
std::variant<std::vector<std::pair<std::size_t, std::vector<std::string>>>, std::string>
CsvRecords(std::string_view text) {
    std::vector<std::pair<std::size_t, std::vector<std::string>>> records;
    std::vector<std::string> cells(1);
    std::size_t line = 1;
    std::size_t recordLine = 1;
    bool quoted = false;
    bool wasQuoted = false;
    const auto endRecord = [&] {
        // A blank line is one empty cell without quotes, and is skipped. A line holding just ""
        // counts as a record, which is what wasQuoted is for.
        const bool blank = cells.size() == 1 && cells[0].empty() && !wasQuoted;
        if (!blank) {
            records.emplace_back(recordLine, std::move(cells));
        }
        cells.assign(1, {});
        wasQuoted = false;
        // The caller has already counted the line break, so `line` is where the next record
        // starts.
        recordLine = line;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote inside quotes is one quote character: """a""" reads as "a" with its
            // quotes. This test must come before the one for the closing quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // A line break inside quotes belongs to the cell but still counts as a line, so
                // later messages name the right one.
                line += c == '\n' ? 1 : 0;
                cells.back() += c;
            }
        } else if (c == '"' && cells.back().empty()) {
            quoted = true;
            wasQuoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            // Steps over the LF of a CR LF pair, so the pair counts as one line end.
            i += c == '\r' ? 1 : 0;
            ++line;
            endRecord();
        } else if (c == '\r') {
            // Read as a cell's character, every line would be one record.
            return "line " + std::to_string(line) +
                   " ends in a carriage return alone: save the plan with LF or CR LF line ends";
        } else {
            cells.back() += c;
        }
    }
    if (quoted) {
        return "line " + std::to_string(recordLine) + ": a quoted cell is not closed";
    }
    // Ends a last record that has no line break after it. After a final line break the cells are
    // blank and nothing is added.
    endRecord();
    return records;
}

PlanRead ParseCsv(std::string_view text) {
    auto split = CsvRecords(text);
    if (const auto* error = std::get_if<std::string>(&split)) {
        return std::vector{WholePlan("not a CSV plan: " + *error)};
    }
    const auto& records = std::get<0>(split);
    const auto notAPlan = [] {
        return std::vector{WholePlan(
            "neither a JSON array nor a CSV whose first line names the columns, mac and family "
            "among them (a plan is what find --json or find --csv prints)")};
    };
    if (records.empty()) {
        return std::vector{WholePlan("the plan is empty")};
    }
    const std::vector<std::string>& header = records.front().second;
    std::set<std::string> columns;
    std::vector<PlanProblem> problems;
    for (const std::string& column : header) {
        if (!columns.insert(column).second) {
            problems.push_back(WholePlan("the column " + column + " is named twice"));
        }
    }
    // Comes before the columns named twice are reported: text without these two columns is
    // probably no plan at all, and its repeated words would only mislead.
    if (!columns.contains("mac") || !columns.contains("family")) {
        return notAPlan();
    }
    if (!problems.empty()) {
        return problems;
    }
    if (records.size() == 1) {
        return std::vector{WholePlan("the plan names no device")};
    }
    std::vector<PlanEntry> entries;
    std::map<protocol::MacAddress, std::size_t> seen;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& [line, cells] = records[r];
        // The number AddEntry will work out as well, needed here for problems found before it is
        // called.
        const std::size_t number = entries.size() + 1;
        if (cells.size() != header.size()) {
            problems.push_back({number, "", "", "",
                                "line " + std::to_string(line) + " has " +
                                    std::to_string(cells.size()) + " cells, the header " +
                                    std::to_string(header.size())});
            entries.push_back({});
            continue;
        }
        Json values = Json::object();
        bool usable = true;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            auto cell = UnescapeCsvText(cells[c]);
            if (const auto* error = std::get_if<1>(&cell)) {
                problems.push_back({number, "", "", header[c], *error});
                usable = false;
                // Goes on with the next cell, so every bad cell of the row is listed. The row
                // itself is then left out of AddEntry, which would otherwise report a bad mac cell
                // as missing.
                continue;
            }
            // Header names are unique by now, so no cell overwrites another. Values stay texts
            // even when they look like numbers; fromCsv tells later readers so.
            values[header[c]] = std::get<0>(cell);
        }
        if (!usable) {
            entries.push_back({});
            continue;
        }
        AddEntry(entries, problems, seen, std::move(values), true);
    }
    if (!problems.empty()) {
        // Needs no sorting, unlike the JSON reader: rows are checked one after the other, so the
        // problems already stand in entry order.
        return problems;
    }
    return Kept(std::move(entries));
}

} // namespace

std::variant<std::string, std::string> UnescapeCsvText(std::string_view cell) {
    using Result = std::variant<std::string, std::string>;
    // A spreadsheet would read a cell beginning with = + - @ as a formula: the writer puts a '
    // before such a text, and before a text that itself begins with one.
    if (!cell.empty() && cell.front() == '\'') {
        // Takes off one quote at most: '=1+1 becomes =1+1, and ''a becomes 'a.
        cell.remove_prefix(1);
    }
    std::string text;
    text.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
            text += cell[i];
            continue;
        }
        const std::string_view rest = cell.substr(i + 1);
        const char kind = rest.empty() ? '\0' : rest.front();
        if (kind == '\\') {
            text += '\\';
        } else if (kind == 'n' || kind == 'r' || kind == 't') {
            text += kind == 'n' ? '\n' : kind == 'r' ? '\r' : '\t';
        } else if (kind == 'x' || kind == 'u' || kind == 'U') {
            const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 8;
            // `rest` begins with the kind letter, so it must be longer than the digit count for
            // all digits to be there. They name a code point, not a raw byte: \xE9 adds the two
            // bytes C3 A9.
            const auto value =
                rest.size() > digits ? HexValue(rest.substr(1, digits)) : std::nullopt;
            if (value && *value > 0x10FFFF) {
                return Result(std::in_place_index<1>, "'\\U' past 0010FFFF names no character");
            }
            // Surrogates D800 to DFFF are refused as well, since UTF-8 has no encoding for them.
            if (!value || (*value >= 0xD800 && *value <= 0xDFFF)) {
                return Result(std::in_place_index<1>, "'\\" + std::string(1, kind) + "' needs " +
                                                          std::to_string(digits) +
                                                          " hexadecimal digits");
            }
            AppendUtf8(text, *value);
            // For \x0A, i moves from the backslash by 2 for the digits, by 1 for the letter below
            // and by 1 in the loop, 4 characters in all.
            i += digits;
        } else {
            return Result(std::in_place_index<1>,
                          "a backslash begins an escape (\\\\, \\n, \\r, \\t, \\xHH, \\uHHHH or "
                          "\\UHHHHHHHH)");
        }
        ++i;
    }
    // Escapes add whole characters, but bytes copied from the cell as they stand may still be
    // malformed. Both alternatives of the result are strings, so the index alone tells text from
    // error.
    if (!protocol::IsValidUtf8(text)) {
        return Result(std::in_place_index<1>, "the text is not UTF-8");
    }
    return Result(std::in_place_index<0>, std::move(text));
}

PlanRead ParsePlan(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return std::vector{WholePlan("the plan is empty")};
    }
    // Catches, among others, a plan saved as UTF-16, where plain letters come with zero bytes.
    if (text.find('\0') != std::string_view::npos) {
        return std::vector{WholePlan("the plan holds NUL bytes: it is no text")};
    }
    // A lone object goes to the JSON reader too, for its message that a plan is an array rather
    // than a complaint about CSV columns.
    if (text[first] == '[' || text[first] == '{') {
        return ParseJson(text);
    }
    return ParseCsv(text);
}

PlanRead ReadPlanFile(const std::string& path) {
    auto read = ReadBoundedFile(path, kPlanFileLimit);
    if (auto* error = std::get_if<std::string>(&read)) {
        return std::vector{WholePlan(std::move(*error))};
    }
    return ParsePlan(std::get<BoundedFile>(read).content);
}

} // namespace nimbrax::fleet
