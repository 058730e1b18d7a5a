// How long a whole site takes from one file, side by side in one run:
//   (a) nimbrax-cli apply: every device a new address, applied and verified, with its peak
//       resident memory;
//   (b) a loop of nimbrax-cli set over the same kind of change, one device after the other, as
//       scripts did before apply: timed over a sample of the devices (--set-loop, every family
//       in turn) and scaled to all of them, or over all of them with --set-loop 0.
// Run it in a test bed:
//   tests/lan/testbed.sh build/bin/apply_bench [--devices N] [--set-loop K] [--wait MS]
// N devices of four families (N/4 each) answer at once on the first LAN.
#include "protocol/device_family.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace nimbrax;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

namespace {

struct Run {
    int exitCode = -1;
    double seconds = 0;
    long peakKiB = 0; // the child's own peak resident memory
    std::string out;
};

// Runs the CLI with its output in a file, timing it and taking its peak memory from wait4.
Run RunCli(std::vector<std::string> arguments, const std::string& scratch) {
    arguments.insert(arguments.begin(), NIMBRAX_CLI_PATH);
    std::vector<char*> argv;
    for (std::string& word : arguments) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const std::string outPath = scratch + "/out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    Run run;
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    std::ifstream out(outPath);
    run.out.assign(std::istreambuf_iterator<char>(out), {});
    return run;
}

int Option(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return std::stoi(argv[i + 1]);
        }
    }
    return fallback;
}

std::size_t IndexOf(const std::string& mac) {
    return static_cast<std::size_t>(std::stoul(mac.substr(12, 2), nullptr, 16) << 8 |
                                    std::stoul(mac.substr(15, 2), nullptr, 16));
}

// A new address for the device, in a block of its family's own: round `round` of changes.
std::string NewAddress(const std::string& family, std::size_t index, int round) {
    const int f = family == "server" ? 1 : family == "ub" ? 2 : family == "ub3" ? 3 : 4;
    return "10." + std::to_string(110 + 10 * round + f) + "." + std::to_string(index / 200) + "." +
           std::to_string(index % 200 + 10);
}

} // namespace

int main(int argc, char** argv) {
    const testing::TestBed& bed = testing::Bed();
    if (bed.toolNs.empty()) {
        std::fprintf(stderr, "run me through tests/lan/testbed.sh\n");
        return 2;
    }
    const int devices = Option(argc, argv, "--devices", 500);
    const int sample = Option(argc, argv, "--set-loop", 12);
    const std::string wait = std::to_string(Option(argc, argv, "--wait", 2000));
    std::string pattern = std::filesystem::temp_directory_path() / "nimbrax-apply-bench-XXXXXX";
    const std::string scratch = mkdtemp(pattern.data());
    setenv("XDG_STATE_HOME", scratch.c_str(), 1);

    testing::DevsimProcess devsim(bed.lan1Ns,
                                  {"--interface", bed.deviceIf1, "--family", "server,ub,ub3,quin",
                                   "--count", std::to_string(devices / 4)});
    if (!devsim.WaitReady()) {
        std::fprintf(stderr, "nimbrax-devsim did not start\n");
        return 1;
    }
    const Run find = RunCli(
        {"find", "--family", "all", "--adapter", bed.toolIf1, "--json", "--wait", wait}, scratch);
    const Json found = Json::parse(find.out);
    std::string secrets;
    Json plan = Json::array();
    for (const Json& device : found) {
        const std::string family = device["family"];
        const std::string mac = device["mac"];
        plan.push_back(
            {{"family", family}, {"mac", mac}, {"ip", NewAddress(family, IndexOf(mac), 0)}});
        if (family != "server") {
            secrets += mac + " pw-" + std::to_string(IndexOf(mac)) + "\n";
        }
    }
    const std::string planPath = scratch + "/plan.json";
    const std::string secretsPath = scratch + "/secrets";
    std::ofstream(planPath) << plan.dump(1);
    std::ofstream(secretsPath) << secrets;
    chmod(secretsPath.c_str(), 0600);
    std::printf("%zu devices found (%d asked), every find listening %s ms\n\n", found.size(),
                devices, wait.c_str());

    const Run apply = RunCli({"apply", planPath, "--secrets", secretsPath, "--json", "--adapter",
                              bed.toolIf1, "--wait", wait},
                             scratch);
    std::size_t verified = 0;
    if (apply.exitCode == 0) {
        const Json report = Json::parse(apply.out);
        for (const Json& device : report["devices"]) {
            verified += device["result"] == "verified" ? 1 : 0;
        }
    }
    std::printf("(a) apply: exit %d, %zu of %zu applied and verified in %.2f s, peak resident "
                "memory %.1f MiB\n",
                apply.exitCode, verified, found.size(), apply.seconds,
                static_cast<double>(apply.peakKiB) / 1024.0);

    // The set loop over the same kind of change, the families in turn.
    const std::size_t loop =
        sample <= 0 ? found.size() : std::min(found.size(), static_cast<std::size_t>(sample));
    std::vector<const Json*> order;
    for (std::size_t step = 0; order.size() < loop; ++step) {
        for (std::size_t i = step; i < found.size() && order.size() < loop; i += found.size() / 4) {
            order.push_back(&found[i]);
        }
    }
    double loopSeconds = 0;
    int loopFailures = 0;
    for (const Json* device : order) {
        const std::string family = (*device)["family"];
        const std::string mac = (*device)["mac"];
        std::vector<std::string> command = {"set",
                                            "--family",
                                            family,
                                            "--mac",
                                            mac,
                                            "--ip",
                                            NewAddress(family, IndexOf(mac), 1),
                                            "--adapter",
                                            bed.toolIf1,
                                            "--wait",
                                            wait};
        if (family != "server") {
            command.insert(command.end(), {"--password", "pw-" + std::to_string(IndexOf(mac))});
        }
        const Run set = RunCli(command, scratch);
        loopSeconds += set.seconds;
        loopFailures += set.exitCode == 0 ? 0 : 1;
    }
    const double perDevice = loopSeconds / static_cast<double>(loop);
    const double loopTotal = perDevice * static_cast<double>(found.size());
    std::printf("(b) set loop: %zu devices in %.1f s (%d failed), %.2f s a device; for %zu "
                "devices %s%.0f s (%.1f min)\n",
                loop, loopSeconds, loopFailures, perDevice, found.size(),
                loop == found.size() ? "" : "scaled: ", loopTotal, loopTotal / 60.0);
    std::printf("(b) / (a): %.0fx\n", loopTotal / apply.seconds);
    std::filesystem::remove_all(scratch);
    return apply.exitCode == 0 && verified == found.size() ? 0 : 1;
}
