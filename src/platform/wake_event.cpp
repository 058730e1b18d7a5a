/*
 * Lets one thread break another out of a socket wait by polling an eventfd beside the socket.
 * Nothing here reads the eventfd counter back down, which is why a signal lasts.
 */
#include "platform/wake_event.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace nimbrax::platform {

WakeEvent::WakeEvent()
    : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeEvent::~WakeEvent() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

void WakeEvent::Signal() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_fd, &one, sizeof one);
}

WaitOutcome WaitReadableOrWoken(int socketFd, const WakeEvent& wake) {
    if (!wake.isValid()) {
        return WaitOutcome::Failed;
    }
    pollfd entries[2] = {{wake.fd(), POLLIN, 0}, {socketFd, POLLIN, 0}};
    for (;;) {
        const int ready = poll(entries, 2, -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return WaitOutcome::Failed;
        }
        if (entries[0].revents != 0) {
            return WaitOutcome::Woken;
        }
        // A descriptor that is not open is a failure, while a condition such as POLLERR falls
        // through to Readable.
        if (entries[1].revents & POLLNVAL) {
            return WaitOutcome::Failed;
        }
        if (entries[1].revents != 0) {
            return WaitOutcome::Readable;
        }
    }
}

} // namespace nimbrax::platform
