#include "exporter/basic_auth.h"

#include "exporter/password_hash.h"

#include <sodium.h>

namespace nimbrax::exporter {
namespace {

// Enough for every scraper a site has; beyond it one is forgotten and checked again.
constexpr std::size_t kRememberedLogins = 64;

// Checked against when the user is unknown, so that the answer takes as long as for a known
// one. The hash of a random password nobody has.
constexpr const char* kNoUserHash = "$2y$10$m4dmDWgd2Dty2cKsdejRN.xtsVNShcxofbr3DvbVHLEBskMs5KFDy";

} // namespace

BasicAuth::BasicAuth(std::map<std::string, std::string> users)
    : m_users(std::move(users))
    , m_key(crypto_generichash_KEYBYTES) {
    randombytes_buf(m_key.data(), m_key.size());
}

std::string BasicAuth::Fingerprint(std::string_view user, std::string_view password) const {
    std::string input(user);
    input.push_back('\0');
    input.append(password);
    std::string digest(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                       reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                       m_key.data(), m_key.size());
    sodium_memzero(input.data(), input.size());
    return digest;
}

bool BasicAuth::Allows(std::string_view user, std::string_view password) {
    const std::string fingerprint = Fingerprint(user, password);
    {
        std::lock_guard lock(m_mutex);
        if (m_passed.contains(fingerprint)) {
            return true;
        }
    }
    const auto found = m_users.find(std::string(user));
    const bool known = found != m_users.end();
    const bool matches = MatchesHash(password, known ? found->second : kNoUserHash) && known;
    if (matches) {
        std::lock_guard lock(m_mutex);
        if (m_passed.size() >= kRememberedLogins) {
            m_passed.erase(m_passed.begin());
        }
        m_passed.insert(fingerprint);
    }
    return matches;
}

} // namespace nimbrax::exporter
