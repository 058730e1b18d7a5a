/*
 * Reads a file, a pipe or standard input into memory up to a size limit, and turns a failure into
 * a text for the user. The kind of file is checked on the open descriptor, so the check holds for
 * the very file that is then read. After the open, errors collect in one string instead of
 * returning at once, so that they all pass the single close.
 */
#include "fleet/bounded_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbrax::fleet {
namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "neither a regular file nor a pipe";
}

std::string SizeText(std::size_t bytes) {
    // 1048576 gives "1 MiB"; 1048577, no whole multiple, gives "1048577 bytes".
    if (bytes % (1 << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

} // namespace

std::variant<BoundedFile, std::string> ReadBoundedFile(const std::string& path, std::size_t limit) {
    // Standard input is duplicated below, so the close at the end leaves the process's own
    // descriptor 0 open.
    const bool standardInput = path == "-";
    const std::string shown = standardInput ? std::string("standard input") : path;
    // A FIFO's open waits for its writer, as a reader of a FIFO expects.
    const int fd =
        standardInput ? dup(STDIN_FILENO) : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return "cannot read " + shown + ": " + std::strerror(errno);
    }
    BoundedFile file;
    std::string error;
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        error = "cannot read " + shown + ": " + std::strerror(errno);
    } else if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode) &&
               !(standardInput && S_ISSOCK(status.st_mode))) {
        error = shown + " is " + KindOf(status.st_mode) + ": give a regular file or a pipe";
    }
    file.regular = S_ISREG(status.st_mode);
    file.mode = status.st_mode & 07777;
    char chunk[65536];
    // Goes on until the content exceeds the limit, by at most one chunk: a file of exactly `limit`
    // bytes passes, and an endless pipe cannot fill the memory.
    while (error.empty() && file.content.size() <= limit) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "cannot read " + shown + ": " + std::strerror(errno);
        } else if (n == 0) {
            break;
        } else {
            file.content.append(chunk, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    if (error.empty() && file.content.size() > limit) {
        error = shown + " is larger than " + SizeText(limit);
    }
    if (!error.empty()) {
        return error;
    }
    return file;
}

} // namespace nimbrax::fleet
