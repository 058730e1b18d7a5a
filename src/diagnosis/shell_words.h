#pragma once

#include <string>
#include <string_view>

namespace nimbrax::diagnosis {

// A word for a command the user copies into a shell: as it stands when it holds only plain
// characters, else in single quotes; one holding control characters in bash's $'...' with
// them escaped, so that showing the command never drives the terminal. Interface names may
// hold almost any byte.
std::string ShellWord(std::string_view word);

} // namespace nimbrax::diagnosis
