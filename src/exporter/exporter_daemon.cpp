/*
 * Runs the daemon: options, files and listening socket first, then the HTTP server and a thread
 * that repeats the finds, while the calling thread waits for signals. The SiteWatch joins the two
 * sides, as the find thread works on it and the server asks it for the current site. SIGHUP reads
 * the files again and puts a new server on the same socket; another awaited signal ends the loop.
 * The watch is declared before the server and the thread, so it outlives both.
 */
#include "exporter/exporter_daemon.h"

#include "exporter/http_server.h"
#include "exporter/listen_address.h"
#include "exporter/site_watch.h"
#include "platform/debug_output.h"
#include "report/terminal_text.h"

#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace nimbrax::exporter {
namespace {

constexpr int kExitFailure = 1;

// Every client is a file: take all the system lets a process have (as Go's servers do), so
// that a flood of idle connections runs into the server's own limit first.
void RaiseFileLimit() {
    rlimit limit{};
    // The soft limit may be raised up to the hard one without privileges. If either call fails,
    // the daemon simply runs with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// An empty result means either that no path was given or that reading failed, and only `failed`
// tells the two apart. The flag is set but never cleared here, so one flag can gather several
// reads.
template <typename T>
std::optional<T> Read(const std::optional<std::string>& path,
                      std::variant<T, std::string> (*reader)(const std::string&), std::ostream& err,
                      bool& failed) {
    if (!path) {
        return std::nullopt;
    }
    auto read = reader(*path);
    if (auto* why = std::get_if<std::string>(&read)) {
        err << "nimbrax-exporter: " << *why << std::endl;
        failed = true;
        return std::nullopt;
    }
    return std::get<T>(std::move(read));
}

} // namespace

int RunExporter(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    auto parsed = ParseExporterOptions(argc, argv, out, err);
    // An int means that the run ends here, after --help, --version or a usage error.
    if (const int* code = std::get_if<int>(&parsed)) {
        return *code;
    }
    const ExporterOptions options = std::get<ExporterOptions>(std::move(parsed));
    // The engine's per-datagram lines are for the window's diagnostics, not a daemon's log.
    platform::SetDebugSink([](std::string_view) {});
    RaiseFileLimit();
    bool failed = false;
    WebConfig config =
        Read(options.webConfigFile, &ReadWebConfig, err, failed).value_or(WebConfig{});
    std::optional<SitePlan> plan = Read(options.planFile, &ReadSitePlan, err, failed);
    // Checked after both reads, so that mistakes in both files are reported in one start.
    if (failed) {
        return kExitFailure;
    }
    auto listening = ListenOn(options.listenAddress);
    if (const auto* why = std::get_if<std::string>(&listening)) {
        err << "nimbrax-exporter: " << *why << std::endl;
        return kExitFailure;
    }
    SiteWatch watch(options, std::move(plan), err);
    const HttpServer::SiteSource site = [&watch] {
        return watch.Current();
    };
    auto started = HttpServer::Start(std::get<int>(listening), config, site);
    if (const auto* why = std::get_if<std::string>(&started)) {
        err << "nimbrax-exporter: " << *why << std::endl;
        return kExitFailure;
    }
    std::unique_ptr<HttpServer> server = std::get<std::unique_ptr<HttpServer>>(std::move(started));
    err << "nimbrax-exporter: serving " << (config.tls ? "https" : "http") << " on "
        << report::EscapeControls(options.listenAddress)
        << (config.users.empty() ? "" : " with basic auth") << std::endl;
    // Started last, so the early returns above have no thread to stop. On each later return the
    // jthread's destructor asks it to stop and joins it before the watch goes away.
    std::jthread finds([&watch](std::stop_token stop) { watch.RunFinds(stop); });

    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
        sigaddset(&signals, signal);
    }
    for (;;) {
        int signal = 0;
        // A failing sigwait ends the daemon in the same way as SIGTERM or SIGINT.
        if (sigwait(&signals, &signal) != 0 || signal != SIGHUP) {
            break;
        }
        bool reloadFailed = false;
        // Without a web configuration file, or with one that cannot be read, the running server is
        // left alone and only the plan is tried.
        if (auto next = Read(options.webConfigFile, &ReadWebConfig, err, reloadFailed)) {
            // The listening socket stays open through the change, so the port is not given up
            // between the two servers.
            const int socket = server->HandBackSocket();
            auto restarted = HttpServer::Start(socket, *next, site);
            if (auto* why = std::get_if<std::string>(&restarted)) {
                err << "nimbrax-exporter: " << *why << "; keeping the old web configuration"
                    << std::endl;
                reloadFailed = true;
                // `config` is replaced only after a successful start, so it still holds the
                // settings the previous server ran with.
                restarted = HttpServer::Start(socket, config, site);
            } else {
                config = std::move(*next);
            }
            if (auto* running = std::get_if<std::unique_ptr<HttpServer>>(&restarted)) {
                server = std::move(*running);
            } else {
                err << "nimbrax-exporter: the HTTP server could not start again" << std::endl;
                return kExitFailure;
            }
        }
        // Independent of the web configuration: a good plan is taken over even if the other file
        // failed, though the reload as a whole is then recorded as failed.
        if (auto next = Read(options.planFile, &ReadSitePlan, err, reloadFailed)) {
            watch.SetPlan(std::move(next));
        }
        watch.RecordReload(!reloadFailed);
        err << "nimbrax-exporter: "
            << (reloadFailed
                    ? "reload failed, the files that could not be read are kept as they were"
                    : "reloaded")
            << std::endl;
    }
    // Only asks the thread to stop; the join happens when `finds` is destroyed on return, after
    // the server is gone.
    finds.request_stop();
    server.reset();
    return 0;
}

} // namespace nimbrax::exporter
