/*
 * Converts field values between text and SettingValue and explains in words why a value is
 * refused. ParseValue judges the form of a text, by the sort of the field; CheckValue then judges
 * whether the parsed value fits the field, so typed input needs both, in that order. FormatValue
 * goes the other way, and UnusableReport joins the two directions to test what a device reported.
 * The row supplies names, range, limits and text rule, and FirstPlacement supplies the kind where
 * no particular message is meant.
 */
#include "protocol/setting_values.h"

#include "protocol/display_format.h"
#include "protocol/field_values.h"
#include "protocol/input_rules.h"
#include "protocol/message_fields.h"
#include "protocol/ub_protocol.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace nimbrax::protocol {
namespace {

using K = FieldKind;
using Kind = ValueProblem::Kind;

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Takes off spaces and tabs only; a line break stays and makes the number readers refuse the text.
// A text of nothing but blanks becomes empty.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

ValueProblem Syntax(std::string message, ValueIssue issue, std::vector<std::string> values) {
    // Copied before the message is moved away. Without a field name in front, message and detail
    // are the same.
    std::string detail = message;
    return {Kind::Syntax, std::move(message), std::move(detail), issue, std::move(values)};
}

// A problem whose message names the field first: "the name" and what is wrong with it.
ValueProblem Named(const FieldRow& row, std::string detail, ValueIssue issue,
                   std::vector<std::string> values) {
    // Braced initialisers run from left to right, so detail is read for the message before it is
    // moved from.
    return {Kind::DoesNotFit, "the " + std::string(row.label) + " " + detail, std::move(detail),
            issue, std::move(values)};
}

// The range comes from the first source that has one: the named values, then the row's own limits,
// then the kind of the field.
std::pair<std::int64_t, std::int64_t> RangeOf(const FieldRow& row) {
    if (!row.names.empty()) {
        // Only the ends of the named values: names for 0 and 2 give 0 to 2, though TakesNumber
        // still refuses 1.
        const auto [low, high] = std::ranges::minmax(row.names, {}, &ValueName::value);
        return {low.value, high.value};
    }
    // Equal limits, such as 0 and 0, count as no limits set.
    if (row.max > row.min) {
        return {row.min, row.max};
    }
    switch (FirstPlacement(row).kind) {
    case K::PortBigEndian:
    case K::PortLittleEndian:
        return {0, 0xFFFF};
    case K::Flag:
    case K::SignedFlag:
    case K::DhcpLetter:
        return {0, 1};
    default:
        break;
    }
    // Other kinds get the range of one byte.
    return {0, 0xFF};
}

std::string RangeText(const FieldRow& row) {
    const auto [low, high] = RangeOf(row);
    return std::to_string(low) + " to " + std::to_string(high);
}

// What a flag takes as numbers: "0 or 1".
std::string FlagValues(const FieldRow& row) {
    const auto [low, high] = RangeOf(row);
    return std::to_string(low) + " or " + std::to_string(high);
}

// A decimal number of at most maxDigits digits, blanks around it allowed; signed only when
// asked for.
std::optional<std::int64_t> DecimalOf(std::string_view text, bool signedAllowed,
                                      std::size_t maxDigits = 18) {
    const std::string_view digits = Trimmed(text);
    // Only a minus is taken as a sign; a leading plus fails the digit test below.
    const bool negative = signedAllowed && !digits.empty() && digits.front() == '-';
    const std::string_view body = negative ? digits.substr(1) : digits;
    // A lone "-" leaves an empty body and is refused. The default of 18 digits keeps the value
    // inside 64 bits, whose largest signed number has 19 digits, so the result of from_chars needs
    // no check.
    if (body.empty() || body.size() > maxDigits ||
        !std::ranges::all_of(body, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    std::from_chars(body.data(), body.data() + body.size(), value);
    return negative ? -value : value;
}

std::variant<SettingValue, ValueProblem> ParseNumber(const FieldRow& row, std::string_view text,
                                                     ValueForm form) {
    // A typed value of a field with names is settled entirely in this block, which returns on each
    // path.
    if (!row.names.empty() && form == ValueForm::Typed) {
        // Names must match exactly, in case and without blanks around them, while a flag's number
        // may have blanks.
        const auto found = std::ranges::find(row.names, text, &ValueName::name);
        if (found != row.names.end()) {
            return SettingValue(found->value);
        }
        // A flag is also typed as its number; whether it is 0 or 1 is CheckValue's.
        if (const auto number = IsFlag(row) ? DecimalOf(text, true) : std::nullopt) {
            // So "2" passes here and is refused later by CheckNumber, with a message that names
            // the field.
            return SettingValue(*number);
        }
        if (IsFlag(row)) {
            return Syntax(Quoted(text) + " is not " + FlagValues(row) + " (" + NamesText(row) + ")",
                          ValueIssue::NotAFlag, {std::string(text), NamesText(row)});
        }
        return Syntax(Quoted(text) + " is not one of the allowed values", ValueIssue::NotOneOfNames,
                      {std::string(text)});
    }
    if (!row.names.empty() || form == ValueForm::Reported) {
        // As the reports print it; whether the field takes it is CheckValue's.
        const auto number = DecimalOf(text, true);
        // Without the digit limit the number itself may be wrong, as from_chars stores nothing on
        // overflow; only whether the text was all digits is used.
        if (!number && DecimalOf(text, true, text.size())) {
            // Digits, but more than a 64-bit number holds: too large, not "not a number".
            const auto [low, high] = RangeOf(row);
            return Syntax(Quoted(text) + " is not a number from " + RangeText(row),
                          ValueIssue::NotANumberFrom,
                          {std::string(text), std::to_string(low), std::to_string(high)});
        }
        if (!number) {
            return Syntax(Quoted(text) + " is not a number", ValueIssue::NotANumber,
                          {std::string(text)});
        }
        return SettingValue(*number);
    }
    const auto [low, high] = RangeOf(row);
    // The digits are limited to those of the range's end: for a port up to 65535 that is five, so
    // "00080" reads as 80 and "000080" is refused.
    const auto number = DecimalOf(text, false, std::to_string(high).size());
    if (!number || *number < low || *number > high) {
        return Syntax(Quoted(text) + " is not a number from " + RangeText(row),
                      ValueIssue::NotANumberFrom,
                      {std::string(text), std::to_string(low), std::to_string(high)});
    }
    return SettingValue(*number);
}

// The text is kept as given, blanks included. Length, NUL and encoding are not looked at here but
// in CheckText.
std::variant<SettingValue, ValueProblem> ParseText(const FieldRow& row, std::string_view text) {
    switch (row.textRule) {
    case TextRule::Any:
        break;
    case TextRule::NotEmpty:
        if (text.empty()) {
            return Syntax("the " + std::string(row.label) + " must not be empty", ValueIssue::Empty,
                          {});
        }
        break;
    case TextRule::RelayAddress:
        if (!IsValidRelayAddressInput(text)) {
            return Syntax(Quoted(text) + " is " + std::string(RuleText(row.textRule)),
                          ValueIssue::NotRelayAddress, {std::string(text)});
        }
        break;
    }
    return SettingValue(FieldText(text));
}

std::optional<ValueProblem> CheckNumber(const FieldRow& row, std::int64_t number) {
    if (TakesNumber(row, number)) {
        return std::nullopt;
    }
    // Asked before the names, because a flag may have names too and its message should offer the
    // two numbers.
    if (IsFlag(row)) {
        return Named(row, std::to_string(number) + " is not " + FlagValues(row),
                     ValueIssue::NumberNotFlag, {std::to_string(number)});
    }
    if (row.names.empty()) {
        const auto [low, high] = RangeOf(row);
        return Named(row, std::to_string(number) + " is not a number from " + RangeText(row),
                     ValueIssue::NumberNotFrom,
                     {std::to_string(number), std::to_string(low), std::to_string(high)});
    }
    return Named(row, std::to_string(number) + " is not " + NamesText(row),
                 ValueIssue::NumberNotNamed, {std::to_string(number), NamesText(row)});
}

// The checks run from the plainest cause to the most technical, and the first that fails is the
// one reported: NUL, number of characters, encoding, number of bytes.
std::optional<ValueProblem> CheckText(const FieldRow& row, Message message, const FieldText& text,
                                      const CodePage& codePage) {
    // Bytes that came from a device are passed unchecked, so they can go back as they were even
    // where a typed text would be refused.
    if (text.isReported()) {
        return std::nullopt;
    }
    const std::string& typed = text.value();
    // A device ends its text at the first NUL: what follows would be lost, not unencodable.
    if (typed.find('\0') != std::string::npos) {
        return Named(row, "holds a NUL character (\\x00), which ends a text on a device",
                     ValueIssue::HoldsNul, {});
    }
    if (OverLimit(row, typed)) {
        const std::size_t characters = CharacterCount(typed);
        return Named(row,
                     "has " + std::to_string(characters) +
                         " characters; the device takes at most " + std::to_string(row.maxChars),
                     ValueIssue::TooManyCharacters,
                     {std::to_string(characters), std::to_string(row.maxChars)});
    }
    // If the message does not hold the field, the text is measured against the field's first place
    // in another message.
    const Placement& place = row.at(message).present() ? row.at(message) : FirstPlacement(row);
    std::optional<std::size_t> bytes;
    if (place.kind == K::Utf8Text) {
        // No byte count means that the text cannot be encoded; a valid UTF-8 text is sent as it
        // is, so its own size counts.
        bytes = IsValidUtf8(typed) ? std::optional(typed.size()) : std::nullopt;
    } else if (const auto encoded = TextToAnsi(typed, codePage)) {
        bytes = encoded->size();
    }
    // Also refused: a character the code page reads back as another.
    std::vector<Byte> scratch(place.span.end(), 0);
    // Needs neither limit nor row, as the character limit has been checked above. The scratch
    // buffer reaches to the end of the span, so the trial write can use the field's real offset.
    const MessageField field{row.key, row.label, place.span, place.kind};
    // The trial write is made only for a text that fits; one that is too long would fail it for
    // its length and be blamed on the code page. It falls through to the byte count below.
    if (!bytes || (*bytes < place.span.size && !WriteField(scratch, field, typed, codePage))) {
        return Named(row, "holds a character the device code page cannot represent",
                     ValueIssue::NotInCodePage, {});
    }
    // One byte of the field stays free: a field of 32 bytes takes at most 31, and a text of
    // exactly 32 is refused.
    if (*bytes >= place.span.size) {
        const std::string most = std::to_string(place.span.size - 1);
        return Named(row,
                     "needs " + std::to_string(*bytes) + " bytes; its field holds at most " + most,
                     ValueIssue::TooManyBytes, {std::to_string(*bytes), most});
    }
    return std::nullopt;
}

} // namespace

// The reply comes first, so its kind decides how a value is sorted and shown when messages hold
// the field differently. The result refers into the row, which must outlive it.
const Placement& FirstPlacement(const FieldRow& row) {
    for (const Placement* place : {&row.reply, &row.set, &row.pass, &row.ack}) {
        if (place->present()) {
            return *place;
        }
    }
    return kNowhere;
}

// The words describe the refused value, not the rule, so that they can follow "is" or a comma in a
// message.
std::string_view RuleText(TextRule rule) {
    switch (rule) {
    case TextRule::Any:
        break;
    case TextRule::NotEmpty:
        return "empty";
    case TextRule::RelayAddress:
        return "neither a dotted IPv4 address nor a host name";
    }
    return {};
}

bool OverLimit(const FieldRow& row, std::string_view text) {
    // Counts characters, not bytes; a text of exactly the limit passes, and a limit of 0 means
    // none.
    return row.maxChars > 0 && CharacterCount(text) > row.maxChars;
}

std::pair<std::int64_t, std::int64_t> ValueRange(const FieldRow& row) {
    return RangeOf(row);
}

bool IsFlag(const FieldRow& row) {
    const FieldKind kind = FirstPlacement(row).kind;
    // DhcpLetter is left out although its range is also 0 to 1, so such a field does not get the
    // flag wording.
    return kind == K::Flag || kind == K::SignedFlag;
}

bool TakesNumber(const FieldRow& row, std::int64_t number) {
    // With names, only the named values count, not the numbers between them.
    if (!row.names.empty()) {
        return std::ranges::find(row.names, number, &ValueName::value) != row.names.end();
    }
    const auto [low, high] = RangeOf(row);
    return number >= low && number <= high;
}

ValueSort SortOf(const FieldRow& row) {
    const FieldKind kind = FirstPlacement(row).kind;
    if (kind == K::Mac || kind == K::Ipv4) {
        return ValueSort::Address;
    }
    return IsTextKind(kind) ? ValueSort::Text : ValueSort::Number;
}

std::variant<SettingValue, ValueProblem> ParseValue(const FieldRow& row, std::string_view text,
                                                    ValueForm form) {
    switch (SortOf(row)) {
    case ValueSort::Number:
        return ParseNumber(row, text, form);
    case ValueSort::Text:
        return ParseText(row, text);
    case ValueSort::Address:
        break;
    }
    if (FirstPlacement(row).kind == K::Mac) {
        const auto mac = ParseMac(text);
        if (!mac) {
            return Syntax(Quoted(text) + " is not a MAC address like 00:1A:2B:3C:4D:5E",
                          ValueIssue::NotAMac, {std::string(text)});
        }
        // Printing the parsed bytes again stores one spelling, however the address was typed.
        return SettingValue(FormatMacUpper(*mac));
    }
    const auto ip = ParseIpv4(text);
    if (!ip) {
        return Syntax(Quoted(text) + " is not a dotted IPv4 address", ValueIssue::NotAnAddress,
                      {std::string(text)});
    }
    return SettingValue(FormatIpv4(*ip));
}

std::optional<ValueProblem> CheckValue(const FieldRow& row, Message message,
                                       const SettingValue& value, const CodePage& codePage) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return CheckNumber(row, *number);
    }
    if (const auto* text = std::get_if<FieldText>(&value)) {
        return CheckText(row, message, *text, codePage);
    }
    // What remains is an address string, whose form ParseValue settles; there is nothing further
    // to refuse here.
    return std::nullopt;
}

std::optional<std::string> UnusableReport(const FieldRow& row, const SettingValue& value) {
    // Only a required field can make a report unusable; for the others odd values are let pass.
    if (!row.required) {
        return std::nullopt;
    }
    const std::string reports = "the device reports ";
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        if (TakesNumber(row, *number)) {
            return std::nullopt;
        }
        return reports + std::string(row.label) + " " + std::to_string(*number);
    }
    const auto* text = std::get_if<FieldText>(&value);
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string& bytes = text->value();
    // Erased bytes count like an empty text, so both are reported as a missing value.
    if (bytes.empty() ||
        IsErasedText(ByteView(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()))) {
        return reports + "no " + std::string(row.label);
    }
    const std::string shown = FormatValue(row, value);
    // The shown text is put through the same rule as typed input. Under the relay address rule, a
    // reported "bad host" fails for its blank and is quoted with the words of RuleText.
    if (std::holds_alternative<ValueProblem>(ParseValue(row, shown))) {
        return reports + "the " + std::string(row.label) + " '" + shown + "', " +
               std::string(RuleText(row.textRule));
    }
    return std::nullopt;
}

std::string FormatValue(const FieldRow& row, const SettingValue& value, const CodePage& codePage) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        // Numbers are printed as digits even where the row has names, which is the form
        // ParseNumber reads for reported values.
        return std::to_string(*number);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    const FieldText& text = std::get<FieldText>(value);
    // A typed text is already in the program's own encoding; converting it as device bytes would
    // garble it.
    if (!text.isReported()) {
        return text.value();
    }
    const ByteView bytes(reinterpret_cast<const Byte*>(text.value().data()), text.value().size());
    if (IsErasedText(bytes)) {
        return {};
    }
    switch (FirstPlacement(row).kind) {
    case K::Utf8Text:
        return Utf8ToText(bytes);
    case K::MacDigits:
        return text.value();
    default:
        break;
    }
    return AnsiToText(bytes, codePage);
}

std::string NamesText(const FieldRow& row) {
    std::string text;
    for (std::size_t i = 0; i < row.names.size(); ++i) {
        if (i > 0) {
            // Three names read "a, b or c", two read "a or b", and a single one stands alone.
            text += i + 1 == row.names.size() ? " or " : ", ";
        }
        text += row.names[i].name;
    }
    return text;
}

std::string LimitNote(const FieldRow& row) {
    if (row.maxChars == 0) {
        return {};
    }
    // Starts with a blank so that it can be appended directly to the help text.
    return " (at most " + std::to_string(row.maxChars) + " characters)";
}

std::string OptionHelp(const FieldRow& row) {
    const std::string help(row.help);
    // Names take precedence over the sort, so a named number lists its choices instead of a range.
    if (!row.names.empty()) {
        return (help.empty() ? help : help + ": ") + NamesText(row);
    }
    switch (SortOf(row)) {
    case ValueSort::Number:
        return help + ", " + RangeText(row);
    case ValueSort::Text:
        return help + LimitNote(row);
    case ValueSort::Address:
        break;
    }
    // An address without help of its own falls back to an example or description of the form
    // expected.
    if (!help.empty()) {
        return help;
    }
    return FirstPlacement(row).kind == K::Mac ? "MAC address, 00:1A:2B:3C:4D:5E"
                                              : "dotted IPv4 address";
}

} // namespace nimbrax::protocol
