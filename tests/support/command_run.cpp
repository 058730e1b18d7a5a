/*
 * Starts a program with its output on two pipes, reads both until they close, and then reaps it.
 * The constructor only spawns; Wait does the rest, and the destructor calls it so that no child or
 * descriptor is left over. When the start fails, the result keeps exit code -1 and empty texts.
 */
#include "support/command_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nimbrax::testing {

RunningCommand::RunningCommand(const std::vector<std::string>& argv) {
    // args points into these copies, so words must stay unchanged until the spawn is done.
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& word : words) {
        args.push_back(word.data());
    }
    args.push_back(nullptr);
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read never reports end of file and Wait would hang.
    close(outPipe[1]);
    close(errPipe[1]);
    m_out = outPipe[0];
    m_err = errPipe[0];
}

RunningCommand::~RunningCommand() {
    Wait();
}

CommandResult RunningCommand::Wait() {
    CommandResult result;
    if (m_waited) {
        return result;
    }
    m_waited = true;
    pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = m_out >= 0 && m_err >= 0 ? 2 : 0;
    // Both pipes are served together, since a child blocked on a full stderr pipe would never
    // finish stdout. poll skips an entry whose fd is -1.
    while (m_pid > 0 && open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP)) != 0) {
                char chunk[4096];
                const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
                if (n <= 0) {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                } else {
                    sinks[i]->append(chunk, static_cast<std::size_t>(n));
                }
            }
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) {
            close(fd.fd);
        }
    }
    int status = 0;
    // A child ended by a signal has no exit code, so -1 stays.
    if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

CommandResult RunCommand(const std::vector<std::string>& argv) {
    return RunningCommand(argv).Wait();
}

} // namespace nimbrax::testing
