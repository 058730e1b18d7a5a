#pragma once

#include <functional>
#include <ostream>

// What a command writes to stdout reaches it, or the command fails: a full disk or a closed
// descriptor must not pass for an answer. Checked at the end, as coreutils' close_stdout does,
// with the reason of the first write that failed; a closed pipe still ends the process with
// SIGPIPE first, as the shell expects.
namespace nimbrax::cli {

// Runs the command with a stream to stdout and returns its exit code; exit code 1, after
// "nimbrax-cli: write error: <reason>" on stderr, when not everything it wrote was written.
int RunWithCheckedStdout(const std::function<int(std::ostream& out)>& command);

} // namespace nimbrax::cli
