#pragma once

#include <atomic>
#include <csignal>

namespace nimbrax::cli {

// While it lives, SIGINT, SIGTERM and SIGHUP only set the flag, so a run of many commands stops
// after the one being sent, with what was sent journaled and verified; a second signal ends
// the process as the signal would. The handlers before it come back with the scope.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    const std::atomic<bool>& flag() const;
    // The signal that came first, or 0.
    int signal() const;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[3]{};
};

} // namespace nimbrax::cli
