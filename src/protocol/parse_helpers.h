#pragma once

#include "protocol/bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The number and address readers the save commands apply to form text. They keep the
// arithmetic devices have always been sent (atoi-style reads, low bits kept); the stricter
// refusal of malformed input is a form rule on top of them.
namespace nimbrax::protocol {

// The value of a hexadecimal digit, either case; -1 for any other character.
int HexDigitValue(char c);

// True when some character other than '.' is an ASCII letter.
bool HasLetter(std::string_view text);

// Number `index` (0..3) of a dotted IPv4 text, read like atoi and kept to 8 bits; 0 when the
// text is shorter than 5 characters or does not hold exactly three dots.
Byte DottedOctet(std::string_view text, int index);

// The text read like atoi and kept to its low 16 bits ("80abc" -> 80, "-1" -> 65535).
std::uint16_t ParsePort(std::string_view text);

// Byte `index` (0..5) of a 17-character MAC text from the hex digits at 3*index and
// 3*index+1; other characters are skipped. 0 when the text is not 17 characters long.
Byte MacTextByte(std::string_view text, int index);

// The MAC text without its colons, or empty when it is not 17 characters holding exactly
// five colons and at most twelve other characters.
std::optional<std::string> MacTextToDigits(std::string_view text);

// Where a relay address points: a host name, or the four numbers of a dotted address.
struct RelayTarget {
    bool isName = false;
    Ipv4Address ip{};
};
RelayTarget RelayTargetOf(std::string_view relayAddress);

} // namespace nimbrax::protocol
