/*
 * Obtains a password from an option value, a file or a terminal prompt. ReadSecret chooses the
 * source, ReadSecretFile reads the first line of a file or pipe, and PromptWithoutEcho asks on the
 * terminal with echo turned off. Failures come back as a SecretError with a message for the user,
 * so nothing is printed here except the prompt and its line end.
 */
#include "cli/secret_input.h"

#include "cli/terminal_echo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbrax::cli {
namespace {

// The descriptor closes with the scope, whichever way it is left.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd) {}
    // A failed open is held as -1 and must not be closed.
    ~FileDescriptor() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Meant for modes already known to be neither a regular file nor a FIFO; a socket, for example,
// gets the last text.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "neither a regular file nor a pipe";
}

// "abc\r\nnote" becomes "abc". Without a newline, find returns npos and substr keeps the whole
// text. Only one trailing carriage return is dropped; spaces stay, as they may belong to the
// password.
std::string FirstLine(std::string text) {
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    return text;
}

std::variant<std::string, SecretError> PromptWithoutEcho(const std::string& prompt,
                                                         const std::string& optionNames) {
    // Must stay in scope until the line is read, since echo is off only as long as this object
    // lives.
    const EchoOff echoOff(STDIN_FILENO);
    if (!echoOff.isOff()) {
        return SecretError{"give " + optionNames + " (no terminal to ask on)"};
    }
    std::cerr << prompt << std::flush;
    std::string line;
    const bool typed = static_cast<bool>(std::getline(std::cin, line));
    // The Enter key was not echoed, so the cursor is still on the prompt's line.
    std::cerr << "\n";
    if (!typed) {
        return SecretError{"no password was typed (end of input)"};
    }
    return line;
}

} // namespace

std::variant<std::string, SecretError> ReadSecretFile(const std::string& path) {
    // A FIFO's open waits for its writer, as a reader of a FIFO expects.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return SecretError{"cannot read " + path + ": " + std::strerror(errno)};
    }
    struct stat status {};
    // Asks about the open descriptor, not the path, so the kind checked is that of the very file
    // read below, even if the path is replaced meanwhile.
    if (fstat(file.get(), &status) != 0) {
        return SecretError{"cannot read " + path + ": " + std::strerror(errno)};
    }
    if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
        return SecretError{path + " is " + KindOf(status.st_mode) +
                           ": give a regular file or a pipe"};
    }
    std::string content;
    char chunk[1024];
    // Reading goes on at exactly the limit, because only another read tells a file of that size
    // from a longer one. It stops once past the limit, so an endless pipe adds at most one chunk
    // beyond it.
    while (content.size() <= kSecretFileLimit) {
        const ssize_t n = read(file.get(), chunk, sizeof chunk);
        // A signal interrupted the read before any data came; this is no error, and the read is
        // repeated.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return SecretError{"cannot read " + path + ": " + std::strerror(errno)};
        }
        if (n == 0) {
            break;
        }
        content.append(chunk, static_cast<std::size_t>(n));
    }
    if (content.size() > kSecretFileLimit) {
        return SecretError{path + " holds more than " + std::to_string(kSecretFileLimit) +
                           " bytes: it is no password file"};
    }
    std::string line = FirstLine(std::move(content));
    // Checked after the first line is cut out, so a NUL on a later line does not matter.
    if (line.find('\0') != std::string::npos) {
        return SecretError{path + ": the password holds a NUL byte, which no device field can "
                                  "carry"};
    }
    return line;
}

// The value wins over the file, and the prompt comes only when neither is given. A value is
// returned exactly as it is, without the line cutting and NUL check that a file gets.
std::variant<std::string, SecretError> ReadSecret(const std::optional<std::string>& value,
                                                  const std::optional<std::string>& file,
                                                  const std::string& prompt,
                                                  const std::string& optionNames) {
    if (value) {
        return *value;
    }
    if (file) {
        return ReadSecretFile(*file);
    }
    return PromptWithoutEcho(prompt, optionNames);
}

} // namespace nimbrax::cli
