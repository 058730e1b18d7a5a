/*
 * Replaces a file by way of a finished temporary one. Each step runs only if those before it
 * succeeded, and until the rename a failure costs no more than the temporary file.
 */
#include "fleet/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nimbrax::fleet {
namespace {

// Reads `errno`, so it has to be called before another system call can overwrite it.
std::string Failure(const std::string& what, const std::string& path) {
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// `write` may take only part of the content, so the rest is offered again until none is left. An
// interrupted call is simply repeated.
bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view content,
                                               mode_t mode) {
    if (path.empty() || path.back() == '/') {
        return "cannot write '" + path + "': not a file name";
    }
    // mkstemp makes the file 0600, so it is never readable beyond what it will be.
    std::string name = path + ".XXXXXX";
    // mkostemp replaces the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return Failure("create a file beside", path);
    }
    name.assign(pattern.data());
    std::optional<std::string> error;
    if (!WriteAll(fd, content)) {
        error = Failure("write", name);
    } else if (fchmod(fd, mode & 0777) != 0) {
        error = Failure("set the mode of", name);
    } else if (fsync(fd) != 0) {
        error = Failure("flush", name);
    }
    // Closed even after an error, but the earlier error is the one reported.
    if (close(fd) != 0 && !error) {
        error = Failure("close", name);
    }
    if (!error && rename(name.c_str(), path.c_str()) != 0) {
        error = Failure("rename the new file to", path);
    }
    if (error) {
        unlink(name.c_str());
        return error;
    }
    // The rename itself lasts only once the directory is on disk too.
    const int dir = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures here are not reported, as the new file is already in place.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return std::nullopt;
}

} // namespace nimbrax::fleet
