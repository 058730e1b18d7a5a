#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

// The web configuration Prometheus's own exporters read (--web.config.file): a TLS certificate
// and key, and basic-auth users with bcrypt hashes. What this exporter does not do (client
// certificates, TLS versions, rate limits, headers) is refused by name rather than ignored:
// a setting meant to protect the endpoint must never be dropped silently.
namespace nimbrax::exporter {

struct TlsKeyPair {
    std::string certificatePem;
    std::string keyPem;
};

struct WebConfig {
    std::optional<TlsKeyPair> tls;
    std::map<std::string, std::string> users; // name to bcrypt hash; empty: no login asked
};

// The configuration in the file, its certificate and key read (relative paths from the file's
// folder) and checked; or why it cannot be used.
std::variant<WebConfig, std::string> ReadWebConfig(const std::string& path);

} // namespace nimbrax::exporter
