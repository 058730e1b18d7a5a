#include "cli/interrupt_guard.h"

#include <iterator>

namespace nimbrax::cli {
namespace {

// What a signal handler may touch: a lock-free atomic and a sig_atomic_t.
std::atomic<bool> g_interrupted{false};
volatile std::sig_atomic_t g_signal = 0;

static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void NoteInterrupt(int signal) {
    if (g_interrupted.exchange(true)) {
        // The second one: the user means it.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        raise(signal);
        return;
    }
    g_signal = signal;
}

} // namespace

InterruptGuard::InterruptGuard() {
    g_interrupted = false;
    g_signal = 0;
    struct sigaction note {};
    note.sa_handler = NoteInterrupt;
    sigemptyset(&note.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &m_previous[i]);
        // A signal the caller ignores (nohup) stays ignored.
        if (m_previous[i].sa_handler != SIG_IGN) {
            sigaction(kSignals[i], &note, nullptr);
        }
    }
}

InterruptGuard::~InterruptGuard() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &m_previous[i], nullptr);
    }
}

const std::atomic<bool>& InterruptGuard::flag() const {
    return g_interrupted;
}

int InterruptGuard::signal() const {
    return g_signal;
}

} // namespace nimbrax::cli
