// The keyed settings record against the hand-written vectors: a find reply read, some fields
// changed, the set command built through the field table and compared byte for byte.
#include "protocol/device_settings.h"
#include "protocol/message_fields.h"
#include "protocol/message_layout.h"
#include "protocol/setting_values.h"
#include "support/hex.h"
#include "support/protocol_vectors.h"

#include <gtest/gtest.h>

namespace nimbrax::protocol {
namespace {

using testing::ToHex;
namespace vectors = testing::vectors;

// Builds a record holding just the given fields, each text going through ParseValue and then put.
// The key must have a row in the family, because the row pointer is dereferenced at once. A text
// that does not parse is first reported with its key; std::get on the held problem then throws,
// which ends the test.
DeviceSettings Given(DeviceFamily family,
                     std::initializer_list<std::pair<const char*, const char*>> texts) {
    DeviceSettings settings(family);
    for (const auto& [key, text] : texts) {
        const auto parsed = ParseValue(*FindRow(family, key), text);
        EXPECT_TRUE(std::holds_alternative<SettingValue>(parsed)) << key;
        EXPECT_TRUE(settings.put(key, std::get<SettingValue>(parsed))) << key;
    }
    return settings;
}

// Turns the result of an encode into one comparable string. A refusal becomes the word "refused"
// and the field's key, which can never equal a hex dump, so a failed comparison prints the field
// that stopped the encoding instead of dereferencing bytes that are not there.
std::string Hex(const Encoded& encoded) {
    return encoded ? ToHex(*encoded.bytes) : "refused " + std::string(encoded.refused->key);
}

// Every field not given goes back as the reply has it: texts as its bytes, the password echoed,
// the new MAC and the relay's flag and numbers worked out.
TEST(DeviceSettings, AReplyWithChangesBuildsTheVectorSetCommand) {
    const struct {
        const vectors::FieldVector& reply;
        DeviceSettings changes;
        const vectors::FieldVector& command;
    } cases[] = {
        {vectors::UbFindReply(),
         Given(DeviceFamily::UB, {{"ip", "10.0.0.8"},
                                  {"netmask", "255.255.0.0"},
                                  {"dhcp", "on"},
                                  {"relayAddress", "10.0.0.5"},
                                  {"mode", "server"}}),
         vectors::UbSetCommand()},
        {vectors::Ub3FindReply(), Given(DeviceFamily::UB3, {{"dhcp", "off"}, {"wifiDhcp", "on"}}),
         vectors::Ub3SetCommand()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.name);
        const DeviceSettings wanted =
            ReadSettings(c.reply.family, c.reply.bytes).mergedWith(c.changes);
        EXPECT_EQ(Hex(EncodeMessage(wanted, Message::SetCommand)), ToHex(c.command.bytes));
    }
}

// Each command vector read into settings and built again: fixed bytes, fields and the fields
// worked out from others all land where the vector has them.
TEST(DeviceSettings, CommandVectorsReadAndBuiltAgainAreTheSameBytes) {
    for (const vectors::FieldVector* v : vectors::AllFieldVectors()) {
        if (v->message == Message::FindReply) {
            continue; // replies hold bytes the tool does not read
        }
        SCOPED_TRACE(v->name);
        const DeviceSettings read = ReadMessage(v->family, v->message, v->bytes);
        EXPECT_EQ(Hex(EncodeMessage(read, v->message)), ToHex(v->bytes));
        EXPECT_TRUE(Matches(v->family, v->message, v->bytes));
        // A command vector has the full receive length of its family, so Matches cannot tell it
        // from a find reply by length alone and has to go by the content.
        EXPECT_FALSE(Matches(v->family, Message::FindReply, v->bytes));
    }
}

TEST(DeviceSettings, DatagramsWithoutFieldsAreTheirFraming) {
    EXPECT_EQ(ToHex(Framing(DeviceFamily::Server, Message::FindCommand)),
              ToHex(vectors::ServerFindCommand()));
    EXPECT_EQ(ToHex(Framing(DeviceFamily::UB, Message::QuitCommand)),
              ToHex(vectors::UbQuitCommand()));
    EXPECT_EQ(ToHex(Framing(DeviceFamily::UBQuin, Message::FindCommand)),
              ToHex(vectors::Ub334FindCommand()));
    EXPECT_TRUE(Matches(DeviceFamily::Server, Message::SetAck, vectors::ServerAcknowledgement()));
    EXPECT_TRUE(Matches(DeviceFamily::UB, Message::SetAck, vectors::UbSettAcknowledgement()));
    EXPECT_TRUE(Matches(DeviceFamily::UB3, Message::PassAck, vectors::Ub334PassAcknowledgement()));
    // The bytes just accepted as a PassAck must be refused as a SetAck, or the answer to a
    // password command would pass for a finished set.
    EXPECT_FALSE(Matches(DeviceFamily::UB3, Message::SetAck, vectors::Ub334PassAcknowledgement()));
    // The server family has no password command; an empty framing is how that is told.
    EXPECT_TRUE(Framing(DeviceFamily::Server, Message::PassCommand).empty());
}

// Encoding does not refuse a choice outside its list; it writes 0xFF, the byte for nothing chosen.
// Group runs from 0 to 100, so 101 is the first number above it, and staAuth 4 is treated the same
// way. An erased field counts as not chosen too. Mode is the exception and keeps its 7.
TEST(DeviceSettings, ChoicesOutsideTheirListAreSentAsNothingChosen) {
    DeviceSettings settings = ReadSettings(DeviceFamily::UBQuin, vectors::QuinFindReply().bytes);
    settings.put("group", std::int64_t{101});
    settings.put("staAuth", std::int64_t{4});
    settings.erase("apAuth");
    settings.put("mode", std::int64_t{7}); // no list of its own to fall back to: sent as it is
    const auto command = *EncodeMessage(settings, Message::SetCommand).bytes;
    // Reads the first byte of a field at its offset in the set command, taken from the row so that
    // the test repeats no layout numbers. The key must exist for UBQuin.
    const auto at = [&](std::string_view key) {
        return command[FindRow(DeviceFamily::UBQuin, key)->set.span.offset];
    };
    EXPECT_EQ(at("group"), 0xFF);
    EXPECT_EQ(at("staAuth"), 0xFF);
    EXPECT_EQ(at("apAuth"), 0xFF);
    EXPECT_EQ(at("mode"), 7);
}

// The code page used for the UB relay address has no code for the cup sign. The encoder must then
// give no bytes at all and point to the row concerned, rather than send a substitute character.
TEST(DeviceSettings, ATextTheCodePageCannotHoldNamesItsField) {
    DeviceSettings settings = ReadSettings(DeviceFamily::UB, vectors::UbFindReply().bytes);
    settings.put("relayAddress", FieldText("☕.example"));
    const Encoded encoded = EncodeMessage(settings, Message::SetCommand);
    ASSERT_FALSE(encoded);
    EXPECT_EQ(encoded.refused->key, "relayAddress");
}

// A value is checked before it is stored: the key must have a row in the family, the variant must
// hold the type that row uses, and an address must be well formed. A refused value leaves the
// record as it was, which the count of one at the end confirms after five refusals and one
// success.
TEST(DeviceSettings, OnlyValuesOfTheFieldsSortAreKept) {
    DeviceSettings settings(DeviceFamily::UB);
    EXPECT_FALSE(settings.put("group", std::int64_t{1})) << "UB has no group";
    EXPECT_FALSE(settings.put("ip", std::int64_t{1}));
    EXPECT_FALSE(settings.put("ip", std::string("10.0.0")));
    EXPECT_FALSE(settings.put("name", std::string("text, not a FieldText")));
    EXPECT_FALSE(settings.put("relayPort", FieldText("80")));
    // A MAC is accepted in lower case and stored in upper case, so the case it was typed in makes
    // no difference later.
    EXPECT_TRUE(settings.put("mac", std::string("02:4e:58:01:00:0a")));
    EXPECT_EQ(std::get<std::string>(*settings.find("mac")), "02:4E:58:01:00:0A");
    EXPECT_EQ(settings.values().size(), 1U);
}

// What differs, field by field; a typed text that would be sent as the device's bytes is no
// change, and a secret is listed as one without its value being needed.
TEST(DeviceSettings, DifferenceListsChangedFieldsInRowOrder) {
    const DeviceSettings before = ReadSettings(DeviceFamily::UB3, vectors::Ub3FindReply().bytes);
    DeviceSettings after = before;
    after.put("relayPort", std::int64_t{6000});
    after.put("name", FieldText("문 센서")); // typed, the same bytes
    after.put("apPassword", FieldText("new-secret"));
    after.put("ip", std::string("192.168.1.60"));
    // The puts above ran relayPort, name, apPassword, ip; the result has to follow the order of
    // the rows instead.
    const auto changes = Difference(before, after);
    std::vector<std::string> keys;
    for (const FieldChange& change : changes) {
        keys.emplace_back(change.row->key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"ip", "relayPort", "apPassword"}));
    EXPECT_EQ(FormatValue(*changes[1].row, *changes[1].before), "5000");
    EXPECT_EQ(FormatValue(*changes[1].row, *changes[1].after), "6000");
    EXPECT_TRUE(changes[2].row->secret);
    EXPECT_TRUE(Difference(before, before).empty());
}

TEST(SettingValues, TextsAreParsedAsTheirRowSays) {
    const struct {
        DeviceFamily family;
        const char* key;
        const char* text;
        ValueForm form;
        const char* value; // FormatValue of what was read; empty: a syntax problem
        const char* problem;
    } cases[] = {
        {DeviceFamily::UB, "mode", "standalone", ValueForm::Typed, "1", ""},
        {DeviceFamily::UB, "mode", "1", ValueForm::Typed, "",
         "'1' is not one of the allowed values"},
        {DeviceFamily::UB, "mode", "1", ValueForm::Reported, "1", ""},
        {DeviceFamily::Server, "dhcp", "on", ValueForm::Typed, "1", ""},
        // A flag's number is read; whether it is 0 or 1 is CheckValue's.
        {DeviceFamily::UB, "dhcp", "2", ValueForm::Typed, "2", ""},
        {DeviceFamily::UB3, "apEnabled", "yes", ValueForm::Typed, "",
         "'yes' is not 0 or 1 (on or off)"},
        {DeviceFamily::Server, "dhcp", "-1", ValueForm::Reported, "-1", ""},
        {DeviceFamily::UB3, "staAuth", "wep", ValueForm::Typed, "2", ""},
        {DeviceFamily::UB, "relayPort", " 080 ", ValueForm::Typed, "80", ""},
        {DeviceFamily::UB, "relayPort", "000080", ValueForm::Typed, "",
         "'000080' is not a number from 1 to 65535"},
        {DeviceFamily::UB, "relayPort", "0", ValueForm::Typed, "", "'0' is not a number"},
        {DeviceFamily::UBQuin, "group", "100", ValueForm::Typed, "100", ""},
        {DeviceFamily::UBQuin, "group", "101", ValueForm::Typed, "",
         "'101' is not a number from 0 to 100"},
        {DeviceFamily::UB, "ip", "010.0.0.1", ValueForm::Typed, "10.0.0.1", ""},
        {DeviceFamily::UB, "ip", "10.0.0", ValueForm::Typed, "",
         "'10.0.0' is not a dotted IPv4 address"},
        {DeviceFamily::UB, "name", "", ValueForm::Typed, "", "the name must not be empty"},
        {DeviceFamily::UB, "relayAddress", "10.1.2", ValueForm::Typed, "",
         "'10.1.2' is neither a dotted IPv4 address nor a host name"},
        {DeviceFamily::UB, "relayAddress", "relay-1.example", ValueForm::Typed, "relay-1.example",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " '" + c.text + "'");
        const FieldRow& row = *FindRow(c.family, c.key);
        const auto parsed = ParseValue(row, c.text, c.form);
        if (const auto* problem = std::get_if<ValueProblem>(&parsed)) {
            EXPECT_STREQ(c.value, "");
            // The kind separates a text that cannot be read from a value that was read but exceeds
            // its limits, which CheckValue reports as DoesNotFit.
            EXPECT_EQ(problem->kind, ValueProblem::Kind::Syntax);
            // Only a part of the message is compared, so the wording around it may change without
            // touching these cases.
            EXPECT_NE(problem->message.find(c.problem), std::string::npos) << problem->message;
        } else {
            EXPECT_EQ(FormatValue(row, std::get<SettingValue>(parsed)), c.value);
        }
    }
}

// CheckValue gets a finished value and decides whether the device can take it in the given
// message. Characters and bytes are separate limits: ten Hangul syllables are few characters, but
// at 3 UTF-8 bytes each they need 30, and the UB3 name field holds 27. Bytes the device reported
// are not measured, so a password of 32 bytes of 0xFF passes in the set command.
TEST(SettingValues, ValuesThatDoNotFitNameTheLimit) {
    const struct {
        DeviceFamily family;
        const char* key;
        Message message;
        SettingValue value;
        const char* problem; // empty: it fits
    } cases[] = {
        {DeviceFamily::UB, "name", Message::SetCommand, FieldText(std::string(24, 'n')), ""},
        {DeviceFamily::UB, "name", Message::SetCommand, FieldText(std::string(25, 'n')),
         "the name has 25 characters; the device takes at most 24"},
        {DeviceFamily::UB3, "name", Message::SetCommand, FieldText("가가가가가가가가가가"),
         "the name needs 30 bytes; its field holds at most 27"},
        {DeviceFamily::UB, "apSsid", Message::SetCommand, FieldText("x"), ""}, // no such row
        {DeviceFamily::UB3, "apSsid", Message::SetCommand, FieldText("☕"),
         "the AP SSID holds a character the device code page cannot represent"},
        {DeviceFamily::UB, "password", Message::PassCommand, FieldText(std::string(16, 'p')),
         "the password has 16 characters; the device takes at most 15"},
        {DeviceFamily::UB, "password", Message::SetCommand,
         FieldText::Reported(std::vector<Byte>(32, 0xFF)), ""}, // the device's own bytes
        {DeviceFamily::UB, "mode", Message::SetCommand, std::int64_t{3},
         "the mode 3 is not client, standalone or server"},
        {DeviceFamily::UBQuin, "group", Message::SetCommand, std::int64_t{101},
         "the group 101 is not a number from 0 to 100"},
        {DeviceFamily::UB3, "apEnabled", Message::SetCommand, std::int64_t{1}, ""},
        {DeviceFamily::UB3, "apEnabled", Message::SetCommand, std::int64_t{2},
         "the AP mode 2 is not 0 or 1"},
        {DeviceFamily::Server, "dhcp", Message::SetCommand, std::int64_t{-1},
         "the dhcp -1 is not 0 or 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.problem);
        const FieldRow* row = FindRow(c.family, c.key);
        // A key without a row in the family has nothing to be checked against and counts as
        // fitting, which the apSsid case on UB relies on.
        const auto problem = row ? CheckValue(*row, c.message, c.value) : std::nullopt;
        EXPECT_EQ(problem ? problem->message : "", c.problem);
        if (problem) {
            EXPECT_EQ(problem->kind, ValueProblem::Kind::DoesNotFit);
        }
    }
}

// The command line's help says what the rows say, in the words it always used.
TEST(SettingValues, OptionHelpComesFromTheRow) {
    const struct {
        DeviceFamily family;
        const char* key;
        const char* help;
    } cases[] = {
        {DeviceFamily::UB, "ip", "dotted IPv4 address"},
        {DeviceFamily::UB, "dhcp", "on or off"},
        {DeviceFamily::UB, "name", "device name (at most 24 characters)"},
        {DeviceFamily::UB, "relayAddress",
         "relay server: dotted IPv4 address or host name (at most 24 characters)"},
        {DeviceFamily::UB, "relayPort", "relay server port, 1 to 65535"},
        {DeviceFamily::UB, "mode", "client, standalone or server"},
        {DeviceFamily::UBQuin, "group", "UB Quin group, 0 to 100"},
        {DeviceFamily::UB3, "apAuth", "wpa2, wpa, wep or none"},
        {DeviceFamily::UB3, "staSsid", "SSID the station joins (at most 15 characters)"},
        {DeviceFamily::UB3, "apPassword", "access-point Wi-Fi password (at most 15 characters)"},
    };
    for (const auto& c : cases) {
        // The number in the help, such as 24 characters for the UB name, is the limit that
        // CheckValue is tested for above, so the two have to change together.
        EXPECT_EQ(OptionHelp(*FindRow(c.family, c.key)), c.help);
    }
}

TEST(SettingValues, ReportedTextsShowAsTheirCodePageReadsThem) {
    // The replies hold the names as raw bytes, and the row decides how they are decoded for
    // showing; UB3 keeps its name in UTF-8.
    const DeviceSettings ub = ReadSettings(DeviceFamily::UB, vectors::UbFindReply().bytes);
    const DeviceSettings ub3 = ReadSettings(DeviceFamily::UB3, vectors::Ub3FindReply().bytes);
    EXPECT_EQ(FormatValue(*FindRow(DeviceFamily::UB, "name"), *ub.find("name")), "가 door");
    EXPECT_EQ(FormatValue(*FindRow(DeviceFamily::UB3, "name"), *ub3.find("name")), "문 센서");
    // A field beginning with two 0xFF bytes shows as empty text, although an x follows, instead of
    // as replacement characters.
    const SettingValue erased = FieldText::Reported(std::vector<Byte>{0xFF, 0xFF, 'x'});
    EXPECT_EQ(FormatValue(*FindRow(DeviceFamily::UB, "name"), erased), "");
}

} // namespace
} // namespace nimbrax::protocol
