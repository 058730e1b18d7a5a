#include "cli/checked_stdout.h"

#include "cli/exit_codes.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <unistd.h>

namespace nimbrax::cli {
namespace {

// A buffer over a descriptor that keeps why its first write failed: by the end of a command
// errno tells of other things.
class ReasonKeepingBuffer final : public std::streambuf {
public:
    explicit ReasonKeepingBuffer(int fd)
        : m_fd(fd)
        , m_byLine(isatty(fd) != 0) {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    ReasonKeepingBuffer(const ReasonKeepingBuffer&) = delete;
    ReasonKeepingBuffer& operator=(const ReasonKeepingBuffer&) = delete;

    int error() const { return m_error; }

protected:
    int_type overflow(int_type c) override {
        if (!WritePending()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
            if (m_byLine && traits_type::to_char_type(c) == '\n' && !WritePending()) {
                return traits_type::eof();
            }
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char_type* text, std::streamsize count) override {
        const std::streamsize put = std::streambuf::xsputn(text, count);
        // On a terminal each line shows as it is written ("sent to ..." before the wait).
        if (m_byLine && std::memchr(text, '\n', static_cast<std::size_t>(put)) != nullptr) {
            WritePending();
        }
        return put;
    }

    int sync() override { return WritePending() ? 0 : -1; }

private:
    bool WritePending() {
        const char* next = pbase();
        while (m_error == 0 && next < pptr()) {
            const ssize_t written = write(m_fd, next, static_cast<std::size_t>(pptr() - next));
            if (written >= 0) {
                next += written;
            } else if (errno != EINTR) {
                m_error = errno;
            }
        }
        // What could not be written is dropped: the command fails in any case.
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return m_error == 0;
    }

    int m_fd;
    bool m_byLine;
    int m_error = 0;
    std::array<char, 65536> m_buffer{};
};

} // namespace

int RunWithCheckedStdout(const std::function<int(std::ostream& out)>& command) {
    ReasonKeepingBuffer buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    const int status = command(out);
    out.flush();
    // Nothing else writes to stdout. A descriptor that was never open is no error when nothing
    // was written to it, as for coreutils.
    const bool closed = close(STDOUT_FILENO) == 0 || errno == EINTR || errno == EBADF;
    const int error = buffer.error() != 0 ? buffer.error() : (closed ? 0 : errno);
    if (error == 0 && !out.bad()) {
        return status;
    }
    std::fprintf(stderr, "nimbrax-cli: write error: %s\n", std::strerror(error != 0 ? error : EIO));
    return kExitFailure;
}

} // namespace nimbrax::cli
