#pragma once

#include <ostream>

namespace nimbrax::cli {

// The whole command line: parses the arguments, runs the command, returns the exit code.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool showProgress);

} // namespace nimbrax::cli
