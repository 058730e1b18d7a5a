// How fast discovery shows a full table of devices answering at once, side by side:
//   (a) a bare receiver: one socket on the adapter that only counts the replies,
//   (b) nimbrax-cli find,
//   (c) the main window (offscreen), until every row is listed,
// for each family in turn, plus the window's peak memory with four full tables and the
// longest stall of its thread while the replies arrive. Run it in a test bed:
//   tests/lan/testbed.sh build/bin/discovery_bench [--devices N] [--wait MS]
#include "adapters/adapter_query.h"
#include "app/main_window.h"
#include "editor/control_ids.h"
#include "editor/family_controls.h"
#include "platform/udp_socket.h"
#include "protocol/datagram_classifier.h"
#include "protocol/display_format.h"
#include "support/command_run.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <poll.h>
#include <thread>

using namespace nimbrax;
using Clock = std::chrono::steady_clock;
using protocol::DeviceFamily;
using protocol::Traits;

namespace {

constexpr std::chrono::milliseconds kSettle{300}; // the find cycle's wait before it sends

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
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
    socket.GrowReceiveBuffer(4 << 20);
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

CliResult Cli(DeviceFamily family, const testing::TestBed& bed, std::chrono::milliseconds wait) {
    const auto start = Clock::now();
    const auto run = testing::RunCommand({NIMBRAX_CLI_PATH, "find", "--family",
                                          std::string(Traits(family).key), "--adapter", bed.toolIf1,
                                          "--wait", std::to_string(wait.count()), "--csv"});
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
    double longestStallMs = 0; // the window thread's longest gap while replies arrive
};

WindowResult Window(app::CNimbraxDetectorNewDlg& window, DeviceFamily family,
                    std::size_t expected) {
    WindowResult result;
    window.button(editor::ControlsOf(family).radioId)->click(); // SelectFamily
    ui::DeviceListView* list = window.deviceList(editor::ids::kDeviceList);
    const discovery::DeviceTable& table = window.engine().Table(family);

    std::atomic<bool> watching{true};
    std::atomic<Clock::rep> lastStored{0};
    Clock::time_point listed{};
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });

    const auto found = Clock::now();
    window.FindDevices(); // the harness's waits are instant: the find leaves at once
    std::thread watcher([&] {
        while (watching && table.count() < expected) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        lastStored = Clock::now().time_since_epoch().count();
    });
    sinceTick.start();
    ticker.start();
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (static_cast<std::size_t>(list->rowCount()) < expected && Clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (static_cast<std::size_t>(list->rowCount()) >= expected) {
            listed = Clock::now();
        }
    }
    ticker.stop();
    watching = false;
    watcher.join();
    result.rows = static_cast<std::size_t>(list->rowCount());
    if (listed != Clock::time_point{}) {
        result.findToListedMs = Ms(listed - found);
        result.lastStoredToListedMs =
            Ms(listed - Clock::time_point(Clock::duration(lastStored.load())));
    }
    result.longestStallMs = longestGap;
    return result;
}

long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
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
    const auto devices = static_cast<std::size_t>(Option(argc, argv, "--devices", 511));
    const std::chrono::milliseconds wait(Option(argc, argv, "--wait", 2000));

    std::vector<std::unique_ptr<testing::DevsimProcess>> simulators;
    for (DeviceFamily family : protocol::kFamilyOrder) {
        simulators.push_back(std::make_unique<testing::DevsimProcess>(
            bed.lan1Ns, std::vector<std::string>{"--interface", bed.deviceIf1, "--family",
                                                 std::string(Traits(family).key), "--count",
                                                 std::to_string(devices)}));
        if (!simulators.back()->WaitReady()) {
            std::fprintf(stderr, "nimbrax-devsim did not start\n");
            return 1;
        }
    }

    std::printf("%zu devices answering at once; collect wait %lld ms\n\n", devices,
                static_cast<long long>(wait.count()));
    std::printf("family  | (a) bare receiver: replies, find->last reply (total with waits) | "
                "(b) nimbrax-cli find: devices, total, b/a\n");
    std::vector<std::pair<DeviceFamily, BareResult>> bare;
    for (DeviceFamily family : protocol::kFamilyOrder) {
        const BareResult a = BareReceiver(family, bed, wait, devices);
        const CliResult b = Cli(family, bed, wait);
        bare.emplace_back(family, a);
        std::printf("%-7s | %4zu  %7.1f ms (total %6.0f ms) | %4zu  %6.0f ms  %4.2fx\n",
                    Traits(family).key.data(), a.replies, a.collectMs, a.totalMs, b.devices,
                    b.totalMs, b.totalMs / a.totalMs);
    }

    adapters::SystemAdapterQuery systemAdapters;
    app::testing::WindowHarness harness;
    harness.query = &systemAdapters;
    harness.profile.m_value = bed.toolIp1;
    auto window = harness.OpenWindow();
    std::printf("\n(c) the window (offscreen, one window for every family; c/a = find->listed "
                "over the bare receiver's find->last reply):\n");
    for (const auto& [family, a] : bare) {
        const WindowResult c = Window(*window, family, devices);
        std::printf("%-7s | rows %4zu | find->listed %6.1f ms | c/a %4.2fx | last reply->listed "
                    "%5.1f ms | longest stall %5.1f ms\n",
                    Traits(family).key.data(), c.rows, c.findToListedMs,
                    a.collectMs > 0 ? c.findToListedMs / a.collectMs : 0.0, c.lastStoredToListedMs,
                    c.longestStallMs);
    }
    std::printf("\npeak resident memory of this process with four full tables: %ld kB\n",
                PeakResidentKb());
    return 0;
}
