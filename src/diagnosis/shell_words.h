#pragma once

#include <string>
#include <string_view>

namespace nimbrax::diagnosis {

// A word for a command the user copies into a shell: as it stands when it holds only plain
// characters, else in single quotes. Interface names may hold almost any character.
std::string ShellWord(std::string_view word);

} // namespace nimbrax::diagnosis
