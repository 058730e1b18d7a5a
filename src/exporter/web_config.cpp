/*
 * Turns a YAML file into a checked WebConfig, or into one message saying why it cannot be used.
 * ReadWebConfig loads the text, refuses unknown top-level keys and passes a WebConfig by value
 * through ReadUsers and then ReadTls; each returns it with its section filled in, or an error that
 * ends the reading. ReadTls also loads the two PEM files and has GnuTLS try them as a pair. The
 * helpers let YAML conversion exceptions through, so they must run inside ReadWebConfig's try
 * block.
 */
#include "exporter/web_config.h"

#include "exporter/password_hash.h"
#include "fleet/bounded_file.h"
#include "report/terminal_text.h"

#include <algorithm>
#include <filesystem>
#include <gnutls/gnutls.h>
#include <yaml-cpp/yaml.h>

namespace nimbrax::exporter {
namespace {

// Far beyond any configuration, certificate or key: a larger file is a mistake.
constexpr std::size_t kFileLimit = 1 << 20;

using Result = std::variant<WebConfig, std::string>;

// `error` is written only when the result is empty, so callers read it just then.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::string& error) {
    auto read = fleet::ReadBoundedFile(path.string(), kFileLimit);
    if (auto* why = std::get_if<std::string>(&read)) {
        error = std::move(*why);
        return std::nullopt;
    }
    return std::get<fleet::BoundedFile>(std::move(read)).content;
}

// Whether GnuTLS takes the pair: a key that does not belong to the certificate, or a file that
// is no PEM, is caught here rather than when the server starts.
std::optional<std::string> KeyPairProblem(const TlsKeyPair& pair) {
    gnutls_certificate_credentials_t credentials = nullptr;
    if (gnutls_certificate_allocate_credentials(&credentials) != GNUTLS_E_SUCCESS) {
        return "cannot allocate TLS credentials";
    }
    // GnuTLS wants a non-const pointer and an unsigned length. The length fits, since
    // ReadSmallFile limits each file to 1 MiB, and `pair` must outlive the call because the datum
    // only points into it.
    const gnutls_datum_t cert{
        reinterpret_cast<unsigned char*>(const_cast<char*>(pair.certificatePem.data())),
        static_cast<unsigned>(pair.certificatePem.size())};
    const gnutls_datum_t key{
        reinterpret_cast<unsigned char*>(const_cast<char*>(pair.keyPem.data())),
        static_cast<unsigned>(pair.keyPem.size())};
    const int result =
        gnutls_certificate_set_x509_key_mem(credentials, &cert, &key, GNUTLS_X509_FMT_PEM);
    // Freed before the result is looked at, so that success and failure both release it; the
    // credentials served only for this trial.
    gnutls_certificate_free_credentials(credentials);
    // GnuTLS reports errors as negative codes.
    if (result < 0) {
        return std::string("the TLS certificate and key cannot be used: ") +
               gnutls_strerror(result);
    }
    return std::nullopt;
}

// Names the first key of the map that is not in `known`. `where` goes before it, so an unknown key
// `foo` in the TLS section reads "tls_server_config.foo is not supported by nimbrax-exporter".
std::optional<std::string> UnsupportedKey(const YAML::Node& map,
                                          std::initializer_list<std::string_view> known,
                                          std::string_view where) {
    for (const auto& entry : map) {
        // A key that is itself a list or map makes as() throw, which ReadWebConfig turns into an
        // error.
        const std::string key = entry.first.as<std::string>();
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            return std::string(where) + report::EscapeControls(key) +
                   " is not supported by nimbrax-exporter";
        }
    }
    return std::nullopt;
}

Result ReadTls(const YAML::Node& node, const std::filesystem::path& folder, WebConfig config) {
    if (!node.IsMap()) {
        return std::string("tls_server_config must be a map");
    }
    if (auto unsupported = UnsupportedKey(node, {"cert_file", "key_file"}, "tls_server_config.")) {
        return *unsupported;
    }
    if (!node["cert_file"] || !node["key_file"]) {
        return std::string("tls_server_config needs both cert_file and key_file");
    }
    std::string error;
    TlsKeyPair pair;
    // Each key is paired with the field its file's text goes to, so both files take the same steps
    // and the first that cannot be read ends the loop.
    for (auto [key, pem] :
         {std::pair{"cert_file", &pair.certificatePem}, std::pair{"key_file", &pair.keyPem}}) {
        // A relative path starts at the configuration's folder: with /etc/exporter/web.yml,
        // tls/cert.pem is read from /etc/exporter/tls/cert.pem.
        const std::filesystem::path file = node[key].as<std::string>();
        auto text = ReadSmallFile(file.is_absolute() ? file : folder / file, error);
        if (!text) {
            return error;
        }
        *pem = std::move(*text);
    }
    if (auto problem = KeyPairProblem(pair)) {
        return *problem;
    }
    config.tls = std::move(pair);
    return config;
}

Result ReadUsers(const YAML::Node& node, WebConfig config) {
    if (!node.IsMap()) {
        return std::string("basic_auth_users must map user names to bcrypt hashes");
    }
    for (const auto& entry : node) {
        const std::string user = entry.first.as<std::string>();
        // A value that is no scalar becomes an empty string, so it goes to the hash check below
        // instead of making as() throw.
        const std::string hash = entry.second.IsScalar() ? entry.second.as<std::string>() : "";
        // Basic authentication sends "name:password" and the name ends at the first colon, so a
        // name holding one could not be told from its password.
        if (user.empty() || user.find(':') != std::string::npos) {
            return "basic_auth_users: the user name " + report::EscapeControls(user) +
                   " cannot be sent in a login (empty, or holding a colon)";
        }
        if (!IsBcryptHash(hash)) {
            // The message names the user but not the value, which might be a password typed in
            // plain.
            return "basic_auth_users: the password of " + report::EscapeControls(user) +
                   " is no bcrypt hash (htpasswd -nBC 10 \"\" | tr -d ':\\n' makes one)";
        }
        config.users[user] = hash;
    }
    return config;
}

} // namespace

std::variant<WebConfig, std::string> ReadWebConfig(const std::string& path) {
    std::string error;
    const auto text = ReadSmallFile(path, error);
    if (!text) {
        return error;
    }
    const std::string where = report::EscapeControls(path) + ": ";
    try {
        const YAML::Node root = YAML::Load(*text);
        WebConfig config;
        // An empty file is valid and gives the defaults: no TLS and no users.
        if (root.IsNull()) {
            return config;
        }
        if (!root.IsMap()) {
            return where + "not a YAML map";
        }
        if (auto unsupported =
                UnsupportedKey(root, {"tls_server_config", "basic_auth_users"}, "")) {
            return where + *unsupported;
        }
        // For a bare file name such as web.yml this is empty, so relative paths then start at the
        // working directory.
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        const auto apply = [&](const char* key, auto read,
                               auto... more) -> std::optional<std::string> {
            if (!root[key] || root[key].IsNull()) {
                return std::nullopt;
            }
            // The reader takes over `config` and hands it back on success. After an error `config`
            // is left moved-from, so the caller must return at once, as both calls below do. Extra
            // arguments go between the node and the config, which is why ReadTls has the folder in
            // the middle.
            Result next = read(root[key], more..., std::move(config));
            if (auto* why = std::get_if<std::string>(&next)) {
                return where + *why;
            }
            config = std::get<WebConfig>(std::move(next));
            return std::nullopt;
        };
        // With faults in both sections, the users' one is reported, as the certificate files have
        // not been opened yet.
        if (auto why = apply("basic_auth_users", ReadUsers)) {
            return *why;
        }
        if (auto why = apply("tls_server_config", ReadTls, folder)) {
            return *why;
        }
        return config;
    } catch (const YAML::Exception& e) {
        // Syntax errors from Load and failed as() conversions in the helpers both end here, and
        // get the file's path in front like the other errors.
        return where + report::EscapeControls(e.what());
    }
}

} // namespace nimbrax::exporter
