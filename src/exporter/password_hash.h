#pragma once

#include <string>
#include <string_view>

namespace nimbrax::exporter {

// A bcrypt hash as htpasswd -B and Prometheus's tools write it: $2a$, $2b$ or $2y$, cost,
// salt and hash, 60 characters.
bool IsBcryptHash(std::string_view hash);

// Whether the password hashes to `hash` (through the system's libcrypt), compared in
// constant time. A password holding a NUL matches nothing.
bool MatchesHash(std::string_view password, const std::string& hash);

} // namespace nimbrax::exporter
