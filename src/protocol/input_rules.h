#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What the tool accepts from a person before it builds a command: stricter than the
// arithmetic of the codecs, so that nothing is sent that the user did not type.
namespace nimbrax::protocol {

// A relay port as its row in the field table takes it: a decimal number within its range, no
// more digits than the range's end has, blanks around it allowed.
std::optional<std::uint16_t> ReadPortInput(std::string_view text);

// A host name as RFC 1123 has it: labels of letters, digits and hyphens (a hyphen at neither end
// of a label, at most 63 characters each) with dots between them.
bool IsHostName(std::string_view text);

// Four dotted numbers each 0-255, or a host name with at least one letter.
bool IsValidRelayAddressInput(std::string_view text);

} // namespace nimbrax::protocol
