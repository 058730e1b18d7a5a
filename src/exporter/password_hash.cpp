/*
 * Checks a password against a bcrypt hash by having libcrypt hash it again with the salt and cost
 * the stored hash holds.
 */
#include "exporter/password_hash.h"

#include <crypt.h>
#include <memory>
#include <sodium.h>

namespace nimbrax::exporter {

bool IsBcryptHash(std::string_view hash) {
    return hash.size() == 60 &&
           (hash.starts_with("$2a$") || hash.starts_with("$2b$") || hash.starts_with("$2y$")) &&
           hash[6] == '$';
}

bool MatchesHash(std::string_view password, const std::string& hash) {
    // libcrypt reads a C string: without this test, whatever follows a NUL would be ignored.
    if (password.find('\0') != std::string_view::npos || !IsBcryptHash(hash)) {
        return false;
    }
    auto data = std::make_unique<crypt_data>();
    const std::string phrase(password);
    const char* computed = crypt_rn(phrase.c_str(), hash.c_str(), data.get(), sizeof *data);
    const bool matches = computed != nullptr && std::string_view(computed).size() == hash.size() &&
                         sodium_memcmp(computed, hash.data(), hash.size()) == 0;
    // Only after the comparison, as the computed hash lies in this buffer.
    sodium_memzero(data.get(), sizeof *data);
    return matches;
}

} // namespace nimbrax::exporter
