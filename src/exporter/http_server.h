#pragma once

#include "exporter/basic_auth.h"
#include "exporter/published_site.h"
#include "exporter/web_config.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>

struct MHD_Daemon;

namespace nimbrax::exporter {

// Bounds that keep a flood of clients from taking the exporter down: each connection holds at
// most this much for its request, waits at most this long between bytes, and there are at most
// so many at once (well above a site's scrapers, and above a thousand idle intruders).
inline constexpr std::size_t kConnectionMemoryBytes = 32 * 1024;
inline constexpr unsigned kConnectionIdleSeconds = 10;
inline constexpr unsigned kConnectionLimit = 4000;

// The HTTP endpoints over libmicrohttpd: / (a page naming the others), /metrics, /devices and
// /sd, GET and HEAD only, TLS and basic auth as the web configuration says.
class HttpServer {
public:
    using SiteSource = std::function<std::shared_ptr<PublishedSite>()>;

    // Serves on the listening socket, which it takes over; why it cannot, else.
    static std::variant<std::unique_ptr<HttpServer>, std::string>
    Start(int listenSocket, const WebConfig& config, SiteSource site);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Stops serving (open connections end) and hands the listening socket back, still
    // listening, for a server with a new configuration.
    int HandBackSocket();

private:
    HttpServer(std::shared_ptr<BasicAuth> auth, SiteSource site, std::optional<TlsKeyPair> tls)
        : m_auth(std::move(auth))
        , m_site(std::move(site))
        , m_tls(std::move(tls)) {}

    friend struct RequestHandler;
    std::shared_ptr<BasicAuth> m_auth;
    SiteSource m_site;
    std::optional<TlsKeyPair> m_tls; // kept for the daemon's life: it reads them in place
    MHD_Daemon* m_daemon = nullptr;
    int m_listenSocket = -1;
};

} // namespace nimbrax::exporter
