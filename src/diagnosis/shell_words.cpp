#include "diagnosis/shell_words.h"

#include "report/terminal_text.h"

#include <algorithm>

namespace nimbrax::diagnosis {

std::string ShellWord(std::string_view word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '/' || c == '=' || c == '-' || c == ':' || c == '@';
    });
    if (plain) {
        return std::string(word);
    }
    // Control characters would drive the terminal the command is shown on: bash's $'...' holds
    // them as escapes that the shell turns back into the same bytes.
    if (report::HoldsControls(word)) {
        std::string quoted = "$'";
        for (char c : report::EscapeControls(word)) {
            quoted += c == '\'' ? std::string("\\'") : std::string(1, c);
        }
        return quoted + "'";
    }
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace nimbrax::diagnosis
