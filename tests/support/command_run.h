#pragma once

#include <string>
#include <vector>

namespace nimbrax::testing {

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program (a path, or a name looked up in PATH) to its end and collects what it wrote.
CommandResult RunCommand(const std::vector<std::string>& argv);

} // namespace nimbrax::testing
