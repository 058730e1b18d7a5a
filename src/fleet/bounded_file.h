#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <variant>

namespace nimbrax::fleet {

struct BoundedFile {
    std::string content;
    bool regular = false; // a regular file (else a pipe)
    mode_t mode = 0;      // its permission bits
};

// A whole file that is a regular file or a pipe (a FIFO, standard input as "-", a shell's
// <(...)) of at most `limit` bytes. Anything else (a directory, a device such as /dev/zero, a
// missing or unreadable file, a longer file) is an error text naming the file.
std::variant<BoundedFile, std::string> ReadBoundedFile(const std::string& path, std::size_t limit);

} // namespace nimbrax::fleet
