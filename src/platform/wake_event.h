#pragma once

namespace nimbrax::platform {

// A one-shot signal another thread can wait on together with a socket. Once signalled it
// stays signalled, so a waiter that arrives late still sees it.
class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    bool isValid() const { return m_fd >= 0; }
    void Signal();
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

enum class WaitOutcome { Readable, Woken, Failed };

// Blocks until the socket has a datagram or the event is signalled; the event wins a tie.
WaitOutcome WaitReadableOrWoken(int socketFd, const WakeEvent& wake);

} // namespace nimbrax::platform
