/*
 * Checks the text that RenderDevices makes of a list of found devices as a table, CSV or JSON. The
 * tests build reply bytes with ServerReply or Ub334Reply, replace single fields through
 * WithFields, and wrap the bytes with an adapter and a family as a FoundDevice. They then search
 * the returned text, or parse the JSON back and compare its values. No network is involved and no
 * state passes from one test to the next. Address conflicts are judged over the whole list, so the
 * devices of one test affect each other's rows.
 */
#include "cli/report_output.h"
#include "cli_fixtures.h"
#include "report/terminal_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace nimbrax::cli {
namespace {

using namespace testing;

TEST(ReportOutput, JsonUsesFieldNamesAndNeverShowsPasswords) {
    // The argument 5 comes back as the last byte of the MAC and the last octet of the address
    // below.
    const std::vector<FoundDevice> devices = {{"10.0.0.1", DeviceFamily::UBQuin, Ub334Reply(5)}};
    const std::string text = RenderDevices(devices, OutputFormat::Json);
    // This search is only worth something while the passwords in the fixture contain this word;
    // keep the two in step.
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    const auto json = nlohmann::json::parse(text);
    ASSERT_EQ(json.size(), 1U);
    const auto& d = json[0];
    EXPECT_EQ(d["adapter"], "10.0.0.1");
    EXPECT_EQ(d["mac"], "02:00:00:00:01:05");
    EXPECT_EQ(d["ip"], "10.0.0.5");
    EXPECT_EQ(d["relayPort"], 5000);
    EXPECT_EQ(d["name"], "문");
    EXPECT_EQ(d["group"], 4);
    EXPECT_EQ(d["deviceType"], "Quin-8DI");
    // Passwords show up only as flags saying whether one is set. The third flag covers the unset
    // case.
    EXPECT_EQ(d["passwordSet"], true);
    EXPECT_EQ(d["apPasswordSet"], true);
    EXPECT_EQ(d["staPasswordSet"], false);
    // This is a number, while the password flags are booleans. The JSON library does not treat 1
    // and true as equal, so the type is checked too.
    EXPECT_EQ(d["wifiPresent"], 1);
    EXPECT_EQ(d["ipConflict"], false);
}

TEST(ReportOutput, TwoDevicesOnOneAddressAreFlagged) {
    // The twin keeps its own MAC, ending in 08, and takes over the address of device 7: two
    // devices on one address, not one device listed twice.
    const auto twin = vectors::WithFields(ServerReply(8), DeviceFamily::Server, Message::FindReply,
                                          {{"ip", "10.0.0.7"}}); // like the first
    const std::vector<FoundDevice> devices = {{"10.0.0.1", DeviceFamily::Server, ServerReply(7)},
                                              {"10.0.0.1", DeviceFamily::Server, twin},
                                              {"10.0.0.1", DeviceFamily::Server, ServerReply(9)}};
    const auto json = nlohmann::json::parse(RenderDevices(devices, OutputFormat::Json));
    // Both devices on the address are marked, not just the one that came second.
    EXPECT_EQ(json[0]["ipConflict"], true);
    EXPECT_EQ(json[1]["ipConflict"], true);
    EXPECT_EQ(json[2]["ipConflict"], false);
    EXPECT_NE(RenderDevices(devices, OutputFormat::Table).find("10.0.0.7 (conflict)"),
              std::string::npos);
}

// One rule in every format, as in the window's list: an IP another device reports, or one of the
// PC's, clashes; 0.0.0.0 (devices waiting for DHCP) clashes with nothing, however many report it.
TEST(ReportOutput, AddressClashesFollowOneRuleInEveryFormat) {
    // The byte gives each case its own MAC, so the address is the only thing two cases can share.
    const auto on = [](Byte last, const char* ip) {
        return vectors::WithFields(ServerReply(last), DeviceFamily::Server, Message::FindReply,
                                   {{"ip", ip}});
    };
    const struct {
        std::vector<Byte> reply;
        bool clashes;
    } cases[] = {
        {on(1, "10.0.0.7"), true},   {on(2, "10.0.0.7"), true}, // one address, two devices
        {on(3, "0.0.0.0"), false},   {on(4, "0.0.0.0"), false}, // both waiting for DHCP
        {on(5, "192.0.2.10"), true},                            // the PC's own
        {on(6, "10.0.0.9"), false},
    };
    // The second address is on none of the devices' adapters, so a clash has to be found with any
    // address of the PC, not just that of the adapter a device answered on.
    const std::vector<Ipv4Address> pc = {{10, 0, 0, 1}, {192, 0, 2, 10}};
    std::vector<FoundDevice> devices;
    for (const auto& c : cases) {
        devices.push_back({"10.0.0.1", DeviceFamily::Server, c.reply});
    }
    const auto json = nlohmann::json::parse(RenderDevices(devices, OutputFormat::Json, pc));
    std::istringstream csv(RenderDevices(devices, OutputFormat::Csv, pc));
    std::istringstream table(RenderDevices(devices, OutputFormat::Table, pc));
    std::string csvLine, tableLine;
    // The header lines are read away first, so that each line read in the loop belongs to case i.
    // This needs rows in the order of the input.
    std::getline(csv, csvLine);
    std::getline(table, tableLine);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(json[i]["ipConflict"], cases[i].clashes);
        ASSERT_TRUE(std::getline(csv, csvLine));
        // The last two columns are ipConflict and macConflict; the second stays no, as a shared
        // address does not mean a shared MAC.
        EXPECT_TRUE(csvLine.ends_with(cases[i].clashes ? ",yes,no" : ",no,no")) << csvLine;
        ASSERT_TRUE(std::getline(table, tableLine));
        EXPECT_EQ(tableLine.find("(conflict)") != std::string::npos, cases[i].clashes) << tableLine;
    }
}

// Spreadsheet programs run a cell beginning with =, +, -, @ (or a tab or CR) as a formula: a
// device named =HYPERLINK(...) would become a live link. Such texts get a leading '; numbers
// stay numbers, and the other outputs show the text as it is.
TEST(ReportOutput, CsvCellsThatWouldRunAsFormulasAreText) {
    // In the first case the ' is put in front, and then the cell is quoted with its inner quotes
    // doubled because it contains some. The tab becomes a backslash and a t, so no ' is needed,
    // and an = inside the text is harmless.
    const struct {
        std::string name;
        std::string cell;
    } cases[] = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "\\tx"}, // escaped, it begins with a backslash
        {"a=b", "a=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = vectors::WithFields(ServerReply(7), DeviceFamily::Server,
                                               Message::FindReply, {{"name", c.name}});
        const std::vector<FoundDevice> devices = {{"10.0.0.1", DeviceFamily::Server, reply}};
        // The gateway and DHCP cells before the name and the two flags after it pin down the cell
        // from both sides; a ' or a quote too many would not match.
        EXPECT_NE(
            RenderDevices(devices, OutputFormat::Csv).find(",10.0.0.1,0," + c.cell + ",no,no\n"),
            std::string::npos)
            << RenderDevices(devices, OutputFormat::Csv);
        EXPECT_EQ(nlohmann::json::parse(RenderDevices(devices, OutputFormat::Json))[0]["name"],
                  c.name);
    }
    // The relay port of a UB device is a number: never prefixed, whatever its value.
    const std::string csv =
        RenderDevices({{"10.0.0.1", DeviceFamily::UBQuin, Ub334Reply(5)}}, OutputFormat::Csv);
    // The commas on both sides show that the number stands alone in its cell, with no ' before it.
    EXPECT_NE(csv.find(",5000,"), std::string::npos) << csv;
}

TEST(ReportOutput, CsvHasAHeaderAndQuotesSeparators) {
    // The second argument switches DHCP on, seen as the 1 in the expected row. The name holds both
    // a comma and quotes, the two characters that force quoting.
    const auto reply = vectors::WithFields(ServerReply(7, 1), DeviceFamily::Server,
                                           Message::FindReply, {{"name", "a,\"b\""}});
    const std::string csv =
        RenderDevices({{"10.0.0.1", DeviceFamily::Server, reply}}, OutputFormat::Csv);
    // The whole text is compared, which fixes the order of the columns, the line ends and the
    // absence of anything after the last row.
    EXPECT_EQ(csv, "adapter,family,mac,ip,netmask,gateway,dhcp,name,ipConflict,macConflict\n"
                   "10.0.0.1,server,02:00:00:00:00:07,10.0.0.7,255.255.255.0,10.0.0.1,1,"
                   "\"a,\"\"b\"\"\",no,no\n");
}

// One header for every family's fields; a row leaves the cells of fields its family lacks
// empty, and a text a spreadsheet would take for a formula keeps a leading '.
TEST(ReportOutput, DevicesOfSeveralFamiliesShareOneHeaderAndSayTheirFamily) {
    const auto formula = vectors::WithFields(ServerReply(7), DeviceFamily::Server,
                                             Message::FindReply, {{"name", "=HYPERLINK(1)"}});
    const std::vector<FoundDevice> devices = {{"10.0.0.1", DeviceFamily::Server, formula},
                                              {"10.0.0.1", DeviceFamily::UBQuin, Ub334Reply(5)}};
    const std::string csv = RenderDevices(devices, OutputFormat::Csv);
    std::vector<std::string> lines;
    // Splits at line ends; text after the last one would not be collected, so three lines mean a
    // header and two complete rows.
    for (std::size_t begin = 0, end; (end = csv.find('\n', begin)) != std::string::npos;
         begin = end + 1) {
        lines.push_back(csv.substr(begin, end - begin));
    }
    ASSERT_EQ(lines.size(), 3U) << csv;
    EXPECT_TRUE(lines[0].starts_with("adapter,family,mac,ip,netmask,gateway,dhcp,name,"));
    EXPECT_NE(lines[0].find(",relayPort,"), std::string::npos);
    EXPECT_NE(lines[0].find(",wifiPresent,"), std::string::npos);
    // Counting commas stands in for counting cells. It works only because no text here contains a
    // comma, which is why the formula has a single argument.
    for (const std::string& line : lines) {
        EXPECT_EQ(std::count(line.begin(), line.end(), ','),
                  std::count(lines[0].begin(), lines[0].end(), ','))
            << line;
    }
    EXPECT_TRUE(lines[1].starts_with("10.0.0.1,server,02:00:00:00:00:07,"));
    EXPECT_NE(lines[1].find(",'=HYPERLINK(1),"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("10.0.0.1,quin,02:00:00:00:01:05,"));
    const auto json = nlohmann::json::parse(RenderDevices(devices, OutputFormat::Json));
    EXPECT_EQ(json[0]["family"], "server");
    EXPECT_EQ(json[0]["name"], "=HYPERLINK(1)") << "JSON holds the text as it is";
    EXPECT_EQ(json[1]["family"], "quin");
    EXPECT_TRUE(RenderDevices(devices, OutputFormat::Table).starts_with("no  family  mac"));
}

// A name from the LAN must not clear the screen, set the terminal's title or forge a row.
TEST(ReportOutput, ControlCharactersInDeviceTextsAreShownEscaped) {
    // The first sequence clears the screen and the second, ended by the bell, sets the title. Then
    // come a line feed that would start a new row, a backslash, DEL, and U+009B, which some
    // terminals take for the start of a sequence just like ESC [.
    const std::string hostile = "a\x1b[2J\x1b]0;owned\x07\nb\\\x7f\u009b";
    const auto reply = vectors::WithFields(Ub334Reply(5), DeviceFamily::UB3, Message::FindReply,
                                           {{"name", hostile}});
    const std::vector<FoundDevice> devices = {{"10.0.0.1", DeviceFamily::UB3, reply}};
    // The backslash is doubled so that a name that really contains \n as two characters cannot be
    // mistaken for an escaped line feed.
    const std::string shown = "a\\x1b[2J\\x1b]0;owned\\x07\\nb\\\\\\x7f\\u009b";
    const std::string table = RenderDevices(devices, OutputFormat::Table);
    const std::string csv = RenderDevices(devices, OutputFormat::Csv);
    const std::string json = RenderDevices(devices, OutputFormat::Json);
    // The line feed is missing from this search because the outputs use it themselves; the line
    // counts below cover it.
    for (const std::string* text : {&table, &csv, &json}) {
        EXPECT_EQ(text->find_first_of("\x1b\x07\x7f"), std::string::npos) << *text;
        // U+009B is two bytes in UTF-8 and must be searched for as a whole, since its single bytes
        // also occur in other characters.
        EXPECT_EQ(text->find("\u009b"), std::string::npos) << *text;
    }
    EXPECT_NE(table.find(shown), std::string::npos) << table;
    // One line end for the header and one for the device; a raw line feed in the name would make
    // three.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2) << "no forged row";
    EXPECT_NE(csv.find("," + shown + ","), std::string::npos) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2) << "no forged row";
    // JSON has its own escapes. The standard demands them only below U+0020, so DEL and U+009B are
    // checked separately.
    EXPECT_NE(json.find("\\u001b[2J"), std::string::npos) << json;
    EXPECT_NE(json.find("\\u007f\\u009b"), std::string::npos) << json;
    EXPECT_EQ(nlohmann::json::parse(json)[0]["name"], hostile) << "JSON reads back exactly";
}

// The first two bytes FF FF mark an erased text: it reads as empty, as in the window's form.
TEST(ReportOutput, ErasedTextsAreEmpty) {
    auto reply = Ub334Reply(5);
    // The whole field is filled, so there is no terminating zero to end the text early; the marker
    // alone has to make it empty.
    for (FieldSpan field : {ub_layout::kName, ub_layout::kRelayAddress, ub334_layout::kApSsid}) {
        std::fill_n(reply.begin() + static_cast<long>(field.offset), field.size, Byte{0xFF});
    }
    const std::vector<FoundDevice> devices = {{"10.0.0.1", DeviceFamily::UB3, reply}};
    const auto json = nlohmann::json::parse(RenderDevices(devices, OutputFormat::Json));
    EXPECT_EQ(json[0]["name"], "");
    EXPECT_EQ(json[0]["relayAddress"], "");
    EXPECT_EQ(json[0]["apSsid"], "");
    const std::string table = RenderDevices(devices, OutputFormat::Table);
    EXPECT_EQ(table.find("\xef\xbf\xbd"), std::string::npos) << "no U+FFFD: " << table;
}

TEST(ReportOutput, ADeviceSeveralHostsAnswerForIsMarked) {
    // The last value marks the first device as answered for by several hosts. The second leaves it
    // out and must be reported as false.
    const std::vector<FoundDevice> devices = {
        {"10.0.0.1", DeviceFamily::Server, ServerReply(7), {}, true},
        {"10.0.0.1", DeviceFamily::Server, ServerReply(8)}};
    const auto json = nlohmann::json::parse(RenderDevices(devices, OutputFormat::Json));
    EXPECT_EQ(json[0]["macConflict"], true);
    EXPECT_EQ(json[1]["macConflict"], false);
    EXPECT_NE(
        RenderDevices(devices, OutputFormat::Table).find("02:00:00:00:00:07 (several answers)"),
        std::string::npos);
    // The address flag is no and the MAC flag yes: the two are set independently.
    EXPECT_NE(RenderDevices(devices, OutputFormat::Csv).find(",no,yes\n"), std::string::npos);
}

TEST(ReportOutput, HangulTakesTwoColumnsInTheTable) {
    // Three Hangul characters of two columns each and one space make 7, although the text is 10
    // bytes long.
    EXPECT_EQ(report::DisplayWidth("새 이름"), 7U);
    EXPECT_EQ(report::DisplayWidth("abc"), 3U);
    // This name is 4 columns wide but 6 bytes long, so padding by bytes would shift the next
    // column of this row by two.
    const auto hangul = vectors::WithFields(ServerReply(7), DeviceFamily::Server,
                                            Message::FindReply, {{"name", "가가"}});
    const std::string table = RenderDevices(
        {{"a", DeviceFamily::Server, hangul}, {"a", DeviceFamily::Server, ServerReply(8)}},
        OutputFormat::Table);
    // The column after the name starts at the same terminal column in every line.
    std::vector<std::size_t> starts;
    std::size_t begin = 0;
    for (std::size_t end; (end = table.find('\n', begin)) != std::string::npos; begin = end + 1) {
        const std::string line = table.substr(begin, end - begin);
        // The last double space ends the name column, so the width up to there is where the final
        // column starts. This holds while the final cell is filled and has no double space in it.
        starts.push_back(report::DisplayWidth(line.substr(0, line.rfind("  ") + 2)));
    }
    // The header and two device rows, all of which must agree.
    ASSERT_EQ(starts.size(), 3U);
    EXPECT_EQ(starts[0], starts[1]);
    EXPECT_EQ(starts[1], starts[2]);
}

TEST(ReportOutput, EmptyResultSaysSo) {
    // The table says it in words for a reader, while JSON stays an empty array that a program can
    // parse.
    EXPECT_EQ(RenderDevices({}, OutputFormat::Table), "no devices answered\n");
    EXPECT_EQ(RenderDevices({}, OutputFormat::Json), "[]\n");
}

} // namespace
} // namespace nimbrax::cli
