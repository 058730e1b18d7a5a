#pragma once

#include <optional>
#include <string>
#include <variant>

namespace nimbrax::cli {

struct SecretError {
    std::string message;
};

// A password given on the command line, read from the first line of a file, or typed at a
// prompt on the terminal without echo (never from a pipe: a script must say where it is).
std::variant<std::string, SecretError> ReadSecret(const std::optional<std::string>& value,
                                                  const std::optional<std::string>& file,
                                                  const std::string& prompt,
                                                  const std::string& optionNames);

} // namespace nimbrax::cli
