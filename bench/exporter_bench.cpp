// What watching a large site costs the exporter, in two parts:
//   (a) in this process: /metrics of N devices per family rendered in both formats, and the
//       resident memory the site and its renderings take;
//   (b) the daemon against N simulated devices per family: the duration of its finds while
//       nobody scrapes, then while RATE scrapes a second arrive for SECONDS, with each scrape's
//       latency, the errors, and the daemon's peak resident memory.
// Run it in a test bed:
//   tests/lan/testbed.sh build/bin/exporter_bench [--devices 5000] [--rate 100] [--seconds 60]
#include "devsim/device_defaults.h"
#include "exporter/metrics_text.h"
#include "exporter/site_state.h"
#include "protocol/display_format.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

// Two measurements run one after the other: metrics rendered in this process, then a spawned
// daemon scraped over loopback. Get opens one connection per request; Scrape unpacks its gzip
// body, and FindDurations polls through Scrape and picks figures out with Value. RunDaemon needs
// its order: simulator ready, daemon started, devices listed, an idle phase, then a loaded one.
// Both phases share one `running` flag, so the first watcher is joined before the flag is raised
// again.
extern char** environ;

using namespace nimbrax;
using Clock = std::chrono::steady_clock;

namespace {

// Must agree with the listen address written out in RunDaemon's arguments, or Get connects to a
// port the daemon is not on.
constexpr int kPort = 9714;
// Also the stride by which the client threads share out the requests, and the most scrapes that
// can be in flight at once.
constexpr int kClientThreads = 8;

// Pid 0 means this process. Callers pass the field with its colon, so the prefix match takes the
// whole name; stol skips the blanks and stops before the unit. An unreadable file or an absent
// field gives 0.
long StatusKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) +
                         "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) {
            return std::stol(line.substr(std::strlen(field)));
        }
    }
    return 0;
}

// Takes a copy, so sorting leaves the caller's order alone. The rank p * (n - 1) is cut down to an
// index, without interpolation: 5 values at 0.5 give index 2, 6000 values at 0.99 give index 5939.
// p must lie between 0 and 1.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void RenderInProcess(std::size_t perFamily) {
    // Read before the device list is built, so that the difference printed at the end includes the
    // devices.
    const long before = StatusKiB(0, "VmRSS:");
    exporter::FindOutcome find;
    find.finishedAt = exporter::WallClock::now();
    find.localNetworks = {{{10, 0, 0, 1}, {255, 0, 0, 0}}};
    for (protocol::DeviceFamily family : protocol::kFamilyOrder) {
        for (std::size_t i = 0; i < perFamily; ++i) {
            find.devices.push_back(
                {"10.0.0.1", family, devsim::MakeDefaultDevice(family, i).reply});
        }
    }
    exporter::SiteState state(std::chrono::hours(1));
    // `find` is given up here; from now on the devices are read through the snapshot.
    state.Record(std::move(find));
    const auto site = state.Snapshot();
    for (auto format :
         {exporter::ExpositionFormat::Text, exporter::ExpositionFormat::OpenMetrics}) {
        std::vector<double> ms;
        std::size_t bytes = 0;
        for (int run = 0; run < 5; ++run) {
            const auto start = Clock::now();
            // Only the length is kept, so the five runs do not pile up five renderings in the
            // memory figure.
            bytes = exporter::RenderMetrics(*site, format, "bench").size();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::printf("(a) /metrics of %zu devices, %s: %.1f MB, rendered in %.1f ms (median of 5, "
                    "%.1f-%.1f)\n",
                    site->devices.size(),
                    format == exporter::ExpositionFormat::Text ? "text" : "OpenMetrics",
                    static_cast<double>(bytes) / 1e6, Percentile(ms, 0.5),
                    *std::min_element(ms.begin(), ms.end()),
                    *std::max_element(ms.begin(), ms.end()));
    }
    std::printf("(a) resident memory of the site and one rendering: %.1f MiB more\n",
                static_cast<double>(StatusKiB(0, "VmRSS:") - before) / 1024);
}

// Status stays 0 when the connection, the send or the status line fails, so a test for 200 catches
// those failures too.
struct Response {
    int status = 0;
    std::string body;
};

// As Prometheus asks: OpenMetrics, compressed.
constexpr const char* kScraperHeaders =
    "Accept: application/openmetrics-text;version=1.0.0,text/plain;version=0.0.4;q=0.5\r\n"
    "Accept-Encoding: gzip\r\n";

// `headers` is spliced into the request as it stands, so each line in it must end in CRLF. The
// body is returned as received, still compressed if the reply was.
Response Get(const std::string& path, const char* headers = "") {
    Response response;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
                                    "Connection: close\r\n\r\n";
        // MSG_NOSIGNAL turns a connection closed by the daemon into a failed send; otherwise
        // SIGPIPE would end the bench.
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            std::string all;
            char buffer[1 << 16];
            // The request asks for "Connection: close", so the end of the stream marks the end of
            // the reply. On a connection kept open this loop would go on waiting.
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
                all.append(buffer, static_cast<std::size_t>(n));
            }
            if (all.starts_with("HTTP/1.1 ") && all.size() > 12) {
                // "HTTP/1.1 " is 9 characters long, so the code starts at offset 9; atoi stops at
                // the blank after it.
                response.status = std::atoi(all.c_str() + 9);
                const std::size_t body = all.find("\r\n\r\n");
                response.body = body == std::string::npos ? "" : all.substr(body + 4);
            }
        }
    }
    close(fd);
    return response;
}

// A scrape as Prometheus makes it, its text unpacked: the daemon keeps no other form then.
Response Scrape() {
    Response response = Get("/metrics", kScraperHeaders);
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper. The status is tested first,
    // so a failed scrape returns before any zlib state exists that would need inflateEnd.
    if (response.status != 200 || inflateInit2(&stream, 15 + 16) != Z_OK) {
        return response;
    }
    std::string text;
    char buffer[1 << 16];
    stream.next_in = reinterpret_cast<Bytef*>(response.body.data());
    stream.avail_in = static_cast<uInt>(response.body.size());
    int result = Z_OK;
    // A complete stream ends the loop with Z_STREAM_END. A truncated or empty body ends it with an
    // error once inflate can make no progress, and the text unpacked so far is kept.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    response.body = std::move(text);
    return response;
}

// Finds a sample without labels: the newline before and the blank after make the whole name match,
// not a prefix or a comment line. In "\nnimbrax_finds_total 7\n" the name has 19 characters, so
// the value starts at 21 and its length is 22 - 0 - 19 - 2 = 1. An absent name gives an empty
// string.
std::string Value(const std::string& text, const std::string& name) {
    const std::size_t at = text.find("\n" + name + " ");
    return at == std::string::npos
               ? ""
               : text.substr(at + name.size() + 2, text.find('\n', at + 1) - at - name.size() - 2);
}

// The finds the daemon publishes while `running`: each one's duration, in seconds.
std::vector<double> FindDurations(const std::atomic<bool>& running) {
    std::vector<double> durations;
    std::string last;
    while (running) {
        const Response metrics = Scrape();
        const std::string finds = Value(metrics.body, "nimbrax_finds_total");
        // A changed counter means a new find. The first value seen is only a baseline, as that
        // find may have ended before the watch began. A failed scrape gives no value and is passed
        // over.
        if (!finds.empty() && finds != last) {
            if (!last.empty()) {
                durations.push_back(
                    std::stod(Value(metrics.body, "nimbrax_find_duration_seconds")));
            }
            last = finds;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return durations;
}

void Summarise(const char* what, const std::vector<double>& durations) {
    // Guards the division and the dereferenced minimum and maximum below.
    if (durations.empty()) {
        std::printf("%s: no find\n", what);
        return;
    }
    double sum = 0;
    for (double d : durations) {
        sum += d;
    }
    std::printf("%s: %zu finds, mean %.3f s (%.3f-%.3f)\n", what, durations.size(),
                sum / static_cast<double>(durations.size()),
                *std::min_element(durations.begin(), durations.end()),
                *std::max_element(durations.begin(), durations.end()));
}

int RunDaemon(std::size_t perFamily, int rate, int seconds) {
    const testing::TestBed& bed = testing::Bed();
    testing::DevsimProcess devsim(bed.lan1Ns,
                                  {"--interface", bed.deviceIf1, "--family", "server,ub,ub3,quin",
                                   "--count", std::to_string(perFamily), "--jitter", "1000"});
    if (!devsim.WaitReady()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    std::string exporterPath = NIMBRAX_EXPORTER_PATH;
    std::vector<std::string> arguments{
        exporterPath, "--web.listen-address", "127.0.0.1:9714", "--interval", "10s", "--adapter",
        bed.toolIf1};
    std::vector<char*> argv;
    for (std::string& word : arguments) {
        argv.push_back(word.data());
    }
    // posix_spawn needs the closing null. The pointers reach into `arguments`, which must stay
    // unchanged until the spawn.
    argv.push_back(nullptr);
    pid_t daemon = -1;
    if (posix_spawn(&daemon, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return 1;
    }
    const std::size_t total = 4 * perFamily;
    const auto ready = Clock::now() + std::chrono::seconds(60);
    for (;;) {
        const Response metrics = Scrape();
        std::size_t up = 0;
        for (std::size_t at = 0;
             (at = metrics.body.find("\nnimbrax_device_up{", at + 1)) != std::string::npos;) {
            // Adds one for each sample whose value after the labels is exactly 1; a device
            // reported as 0 is not counted.
            up += metrics.body.compare(metrics.body.find('}', at) + 1, 3, " 1\n") == 0;
        }
        // When the deadline passes first, the measurement still goes on, and the printed count
        // shows how many devices it covers.
        if (up == total || Clock::now() > ready) {
            std::printf("(b) the daemon lists %zu of %zu devices\n", up, total);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    std::atomic<bool> running{true};
    std::vector<double> idle;
    std::thread idleWatch([&] { idle = FindDurations(running); });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    running = false;
    // The join makes `idle` ready to read, and lets the watcher see the flag down before it goes
    // up again for the next phase.
    idleWatch.join();

    running = true;
    std::vector<double> loaded;
    std::thread loadedWatch([&] { loaded = FindDurations(running); });
    std::mutex mutex;
    std::vector<double> latencies;
    std::size_t errors = 0, bytes = 0;
    const auto start = Clock::now();
    const int total_requests = rate * seconds;
    std::vector<std::thread> clients;
    for (int t = 0; t < kClientThreads; ++t) {
        clients.emplace_back([&, t] {
            // Thread t takes requests t, t + 8, t + 16 and so on; with the defaults, 6000 requests
            // make 750 a thread.
            for (int k = t; k < total_requests; k += kClientThreads) {
                // Request k is due k / rate seconds after the start: at 100 a second, request 250
                // leaves at 2.5 s. Due times are absolute, so a slow reply does not push back the
                // later ones; a thread behind schedule sends at once. The LL keeps the product,
                // 6e9 for k = 6000, from overflowing an int.
                std::this_thread::sleep_until(start +
                                              std::chrono::microseconds(1'000'000LL * k / rate));
                const auto sent = Clock::now();
                const Response response = Get("/metrics", kScraperHeaders);
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                // Taken after the latency is computed, so waiting for the other clients is not
                // counted in it.
                std::lock_guard lock(mutex);
                latencies.push_back(ms);
                // Get does not unpack, so this adds up compressed sizes.
                bytes += response.body.size();
                // A gzip member, as asked.
                errors += response.status != 200 || response.body.size() < 18 ||
                          response.body.compare(0, 2, "\x1f\x8b") != 0;
            }
        });
    }
    // After these joins the totals can be read without the lock.
    for (std::thread& client : clients) {
        client.join();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    running = false;
    loadedWatch.join();
    std::printf(
        "(b) %zu scrapes (OpenMetrics, gzip) in %.1f s (%.1f a second), %zu errors, %.2f MB each; "
        "latency median "
        "%.1f ms, 99th percentile %.1f ms, most %.1f ms\n",
        latencies.size(), elapsed, static_cast<double>(latencies.size()) / elapsed, errors,
        latencies.empty()
            ? 0.0
            : static_cast<double>(bytes) / static_cast<double>(latencies.size()) / 1e6,
        Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(latencies, 1.0));
    Summarise("(b) finds while idle", idle);
    Summarise("(b) finds while scraped", loaded);
    // Must be read while the daemon runs: its memory fields are gone from /proc once it has
    // exited.
    std::printf("(b) the daemon's peak resident memory: %.1f MiB\n",
                static_cast<double>(StatusKiB(daemon, "VmHWM:")) / 1024);
    kill(daemon, SIGTERM);
    // Waits for the daemon to end and reaps it.
    waitpid(daemon, nullptr, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t perFamily = 5000;
    int rate = 100, seconds = 60;
    // Options come in name and value pairs; an unknown pair is skipped, and so is a last name
    // without a value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--devices") {
            perFamily = std::stoul(argv[i + 1]);
        } else if (option == "--rate") {
            rate = std::stoi(argv[i + 1]);
        } else if (option == "--seconds") {
            seconds = std::stoi(argv[i + 1]);
        }
    }
    // Line buffering shows each result as it is printed, even into a pipe or file. It has to be
    // set before the first output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    RenderInProcess(perFamily);
    return RunDaemon(perFamily, rate, seconds);
}
