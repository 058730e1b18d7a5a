#pragma once

#include <csignal>
#include <iterator>

namespace nimbrax::cli {

// Turns off the echo of the terminal on `fd` for as long as it lives. The terminal gets its
// settings back however that ends: at destruction, or on SIGINT, SIGTERM, SIGHUP or SIGQUIT,
// after which the signal takes its default course and the process ends as it would have.
class EchoOff {
public:
    explicit EchoOff(int fd);
    ~EchoOff();
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    // False when `fd` is no terminal, or its settings could not be changed.
    bool isOff() const { return m_off; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

    bool m_off = false;
    struct sigaction m_previous[std::size(kSignals)] = {};
};

} // namespace nimbrax::cli
