#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace nimbrax::testing {

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A program (a path, or a name looked up in PATH) started in the background; Wait collects
// what it wrote and its exit code.
class RunningCommand {
public:
    explicit RunningCommand(const std::vector<std::string>& argv);
    ~RunningCommand(); // waits
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;

    pid_t pid() const { return m_pid; } // -1 when it could not be started
    CommandResult Wait();

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    bool m_waited = false;
};

// Runs a program to its end and collects what it wrote.
CommandResult RunCommand(const std::vector<std::string>& argv);

} // namespace nimbrax::testing
