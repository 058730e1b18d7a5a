/*
 * Serves the published site over HTTP or HTTPS with libmicrohttpd. Start builds the server object
 * and a daemon on a socket that is already listening; the daemon's threads then call
 * RequestHandler::Handle, which checks the login, the path and the method in that order and queues
 * one answer. Short answers are copied into their response, while site documents are sent in place
 * and hold the site by a shared pointer. HandBackSocket stops the daemon but keeps the socket, so
 * that another server can be started on it.
 */
#include "exporter/http_server.h"

#include <cstring>
#include <microhttpd.h>
#include <string_view>
#include <unistd.h>

namespace nimbrax::exporter {
namespace {

constexpr const char* kRealm = "nimbrax-exporter";
// TLS 1.2 and 1.3 only, as Prometheus's exporters accept by default.
constexpr const char* kTlsPriorities = "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2";
// Requests can be handled on two threads at once, so whatever Handle reaches through the server
// must cope with concurrent calls, as BasicAuth does with its mutex.
constexpr unsigned kThreads = 2;

// The links are relative, so they also work when a proxy serves the page below a path of its own.
constexpr std::string_view kLandingPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Nimbrax exporter</title>"
    "</head>\n<body><h1>Nimbrax exporter</h1>\n<p>Devices of the Nimbrax families found on "
    "this host's networks.</p>\n<ul>\n"
    "<li><a href=\"metrics\">/metrics</a>: the devices and the finds, for Prometheus</li>\n"
    "<li><a href=\"devices\">/devices</a>: every device known, as <code>nimbrax-cli find "
    "--json</code> lists them, with when each was last seen</li>\n"
    "<li><a href=\"sd\">/sd</a>: the devices as targets for Prometheus's HTTP service "
    "discovery</li>\n</ul></body></html>\n";

// The library expects the length of the text after unescaping; as nothing is changed, that is the
// length it came with.
size_t KeepEscapes(void*, MHD_Connection*, char* text) {
    return std::strlen(text);
}

enum class Endpoint { Landing, Metrics, Devices, ServiceDiscovery };

// Only exact paths match: "/metrics/" is not found. The library passes the path without its query
// string, so "/metrics?x=1" still matches.
std::optional<Endpoint> EndpointOf(std::string_view path) {
    if (path == "/") {
        return Endpoint::Landing;
    }
    if (path == "/metrics") {
        return Endpoint::Metrics;
    }
    if (path == "/devices") {
        return Endpoint::Devices;
    }
    if (path == "/sd") {
        return Endpoint::ServiceDiscovery;
    }
    return std::nullopt;
}

MHD_Result Queue(MHD_Connection* connection, unsigned status, std::string_view body,
                 std::string_view type,
                 std::initializer_list<std::pair<const char*, const char*>> headers = {}) {
    // Copied, so the body need not live longer than this call.
    MHD_Response* response = MHD_create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) {
        return MHD_NO;
    }
    // A string_view need not end in a null character, which the library's C interface requires,
    // hence the std::string.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, std::string(type).c_str());
    for (const auto& [name, value] : headers) {
        MHD_add_response_header(response, name, value);
    }
    const MHD_Result result = MHD_queue_response(connection, status, response);
    // Gives up this function's reference only; a queued response is kept by the connection until
    // it has been sent.
    MHD_destroy_response(response);
    return result;
}

// A document of a published site: the response reads it in place and keeps the site alive
// until it is sent.
MHD_Result QueueDocument(MHD_Connection* connection, std::shared_ptr<PublishedSite> site,
                         const std::string& document, std::string_view type, bool gzip = false) {
    // A shared pointer on the heap, since the library's callback can carry only a plain pointer.
    // Deleting it when the response is destroyed releases the site.
    auto* holder = new std::shared_ptr<PublishedSite>(std::move(site));
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        document.size(), const_cast<char*>(document.data()),
        [](void* cls) { delete static_cast<std::shared_ptr<PublishedSite>*>(cls); }, holder);
    if (response == nullptr) {
        // Without a response the callback will not run, so the holder is deleted here.
        delete holder;
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, std::string(type).c_str());
    if (gzip) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_ENCODING, "gzip");
    }
    // Sent with uncompressed answers too, so that a cache does not give one client's gzip body to
    // another that did not ask for it.
    MHD_add_response_header(response, MHD_HTTP_HEADER_VARY, MHD_HTTP_HEADER_ACCEPT_ENCODING);
    const MHD_Result result = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return result;
}

} // namespace

// The functions are static because the library calls through a plain function pointer; the server
// arrives as `cls`.
struct RequestHandler {
    static bool Authorised(HttpServer& server, MHD_Connection* connection) {
        // With no users configured, each request passes without its credentials being read.
        if (!server.m_auth->required()) {
            return true;
        }
        char* password = nullptr;
        // Both strings are allocated by the library and belong to this function. The user is null
        // when the request carries no basic-auth header.
        char* user = MHD_basic_auth_get_username_password(connection, &password);
        const bool allowed =
            user != nullptr && password != nullptr && server.m_auth->Allows(user, password);
        if (password != nullptr) {
            // Wiped before it is freed; unlike a plain memset, this call is not optimised away.
            explicit_bzero(password, std::strlen(password));
        }
        MHD_free(user);
        MHD_free(password);
        return allowed;
    }

    // Answers in the first call for a request, so no state per request is kept and the upload
    // arguments stay unused.
    static MHD_Result Handle(void* cls, MHD_Connection* connection, const char* url,
                             const char* method, const char*, const char*, size_t*, void**) {
        HttpServer& server = *static_cast<HttpServer*>(cls);
        // Comes before the path is looked at, so a client without a login cannot learn which paths
        // exist.
        if (!Authorised(server, connection)) {
            // 13 is the length of the text with its newline and must change with it. The literal
            // lives as long as the program, so it is not copied.
            MHD_Response* response = MHD_create_response_from_buffer(
                13, const_cast<char*>("Unauthorized\n"), MHD_RESPMEM_PERSISTENT);
            const MHD_Result result =
                MHD_queue_basic_auth_fail_response(connection, kRealm, response);
            MHD_destroy_response(response);
            return result;
        }
        const std::optional<Endpoint> endpoint = EndpointOf(url);
        if (!endpoint) {
            return Queue(connection, MHD_HTTP_NOT_FOUND, "404 page not found\n",
                         "text/plain; charset=utf-8");
        }
        const std::string_view verb = method;
        // HEAD takes the same way as GET; the library leaves the body out when sending.
        if (verb != MHD_HTTP_METHOD_GET && verb != MHD_HTTP_METHOD_HEAD) {
            return Queue(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "405 method not allowed\n",
                         "text/plain; charset=utf-8", {{MHD_HTTP_HEADER_ALLOW, "GET, HEAD"}});
        }
        if (*endpoint == Endpoint::Landing) {
            return Queue(connection, MHD_HTTP_OK, kLandingPage, "text/html; charset=utf-8");
        }
        // Taken once per request, so the whole answer comes from one site even if a newer one is
        // published meanwhile.
        std::shared_ptr<PublishedSite> site = server.m_site();
        if (*endpoint == Endpoint::Metrics) {
            const char* accept =
                MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_ACCEPT);
            const ExpositionFormat format = FormatFor(accept == nullptr ? "" : accept);
            const char* encodings = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                                MHD_HTTP_HEADER_ACCEPT_ENCODING);
            // "gzip, deflate" counts as accepting gzip; a missing header does not.
            const bool gzip = encodings != nullptr && std::strstr(encodings, "gzip") != nullptr;
            // A reference into the site, bound before `site` is moved from. It stays valid because
            // the moved pointer keeps the same object alive.
            const std::string& text = site->Metrics(format, gzip);
            return QueueDocument(connection, std::move(site), text, ContentType(format), gzip);
        }
        const std::string& document =
            *endpoint == Endpoint::Devices ? site->Devices() : site->ServiceDiscovery();
        return QueueDocument(connection, std::move(site), document, "application/json");
    }
};

// Gives the running server or a message. The daemon keeps the object's plain address as its
// handler argument, which stays the same while the unique_ptr is moved about.
std::variant<std::unique_ptr<HttpServer>, std::string>
HttpServer::Start(int listenSocket, const WebConfig& config, SiteSource site) {
    std::unique_ptr<HttpServer> server(
        new HttpServer(std::make_shared<BasicAuth>(config.users), std::move(site), config.tls));
    // MHD_USE_ITC is also what lets HandBackSocket quiesce a daemon that runs its own threads.
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC;
    std::vector<MHD_OptionItem> options{
        {MHD_OPTION_LISTEN_SOCKET, listenSocket, nullptr},
        {MHD_OPTION_THREAD_POOL_SIZE, kThreads, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, kConnectionLimit, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, kConnectionIdleSeconds, nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(kConnectionMemoryBytes),
         nullptr},
        // Paths are compared as sent: no endpoint needs an escape, and an unescaped %00 would
        // end "/metrics%00.html" at "/metrics".
        {MHD_OPTION_UNESCAPE_CALLBACK, reinterpret_cast<intptr_t>(&KeepEscapes), nullptr},
    };
    // The certificate and key are passed as pointers into the server's own strings, not into the
    // caller's configuration.
    if (server->m_tls) {
        flags |= MHD_USE_TLS;
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, server->m_tls->certificatePem.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, server->m_tls->keyPem.data()});
        options.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char*>(kTlsPriorities)});
    }
    // Ends the array; the MHD_OPTION_END in the call below ends the argument list itself.
    options.push_back({MHD_OPTION_END, 0, nullptr});
    // The port is 0 because the listening socket given in the options takes its place.
    server->m_daemon =
        MHD_start_daemon(flags, 0, nullptr, nullptr, &RequestHandler::Handle, server.get(),
                         MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    // The half-built server is destroyed on return, and with no daemon its destructor does
    // nothing.
    if (server->m_daemon == nullptr) {
        return std::string("the HTTP server could not start");
    }
    server->m_listenSocket = listenSocket;
    return server;
}

// Needs a running daemon, so it can be called once per server. Quiescing takes the socket away
// from the daemon first; stopping alone would close it. Stopping then ends the connections still
// open.
int HttpServer::HandBackSocket() {
    const int socket = MHD_quiesce_daemon(m_daemon);
    MHD_stop_daemon(m_daemon);
    // Keeps the destructor from stopping the same daemon a second time.
    m_daemon = nullptr;
    m_listenSocket = -1;
    return socket;
}

HttpServer::~HttpServer() {
    if (m_daemon != nullptr) {
        // Waits for the daemon's threads, so no handler is still using this object once the
        // destructor is through.
        MHD_stop_daemon(m_daemon);
    }
}

} // namespace nimbrax::exporter
