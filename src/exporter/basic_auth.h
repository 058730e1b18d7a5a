#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrax::exporter {

// The users a web configuration lets in. A bcrypt check costs tens of milliseconds by design;
// a login that passed once is remembered (as a keyed hash, never the password) so that a
// scrape every few seconds does not pay it again.
class BasicAuth {
public:
    explicit BasicAuth(std::map<std::string, std::string> users);

    bool required() const { return !m_users.empty(); }
    bool Allows(std::string_view user, std::string_view password);

private:
    std::string Fingerprint(std::string_view user, std::string_view password) const;

    std::map<std::string, std::string> m_users;
    std::vector<unsigned char> m_key;
    std::mutex m_mutex;
    std::set<std::string> m_passed;
};

} // namespace nimbrax::exporter
