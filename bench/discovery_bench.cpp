// How discovery copes with a fleet of devices of each family answering one find, side by side:
//   (a) a bare receiver: one socket on the adapter that only counts the replies,
//   (b) nimbrax-cli find,
//   (c) the main window (offscreen), until every row is listed,
// for each family in turn, plus the window's peak memory with four full tables and the
// longest stall of its thread while the replies arrive. Run it in a test bed:
//   tests/lan/testbed.sh build/bin/discovery_bench [--devices N] [--jitter MS] [--wait MS]
//                                                  [--backlog N]
// --jitter spreads each device's answer over that many milliseconds; without it they all
// answer at once. --backlog raises the host's net.core.netdev_max_backlog to at least N for
// the run (never lowers it, and puts it back): a veth burst of thousands passes that queue.
#include "adapters/adapter_query.h"
#include "app/main_window.h"
#include "discovery/discovery_engine.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "platform/udp_socket.h"
#include "protocol/datagram_classifier.h"
#include "protocol/display_format.h"
#include "support/command_run.h"
#include "support/devsim_process.h"
#include "support/host_sysctl.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <thread>
#include <time.h>

using namespace nimbrax;
using Clock = std::chrono::steady_clock;
using protocol::DeviceFamily;
using protocol::Traits;

namespace {

constexpr std::chrono::milliseconds kSettle{300}; // the find cycle's wait before it sends

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Datagrams the kernel's per-CPU input queues dropped so far, every CPU together.
long BacklogDrops() {
    std::ifstream softnet("/proc/net/softnet_stat");
    long drops = 0;
    std::string line;
    while (std::getline(softnet, line)) {
        std::istringstream words(line);
        std::string processed, dropped;
        words >> processed >> dropped;
        drops += std::stol(dropped, nullptr, 16);
    }
    return drops;
}

struct BareResult {
    std::size_t replies = 0;
    double collectMs = 0; // find sent -> last reply received
    double totalMs = 0;   // with the same fixed waits as the tool: settle + wait
};

// The least a receiver can do: the same socket set-up as the engine, then count.
BareResult BareReceiver(DeviceFamily family, const testing::TestBed& bed,
                        std::chrono::milliseconds wait, std::size_t expected) {
    BareResult result;
    const auto start = Clock::now();
    const auto ip = *protocol::ParseIpv4(bed.toolIp1);
    const unsigned index = *platform::InterfaceIndexOf(ip);
    platform::UdpSocket socket;
    socket.Open();
    socket.BindToInterface(index);
    socket.Bind({platform::kAnyAddress, Traits(family).port});
    socket.GrowReceiveBuffer(discovery::kWantedReceiveQueueBytes);
    socket.SetBroadcast(true);
    std::this_thread::sleep_for(kSettle);
    const auto sent = Clock::now();
    socket.SendTo(protocol::FindCommand(family), {platform::kLimitedBroadcast, Traits(family).port},
                  platform::SendVia{index, ip});
    std::vector<std::uint8_t> buffer(Traits(family).receiveLength);
    const auto end = sent + wait;
    while (Clock::now() < end) {
        pollfd fd{socket.fd(), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (poll(&fd, 1, static_cast<int>(left.count()) + 1) <= 0) {
            continue;
        }
        const auto datagram = socket.Receive(buffer);
        if (datagram.error == 0 &&
            protocol::ClassifyDatagram(family, std::span(buffer).first(datagram.size)).kind ==
                protocol::DatagramKind::FindReply &&
            ++result.replies == expected) {
            result.collectMs = Ms(Clock::now() - sent);
        }
    }
    result.totalMs = Ms(Clock::now() - start);
    return result;
}

struct CliResult {
    std::size_t devices = 0;
    double totalMs = 0;
};

CliResult Cli(DeviceFamily family, const testing::TestBed& bed, std::chrono::milliseconds wait,
              std::optional<std::size_t> expect = std::nullopt) {
    std::vector<std::string> command{
        NIMBRAX_CLI_PATH, "find",      "--family", std::string(Traits(family).key),
        "--adapter",      bed.toolIf1, "--wait",   std::to_string(wait.count()),
        "--csv"};
    if (expect) {
        command.insert(command.end(), {"--expect", std::to_string(*expect)});
    }
    const auto start = Clock::now();
    const auto run = testing::RunCommand(command);
    CliResult result;
    result.totalMs = Ms(Clock::now() - start);
    const auto lines = static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n'));
    result.devices = lines > 0 ? lines - 1 : 0;
    return result;
}

struct WindowResult {
    std::size_t rows = 0;
    double findToListedMs = 0; // find sent -> every row listed
    double lastStoredToListedMs = 0;
    double longestStallMs = 0;    // the window thread's longest gap while replies arrive
    double longestStallCpuMs = 0; // the processor time the thread used in that gap
    double mostCpuInAStallMs = 0; // the most processor time the thread used between two beats
};

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

WindowResult Window(app::CNimbraxDetectorNewDlg& window, DeviceFamily family,
                    std::size_t expected) {
    WindowResult result;
    window.button(editor::ControlsOf(family).radioId)->click(); // SelectFamily
    ui::DeviceListView* list = window.deviceList(editor::ids::kDeviceList);
    const discovery::DeviceTable& table = window.engine().Table(family);

    // The window thread's heartbeat: a gap between two beats is a stall. Beside its length, the
    // processor time the thread used in it: on a busy machine a stall is often a thread that
    // waited for a processor, not work.
    QElapsedTimer sinceBeat;
    double cpuAtBeat = ThreadCpuMs();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const double gap = static_cast<double>(sinceBeat.nsecsElapsed()) / 1e6;
        const double cpu = ThreadCpuMs();
        if (gap > result.longestStallMs) {
            result.longestStallMs = gap;
            result.longestStallCpuMs = cpu - cpuAtBeat;
        }
        result.mostCpuInAStallMs = std::max(result.mostCpuInAStallMs, cpu - cpuAtBeat);
        sinceBeat.restart();
        cpuAtBeat = cpu;
    });

    QEventLoop loop;
    Clock::time_point listed{};
    const auto check = [&] {
        if (static_cast<std::size_t>(list->rowCount()) >= expected &&
            listed == Clock::time_point{}) {
            listed = Clock::now();
            loop.quit();
        }
    };
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &loop, check);
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, &loop, check);
    QTimer::singleShot(std::chrono::seconds(30), &loop, &QEventLoop::quit);

    // When the last reply was stored, seen from beside the window's thread.
    std::atomic<bool> watching{true};
    std::atomic<Clock::rep> lastStored{0};
    const auto found = Clock::now();
    window.FindDevices(); // the harness's waits are instant: the find leaves at once
    std::thread watcher([&] {
        while (watching && table.count() < expected) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        lastStored = Clock::now().time_since_epoch().count();
    });
    sinceBeat.start();
    heartbeat.start();
    loop.exec();
    heartbeat.stop();
    watching = false;
    watcher.join();
    result.rows = static_cast<std::size_t>(list->rowCount());
    if (listed != Clock::time_point{}) {
        result.findToListedMs = Ms(listed - found);
        result.lastStoredToListedMs =
            Ms(listed - Clock::time_point(Clock::duration(lastStored.load())));
    }
    return result;
}

long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

int Option(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return std::stoi(argv[i + 1]);
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const testing::TestBed& bed = testing::Bed();
    if (bed.toolNs.empty()) {
        std::fprintf(stderr, "run me through tests/lan/testbed.sh\n");
        return 2;
    }
    const auto devices = static_cast<std::size_t>(Option(argc, argv, "--devices", 5000));
    const int jitterMs = Option(argc, argv, "--jitter", 0);
    const std::chrono::milliseconds wait(Option(argc, argv, "--wait", 2000));
    const int backlog = Option(argc, argv, "--backlog", 0);

    std::optional<testing::HostSysctl> raisedBacklog;
    if (backlog > 0) {
        raisedBacklog.emplace(bed.hostNetns, "netdev_max_backlog", backlog,
                              testing::HostSysctl::Change::AtLeast);
        if (!raisedBacklog->isValid()) {
            std::fprintf(stderr, "cannot raise net.core.netdev_max_backlog (root?)\n");
            return 1;
        }
        std::printf("net.core.netdev_max_backlog raised from %s to at least %d for this run\n",
                    raisedBacklog->original().c_str(), backlog);
    }

    std::vector<std::unique_ptr<testing::DevsimProcess>> simulators;
    for (DeviceFamily family : protocol::kFamilyOrder) {
        simulators.push_back(std::make_unique<testing::DevsimProcess>(
            bed.lan1Ns, std::vector<std::string>{"--interface", bed.deviceIf1, "--family",
                                                 std::string(Traits(family).key), "--count",
                                                 std::to_string(devices), "--jitter",
                                                 std::to_string(jitterMs)}));
        if (!simulators.back()->WaitReady()) {
            std::fprintf(stderr, "nimbrax-devsim did not start\n");
            return 1;
        }
    }

    std::printf("%zu devices of each family answering %s; collect wait %lld ms\n\n", devices,
                jitterMs > 0 ? ("within " + std::to_string(jitterMs) + " ms").c_str() : "at once",
                static_cast<long long>(wait.count()));
    std::printf("family  | (a) bare receiver: replies, find->last reply (total with waits) | "
                "(b) nimbrax-cli find: devices, total, b/a | --expect: devices, total | "
                "input backlog drops\n");
    std::vector<std::pair<DeviceFamily, BareResult>> bare;
    for (DeviceFamily family : protocol::kFamilyOrder) {
        const long dropsBefore = BacklogDrops();
        const BareResult a = BareReceiver(family, bed, wait, devices);
        const CliResult b = Cli(family, bed, wait);
        const CliResult expecting = Cli(family, bed, wait, devices);
        bare.emplace_back(family, a);
        std::printf("%-7s | %5zu  %7.1f ms (total %6.0f ms) | %5zu  %6.0f ms  %4.2fx | %5zu  %6.0f "
                    "ms | %ld\n",
                    Traits(family).key.data(), a.replies, a.collectMs, a.totalMs, b.devices,
                    b.totalMs, b.totalMs / a.totalMs, expecting.devices, expecting.totalMs,
                    BacklogDrops() - dropsBefore);
    }

    adapters::SystemAdapterQuery systemAdapters;
    app::testing::WindowHarness harness;
    harness.query = &systemAdapters;
    harness.profile.m_value = bed.toolIp1;
    auto window = harness.OpenWindow();
    std::printf("\n(c) the window (offscreen, one window for every family; c/a = find->listed "
                "over the bare receiver's find->last reply):\n");
    for (const auto& [family, a] : bare) {
        const long dropsBefore = BacklogDrops();
        const WindowResult c = Window(*window, family, devices);
        std::printf("%-7s | rows %5zu | find->listed %7.1f ms | c/a %4.2fx | last reply->listed "
                    "%5.1f ms | longest stall %5.1f ms (%4.1f ms on a processor) | most processor "
                    "time in one stall %4.1f ms | lost %u, backlog drops %ld\n",
                    Traits(family).key.data(), c.rows, c.findToListedMs,
                    a.collectMs > 0 ? c.findToListedMs / a.collectMs : 0.0, c.lastStoredToListedMs,
                    c.longestStallMs, c.longestStallCpuMs, c.mostCpuInAStallMs,
                    window->engine().LostReplies(family), BacklogDrops() - dropsBefore);
    }
    std::printf("\npeak resident memory of this process with four full tables: %ld kB "
                "(resident now %ld kB)\n",
                StatusKb("VmHWM"), StatusKb("VmRSS"));
    return 0;
}
