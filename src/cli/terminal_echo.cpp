#include "cli/terminal_echo.h"

#include <termios.h>
#include <unistd.h>

namespace nimbrax::cli {
namespace {

// What a signal handler may touch: plain data, set before the handlers are armed.
int g_fd = -1;
termios g_saved{};
volatile std::sig_atomic_t g_armed = 0;

extern "C" void RestoreAndRaise(int signal) {
    if (g_armed != 0) {
        tcsetattr(g_fd, TCSANOW, &g_saved);
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // Delivered once this handler returns and the signal is unblocked.
    raise(signal);
}

} // namespace

EchoOff::EchoOff(int fd) {
    termios saved{};
    if (isatty(fd) == 0 || tcgetattr(fd, &saved) != 0) {
        return;
    }
    g_fd = fd;
    g_saved = saved;
    g_armed = 1;
    struct sigaction restore {};
    restore.sa_handler = RestoreAndRaise;
    sigemptyset(&restore.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &m_previous[i]);
        // A signal the caller ignores (nohup) stays ignored.
        if (m_previous[i].sa_handler != SIG_IGN) {
            sigaction(kSignals[i], &restore, nullptr);
        }
    }
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    m_off = tcsetattr(fd, TCSAFLUSH, &silent) == 0;
}

EchoOff::~EchoOff() {
    if (g_armed == 0) {
        return;
    }
    tcsetattr(g_fd, TCSAFLUSH, &g_saved);
    g_armed = 0;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &m_previous[i], nullptr);
    }
}

} // namespace nimbrax::cli
