#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace nimbrax::testing {

// nimbrax-devsim running in a network namespace, its output lines collected as they come.
class DevsimProcess {
public:
    DevsimProcess(const std::string& netns, const std::vector<std::string>& arguments);
    ~DevsimProcess(); // ends it
    DevsimProcess(const DevsimProcess&) = delete;
    DevsimProcess& operator=(const DevsimProcess&) = delete;

    // Until it has bound its ports; false when it ended or never got there.
    bool WaitReady();
    std::vector<std::string> lines() const;
    std::vector<std::string> LinesStartingWith(std::string_view prefix) const;

private:
    void Collect(int fd);

    pid_t m_pid = -1;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    bool m_ended = false;
    std::thread m_reader;
};

} // namespace nimbrax::testing
