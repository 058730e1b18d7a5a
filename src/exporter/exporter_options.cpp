/*
 * Turns the command line into ExporterOptions, or into an exit code when there is nothing to run.
 * The command-line library fills plain strings first; durations and families are then converted
 * and checked, and the optional paths are set last. Mistakes found by the library and by the
 * checks here both travel as exceptions to the one try block, which writes the message and picks
 * the code.
 */
#include "exporter/exporter_options.h"

#include "exporter/duration.h"
#include "exporter/listen_address.h"
#include "report/terminal_text.h"
#include "resources/project_info.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace nimbrax::exporter {
namespace {

constexpr int kUsageError = 2;

// Thrown by the helpers below and caught in ParseExporterOptions, which puts the program's name
// before the message.
struct UsageError {
    std::string message;
};

std::chrono::milliseconds DurationOption(const std::string& option, const std::string& text) {
    const auto duration = ParseDuration(text);
    if (!duration) {
        // The text is echoed to a terminal, so its control characters are escaped first.
        throw UsageError{option + ": " + report::EscapeControls(text) +
                         " is no duration such as 10s, 5m or 1h30m"};
    }
    return *duration;
}

// Gives the families in the order of kFamilyOrder, each once, whatever the order or repetition on
// the command line. "all" returns at once, so names after it are not looked at, while a wrong name
// before it is still refused.
std::vector<protocol::DeviceFamily> FamiliesOption(const std::vector<std::string>& texts) {
    std::vector<protocol::DeviceFamily> families;
    for (const std::string& text : texts) {
        if (text == "all") {
            return {protocol::kFamilyOrder.begin(), protocol::kFamilyOrder.end()};
        }
        const auto family = protocol::FamilyFromKey(text);
        if (!family) {
            throw UsageError{"--family: " + report::EscapeControls(text) +
                             " is no family (server, ub, ub3, quin or all)"};
        }
        families.push_back(*family);
    }
    // Walking the fixed order instead of the given list both sorts the result and drops
    // duplicates.
    std::vector<protocol::DeviceFamily> ordered;
    for (protocol::DeviceFamily family : protocol::kFamilyOrder) {
        if (std::find(families.begin(), families.end(), family) != families.end()) {
            ordered.push_back(family);
        }
    }
    return ordered;
}

} // namespace

std::variant<ExporterOptions, int> ParseExporterOptions(int argc, const char* const* argv,
                                                        std::ostream& out, std::ostream& err) {
    CLI::App app("Watches the Nimbrax devices of this host's networks for Prometheus: finds "
                 "them every interval and serves what it saw over HTTP.",
                 "nimbrax-exporter");
    app.set_version_flag("--version",
                         std::string("nimbrax-exporter ") + resources::kProjectVersion);
    ExporterOptions options;
    // Set before the option is added, because capture_default_str takes the value the variable
    // holds at that moment for the help text.
    options.listenAddress = std::string(kDefaultListenAddress);
    // The defaults are text, so they pass through the same conversion and checks as what a user
    // types.
    std::string webConfig, plan, interval = "1m", forgetAfter = "24h";
    std::vector<std::string> families{"all"};
    app.add_option("--web.listen-address", options.listenAddress,
                   "address and port to serve on; :PORT listens on every address")
        ->capture_default_str();
    app.add_option("--web.config.file", webConfig,
                   "web configuration (TLS certificate and key, basic-auth users with bcrypt "
                   "hashes) in the format of Prometheus's exporters; re-read on SIGHUP");
    app.add_option("--interval", interval, "time between finds, from 10s to 1h")
        ->capture_default_str();
    // The delimiter lets one argument name several families, as in "server,ub".
    app.add_option("--family", families, "families to find: server, ub, ub3, quin or all")
        ->delimiter(',')
        ->capture_default_str();
    app.add_option("--adapter", options.adapters,
                   "adapter to find on, by address or interface name (again for several); "
                   "default every adapter with an IPv4 address");
    app.add_option("--plan", plan,
                   "the site's plan (what nimbrax-cli apply reads): each device's drift from it "
                   "is shown; re-read on SIGHUP");
    app.add_option("--forget-after", forgetAfter,
                   "a device not seen for this long leaves the output")
        ->capture_default_str();
    try {
        // Throws for --help and --version as well, so these also leave through the ParseError
        // handler.
        app.parse(argc, argv);
        options.interval = DurationOption("--interval", interval);
        // Both ends are allowed. The message shows the parsed value, so "90m" is reported as
        // 1h30m.
        if (options.interval < kShortestInterval || options.interval > kLongestInterval) {
            throw UsageError{"--interval: " + FormatDuration(options.interval) +
                             " is outside 10s to 1h"};
        }
        options.forgetAfter = DurationOption("--forget-after", forgetAfter);
        // Needs the interval already converted. Equal values pass.
        if (options.forgetAfter < options.interval) {
            throw UsageError{"--forget-after: shorter than --interval, a device would be forgotten "
                             "before the next find could see it again"};
        }
        options.families = FamiliesOption(families);
    } catch (const CLI::ParseError& e) {
        // Prints help and version to `out` and errors to `err`, and gives 0 for the first two.
        return app.exit(e, out, err);
    } catch (const UsageError& e) {
        err << "nimbrax-exporter: " << e.message << "\n";
        return kUsageError;
    }
    // An option left out leaves its string empty and the path unset, which the daemon takes as no
    // file to read.
    if (!webConfig.empty()) {
        options.webConfigFile = webConfig;
    }
    if (!plan.empty()) {
        options.planFile = plan;
    }
    return options;
}

} // namespace nimbrax::exporter
