#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Device texts come from anyone on the LAN, interface names from whoever named them: before
// they reach a terminal, a CSV file or a message, their control characters are made visible so
// they cannot move the cursor, clear the screen, set the terminal's title or forge a line.
namespace nimbrax::report {

// C0 controls, DEL and C1 controls written as escapes ("\n", "\t", "\x1b", "\u009b"), and the
// backslash doubled, so that every escape reads back to one character. Format and separator
// characters are escaped too ("\u202e", "\U000e0041"): they reorder or hide what a terminal
// shows ("abc\u202egpj.exe" reads as "abcexe.jpg"). The text is UTF-8; a byte of no UTF-8
// character is written as "\xff".
std::string EscapeControls(std::string_view text);

// The same, backslashes left as they are: for texts that already hold escapes meant to be
// copied (shell commands quoting a name in bash's $'...').
std::string EscapeControlsOnly(std::string_view text);

// Unicode's format characters (bidi embeddings, overrides, marks and isolates, zero-width
// characters, the byte-order mark, tags…) and its line and paragraph separators: nothing a
// person sees, yet they reorder, hide or break the text around them.
bool IsFormatOrSeparator(char32_t code);

// Whether EscapeControls would write anything but backslashes differently.
bool HoldsControls(std::string_view text);

// JSON that nlohmann writes leaves DEL, the C1 controls and the format and separator
// characters as they are: they become \u escapes too, as JSON writes any character. The text is
// UTF-8 JSON.
std::string EscapeJsonControls(std::string_view json);

// Terminal columns the text takes: two for Hangul, CJK and full-width characters.
std::size_t DisplayWidth(std::string_view text);

} // namespace nimbrax::report
