#pragma once

#include "protocol/bytes.h"

#include <cstddef>
#include <map>
#include <string>
#include <variant>

namespace nimbrax::fleet {

// A secrets file is read this far at most.
inline constexpr std::size_t kSecretsFileLimit = 1 << 20;

// The device passwords by MAC.
using Secrets = std::map<protocol::MacAddress, std::string>;

// A secrets file: lines "MAC password" (the MAC with colons, any case; the password is the
// rest of the line), '#' comments and blank lines. A regular file must be readable by its
// owner only (mode 0600 or stricter); a pipe is taken as it is. The error names the file and
// the line, never what the line holds: a misplaced password would be shown.
std::variant<Secrets, std::string> ReadSecretsFile(const std::string& path);
// The same over the file's text, for the checks that do not depend on the file.
std::variant<Secrets, std::string> ParseSecrets(const std::string& text, const std::string& name);

} // namespace nimbrax::fleet
