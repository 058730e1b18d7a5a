#pragma once

#include "protocol/device_settings.h"
#include "protocol/field_row.h"
#include "protocol/text_conversion.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A field's values as people write them, and the limits its row sets: what the command line,
// plans and the window check before anything is sent.
namespace nimbrax::protocol {

enum class ValueSort { Number, Address, Text };
ValueSort SortOf(const FieldRow& row);
// The row's place in the first message that holds it: what all its places share.
const Placement& FirstPlacement(const FieldRow& row);

// Whether the field takes the number: one of its names' values, else within its range.
bool TakesNumber(const FieldRow& row, std::int64_t number);
// The lowest and highest number the field takes: of its names' values when it has names, else
// its range, else what its bytes hold.
std::pair<std::int64_t, std::int64_t> ValueRange(const FieldRow& row);
// Whether the field is a flag: on (1) or off (any other value a device reports; it is sent
// only 0 or 1).
bool IsFlag(const FieldRow& row);
// Whether a typed text has more characters than the field takes.
bool OverLimit(const FieldRow& row, std::string_view text);

// What is wrong with a value, for a front end that words it in a language of its own; the
// values it names are the problem's `values`, in the order listed here.
enum class ValueIssue {
    Unnamed,           // nothing: only the message says it
    NotOneOfNames,     // the text
    NotANumber,        // the text
    NotANumberFrom,    // the text, the lowest and the highest number
    NumberNotFrom,     // the number, the lowest and the highest
    NumberNotNamed,    // the number, the names ("client, standalone or server")
    NotAFlag,          // the text, the names ("1 (on) or 0 (off)"); a flag is 0 or 1
    NumberNotFlag,     // the number, which is not 0 or 1
    Empty,             // nothing
    NotRelayAddress,   // the text
    NotAMac,           // the text
    NotAnAddress,      // the text
    TooManyCharacters, // the characters, the most the device takes
    NotInCodePage,     // nothing
    TooManyBytes,      // the bytes, the most the field holds
    HoldsNul,          // nothing
};

struct ValueProblem {
    enum class Kind {
        Syntax,     // not a value of the field's sort at all
        DoesNotFit, // a value, but not one the field takes
    };
    Kind kind;
    std::string message; // names the field or the value and the limit, not who gave it
    // The message without the field it begins by naming ("has 30 characters; the device
    // takes at most" its limit), for callers that name the field themselves; else the message.
    std::string detail;
    ValueIssue issue = ValueIssue::Unnamed;
    std::vector<std::string> values;
};

// How a value is written: as typed on a command line ("standalone", "on"), or as the reports
// print it (numbers).
enum class ValueForm { Typed, Reported };

// What a text breaking the rule is: "neither a dotted IPv4 address nor a host name".
std::string_view RuleText(TextRule rule);

// The value a text stands for, or why it stands for none: "'10.1.2' is not a dotted IPv4
// address", "'70000' is not a number from" and the range, "the name must not be empty".
std::variant<SettingValue, ValueProblem> ParseValue(const FieldRow& row, std::string_view text,
                                                    ValueForm form = ValueForm::Typed);

// Why a value cannot go into the message exactly as it is: a number outside its range or its
// list; a text with more characters than the field takes, a character the device code page
// cannot represent, or more bytes than the field holds with its NUL. Empty when it fits; a
// text the device reported always fits.
std::optional<ValueProblem> CheckValue(const FieldRow& row, Message message,
                                       const SettingValue& value,
                                       const CodePage& codePage = CodePage::Default());

// Why a value the device reports cannot go back in a set command when the row requires one:
// "the device reports no name" (empty or erased), "the device reports port 0", "the device
// reports the relay address 'x', neither a dotted IPv4 address nor a host name". Empty when
// it can. The device's text is in it as sent: a caller escapes it before a terminal shows it.
std::optional<std::string> UnusableReport(const FieldRow& row, const SettingValue& value);

// A value as the reports print it: numbers in decimal, addresses as they are, texts as display
// text (an erased text, FF FF, as empty). Callers never print a secret field's value.
std::string FormatValue(const FieldRow& row, const SettingValue& value,
                        const CodePage& codePage = CodePage::Default());

// What the row's option takes, for its help: "client, standalone or server", the help and the
// range of a number, the help and the character limit of a text, "dotted IPv4 address".
std::string OptionHelp(const FieldRow& row);
// " (at most N characters)"; empty for a field without a character limit.
std::string LimitNote(const FieldRow& row);
// The names joined for people: "on or off", "client, standalone or server".
std::string NamesText(const FieldRow& row);

} // namespace nimbrax::protocol
