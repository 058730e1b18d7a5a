/*
 * Runs the simulator through `ip netns exec` and reads its standard output on a separate thread,
 * which cuts it into lines for WaitReady and the queries. That thread shares m_lines and m_ended
 * with the callers under m_mutex.
 */
#include "support/devsim_process.h"

#include "support/eventually.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nimbrax::testing {

DevsimProcess::DevsimProcess(const std::string& netns, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"ip", "netns", "exec", netns, NIMBRAX_DEVSIM_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        m_ended = true;
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (posix_spawnp(&m_pid, "ip", &actions, nullptr, argv.data(), environ) != 0) {
        // The reader starts even so: with no child and the write end closed below, it meets end of
        // file at once and sets m_ended, which spares WaitReady the full deadline.
        m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    m_reader = std::thread([this, fd = pipeFds[0]] { Collect(fd); });
}

DevsimProcess::~DevsimProcess() {
    // The process has to end before the join, because the reader stops only when the pipe's write
    // end is closed.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    if (m_reader.joinable()) {
        m_reader.join();
    }
}

void DevsimProcess::Collect(int fd) {
    std::string pending;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) {
            break;
        }
        pending.append(chunk, static_cast<std::size_t>(n));
        std::size_t end;
        // A chunk may hold several lines or part of one: "ab\ncd" stores "ab" and keeps "cd" for
        // the next read. A last line without a newline is dropped.
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::lock_guard lock(m_mutex);
            m_lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    close(fd);
    const std::lock_guard lock(m_mutex);
    m_ended = true;
}

bool DevsimProcess::WaitReady() {
    bool ready = false;
    Eventually([&] {
        const std::lock_guard lock(m_mutex);
        for (const std::string& line : m_lines) {
            ready = ready || line.starts_with("ready ");
        }
        // Ending also stops the polling, so the result is taken from ready and not from
        // Eventually.
        return ready || m_ended;
    });
    return ready;
}

std::vector<std::string> DevsimProcess::lines() const {
    const std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::string> DevsimProcess::LinesStartingWith(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : lines()) {
        if (line.starts_with(prefix)) {
            found.push_back(line);
        }
    }
    return found;
}

} // namespace nimbrax::testing
