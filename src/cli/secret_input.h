#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace nimbrax::cli {

struct SecretError {
    std::string message;
};

// A secret file is read this far at most; a longer one is no password file.
inline constexpr std::size_t kSecretFileLimit = 4096;

// The first line of a secret file: a readable regular file or a pipe (a FIFO, /dev/stdin, a
// shell's <(...)) of at most kSecretFileLimit bytes, holding no NUL byte. Anything else (a
// directory, a device such as /dev/zero, a missing or unreadable file, a longer file) is an
// error naming the file.
std::variant<std::string, SecretError> ReadSecretFile(const std::string& path);

// A password given on the command line, read from the first line of a file, or typed at a
// prompt on the terminal without echo (never from a pipe: a script must say where it is).
std::variant<std::string, SecretError> ReadSecret(const std::optional<std::string>& value,
                                                  const std::optional<std::string>& file,
                                                  const std::string& prompt,
                                                  const std::string& optionNames);

} // namespace nimbrax::cli
