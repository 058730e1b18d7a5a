// Reading a plan: what find prints, edited, back into keyed entries, and every way a file can
// be no plan.
#include "fleet/plan_file.h"
#include "protocol/display_format.h"
#include "report/devices_csv.h"
#include "scratch_dir.h"
#include "support/protocol_vectors.h"

#include <gtest/gtest.h>

namespace nimbrax::fleet {
namespace {

using protocol::DeviceFamily;
namespace vectors = nimbrax::testing::vectors;

// Unwraps a plan that is expected to parse. A refused one records a non-fatal failure carrying its
// first problem and yields an empty vector, so a caller must ASSERT the size before it indexes.
std::vector<PlanEntry> Entries(std::string_view text) {
    auto read = ParsePlan(text);
    if (const auto* problems = std::get_if<std::vector<PlanProblem>>(&read)) {
        ADD_FAILURE() << DescribeProblem(problems->front());
        return {};
    }
    return std::get<std::vector<PlanEntry>>(std::move(read));
}

// The counterpart of Entries for plans expected to be refused: it records no failure itself and
// keeps the problems in the order ParsePlan lists them. An empty result means the text was
// accepted.
std::vector<std::string> Problems(std::string_view text) {
    auto read = ParsePlan(text);
    std::vector<std::string> described;
    if (const auto* problems = std::get_if<std::vector<PlanProblem>>(&read)) {
        for (const PlanProblem& problem : *problems) {
            described.push_back(DescribeProblem(problem));
        }
    }
    return described;
}

TEST(PlanFile, JsonEntriesKeepTheirKeysAndJsonTypes) {
    const auto entries = Entries(R"([
        {"family": "ub", "mac": "02:4e:58:02:00:01", "relayPort": 6000, "name": "현관"},
        {"family": "server", "mac": "02:4E:58:01:00:00", "dhcp": 0, "ipConflict": false}
    ])");
    ASSERT_EQ(entries.size(), 2U);
    // Entries are numbered from 1, the same number that problem texts use, as in "entry 2".
    EXPECT_EQ(entries[0].number, 1U);
    EXPECT_EQ(entries[0].family, DeviceFamily::UB);
    EXPECT_EQ(protocol::FormatMacUpper(entries[0].mac), "02:4E:58:02:00:01");
    // The address is normalised inside the values too: the plan gave "4e" in lower case and the
    // value reads "4E". The other values keep what was written, so 6000 stays a number and false a
    // boolean.
    EXPECT_EQ(entries[0].values["mac"], "02:4E:58:02:00:01");
    EXPECT_EQ(entries[0].values["relayPort"], 6000);
    EXPECT_EQ(entries[0].values["name"], "현관");
    EXPECT_FALSE(entries[0].fromCsv);
    EXPECT_EQ(entries[1].family, DeviceFamily::Server);
    EXPECT_EQ(entries[1].values["ipConflict"], false);
}

// What find --csv writes reads back exactly: quotes, commas, control characters, a leading
// formula sign, a leading quote, a backslash and Hangul.
TEST(PlanFile, CsvAsFindWritesItReadsBackExactly) {
    // Each name is one hazard for a round trip. The entry with a literal backslash, x, 4 and 1
    // must come back as those four characters, not as "A", which it would if the reader undid an
    // escape the writer had not made. The last one carries a right-to-left override, a line
    // separator, a byte-order mark and a tag character, which a viewer may not show.
    const std::vector<std::string> names = {
        "a,\"b\"",
        "=SUM(A1)",
        "+1",
        "-x",
        "@cmd",
        "'quoted",
        "tab\there",
        "back\\slash",
        "line\nbreak",
        "\x1b[2J\u009b",
        "현관 센서",
        "\\x41",
        "abc\u202egpj.exe\u2028\ufeff\U000e0041",
    };
    std::vector<std::vector<protocol::Byte>> replies;
    std::vector<report::ReportedDevice> devices;
    for (std::size_t i = 0; i < names.size(); ++i) {
        replies.push_back(vectors::WithFields(
            vectors::Ub3FindReply(),
            {{"mac",
              protocol::FormatMacUpper({2, 0x4E, 0x58, 3, 0, static_cast<protocol::Byte>(i)})},
             {"name", names[i]}}));
    }
    // The devices are built only after replies has stopped growing. Merging the two loops would
    // let a reallocation move the replies while earlier devices may still refer to them.
    for (const auto& reply : replies) {
        devices.push_back({"10.77.0.1", DeviceFamily::UB3, reply});
    }
    const std::string csv = report::DevicesCsv(devices, {});
    const auto entries = Entries(csv);
    ASSERT_EQ(entries.size(), names.size()) << csv;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(entries[i].values["name"], names[i]) << csv;
        EXPECT_EQ(entries[i].values["family"], "ub3");
        EXPECT_TRUE(entries[i].fromCsv);
    }
    // With the byte-order mark the window's export writes, and Windows line ends.
    std::string exported = "\xEF\xBB\xBF" + csv;
    // Inserting at the newline pushes it one place on, so the next search starts two places later.
    // In "a\nb" the newline at 1 moves to 2 and the search resumes at 3; a step of one would find
    // the same newline for ever.
    for (std::size_t at = 0; (at = exported.find('\n', at)) != std::string::npos; at += 2) {
        exported.insert(at, "\r");
    }
    // Only the number of entries is compared for this form, the names having been checked above.
    EXPECT_EQ(Entries(exported).size(), names.size());
}

TEST(PlanFile, EveryProblemIsListedWithItsEntryAndField) {
    const struct {
        // A std::string and not a C string, because one row contains a NUL. Its explicit length of
        // 12 covers ten characters, the newline and the NUL; without it the text would end at the
        // newline and be a mere header that names no device.
        std::string text;
        std::vector<std::string> problems;
    } rows[] = {
        {"", {"the plan is empty"}},
        {" \n\t\n", {"the plan is empty"}},
        {"[]", {"the plan names no device"}},
        {"mac,family\n", {"the plan names no device"}},
        {"[{\"mac\": ",
         {"not valid JSON (a plan is a JSON array as find --json prints it, or "
          "a CSV as find --csv prints it)"}},
        {"{\"mac\": \"02:4E:58:02:00:01\"}",
         {"a JSON plan is an array of objects, one per device"}},
        {"\x89PNG\r\n\x1a\n",
         {"neither a JSON array nor a CSV whose first line names the "
          "columns, mac and family among them (a plan is what find --json or "
          "find --csv prints)"}},
        {std::string("mac,family\n\0", 12), {"the plan holds NUL bytes: it is no text"}},
        {R"([{"mac": "02:4E:58:02:00:01", "family": "ub"}, 7,
             {"family": "ub"},
             {"mac": "02:4E:58:02:00:0Z", "family": "ub"},
             {"mac": "02:4e:58:02:00:01", "family": "ub3"},
             {"mac": "02:4E:58:02:00:05", "family": "router"},
             {"mac": "02:4E:58:02:00:06", "family": "ub", "name": "a", "name": "b"}])",
         {"entry 2: an entry is an object (number given)",
          "entry 3 (ub), mac: missing: every entry names its device by mac",
          "entry 4 (ub), mac: not a MAC address like 00:1A:2B:3C:4D:5E",
          "entry 5 (02:4E:58:02:00:01 ub3), mac: the same device as entry 1: a device is given "
          "once",
          "entry 6 (02:4E:58:02:00:05 router), family: not one of server, ub, ub3 or quin",
          "entry 7, name: given twice in one entry"}},
        {R"([{"mac": "02:4E:58:02:00:01", "family": "ub", "name": {"a": [1]}}])",
         {"values are texts, numbers or true/false, not arrays or objects"}},
        {"mac,family,name\n02:4E:58:02:00:01,ub\n02:4E:58:02:00:02,ub,\"x\n",
         {"not a CSV plan: line 3: a quoted cell is not closed"}},
        {"mac,family,name\n02:4E:58:02:00:01,ub\n02:4E:58:02:00:02,ub,a\\q,\n"
         "02:4E:58:02:00:03,ub,\\x4\n02:4E:58:02:00:04,ub,\xff\n",
         {"entry 1: line 2 has 2 cells, the header 3", "entry 2: line 3 has 4 cells, the header 3",
          "entry 3, name: '\\x' needs 2 hexadecimal digits",
          "entry 4, name: the text is not UTF-8"}},
        {"mac,family,mac\n1,2,3\n", {"the column mac is named twice"}},
        {"mac,family,name\r02:4E:58:02:00:01,ub,a\r",
         {"not a CSV plan: line 1 ends in a carriage return alone: save the plan with LF or CR LF "
          "line ends"}},
        {"mac,family,name\n02:4E:58:02:00:01,ub,\\U00110000\n",
         {"entry 1, name: '\\U' past 0010FFFF names no character"}},
    };
    // The rows have no names, so a mismatch prints the text of the plan. EXPECT lets the remaining
    // rows run.
    for (const auto& row : rows) {
        EXPECT_EQ(Problems(row.text), row.problems) << row.text;
    }
}

TEST(PlanFile, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // 100001 arrays deep and properly closed, so the text can't be refused as bad syntax. A parser
    // that recursed without a limit would crash the test program instead of failing the
    // expectation.
    const std::string deep = "[" + std::string(100000, '[') + std::string(100000, ']') + "]";
    EXPECT_FALSE(Problems(deep).empty());
}

TEST(PlanFile, AFileLargerThanAPlanIsRefusedBeforeItIsRead) {
    const testing::ScratchDir dir;
    // Two bytes over the limit. Blanks between the brackets are valid JSON, so read in full this
    // would be an empty array and give "the plan names no device"; the wording checked below shows
    // that the size was the ground.
    std::string large = "[" + std::string(kPlanFileLimit, ' ') + "]";
    const auto read = ReadPlanFile(dir.Write("large.json", large));
    ASSERT_TRUE(std::holds_alternative<std::vector<PlanProblem>>(read));
    EXPECT_NE(std::get<1>(read).front().why.find("larger than 8 MiB"), std::string::npos);
    // An ordinary file still reads, here with family before mac, since columns are found by the
    // names in the header and not by their place.
    EXPECT_TRUE(std::holds_alternative<std::vector<PlanEntry>>(
        ReadPlanFile(dir.Write("small.csv", "family,mac\nquin,02:4E:58:04:00:00\n"))));
}

} // namespace
} // namespace nimbrax::fleet
