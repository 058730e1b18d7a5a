#include "cli/secret_input.h"

#include <fstream>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace nimbrax::cli {
namespace {

std::optional<std::string> PromptWithoutEcho(const std::string& prompt) {
    if (!isatty(STDIN_FILENO)) {
        return std::nullopt;
    }
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    std::cerr << prompt << std::flush;
    std::string line;
    std::getline(std::cin, line);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << "\n";
    return line;
}

} // namespace

std::variant<std::string, SecretError> ReadSecret(const std::optional<std::string>& value,
                                                  const std::optional<std::string>& file,
                                                  const std::string& prompt,
                                                  const std::string& optionNames) {
    if (value) {
        return *value;
    }
    if (file) {
        std::ifstream in(*file);
        if (!in) {
            return SecretError{"cannot read " + *file};
        }
        std::string line;
        std::getline(in, line);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return line;
    }
    if (auto typed = PromptWithoutEcho(prompt)) {
        return *typed;
    }
    return SecretError{"give " + optionNames + " (no terminal to ask on)"};
}

} // namespace nimbrax::cli
