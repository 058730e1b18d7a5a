// Pictures of the main window's status line on a real X server (Xvfb), against simulated
// devices in a network test bed: finding, found, the countdown of a save's hold, the hint for
// an empty list. Saved in the directory given, for people to look at; nothing is asserted on
// the layout. The window's waits run on the test clock, so each picture shows one state.
#include "adapters/adapter_query.h"
#include "app/main_window.h"
#include "devsim/device_defaults.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "protocol/display_format.h"
#include "support/command_run.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

using namespace nimbrax;
using namespace std::chrono_literals;
using protocol::DeviceFamily;
namespace ids = editor::ids;

namespace {

int Rows(const app::CNimbraxDetectorNewDlg& window) {
    return window.deviceList(ids::kDeviceList)->rowCount();
}

bool Shoot(app::CNimbraxDetectorNewDlg& window, const QString& path) {
    QTest::qWait(300); // let the X server draw; nothing is asserted on timing
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    if (shot.isNull() || !shot.save(path)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %s\n", qPrintable(path), qPrintable(window.statusLine().wholeText()));
    return true;
}

bool Fail(const char* what) {
    std::fprintf(stderr, "status screenshots: %s\n", what);
    return false;
}

bool TakeScreenshots(const QString& directory) {
    const testing::TestBed& bed = testing::Bed();
    testing::DevsimProcess devices(
        bed.lan1Ns, {"--interface", bed.deviceIf1, "--family", "server,ub", "--count", "5"});
    if (!devices.WaitReady()) {
        return Fail("nimbrax-devsim did not start");
    }
    const adapters::SystemAdapterQuery systemAdapters;
    app::testing::WindowHarness harness;
    harness.query = &systemAdapters;
    harness.profile.m_value = bed.toolIp1;
    harness.clock.HoldPrescribedWaits();
    const auto window = harness.OpenWindow();
    window->activateWindow();
    const auto file = [&](const char* name) {
        return directory + QLatin1Char('/') + name;
    };

    // The first find, settling before it sends: the controls that would start another wait.
    if (!QTest::qWaitFor([&] { return harness.clock.pending() > 0; }, 30000) ||
        !Shoot(*window, file("status-finding.png"))) {
        return Fail("the first find did not start");
    }
    harness.clock.RunNext();
    if (!QTest::qWaitFor([&] { return Rows(*window) == 5; }, 30000)) {
        return Fail("the first find listed too few devices");
    }
    harness.clock.Advance(2000ms);
    if (!Shoot(*window, file("status-found.png"))) {
        return false;
    }

    window->button(editor::ControlsOf(DeviceFamily::UB).radioId)->click();
    window->button(ids::kFindButton)->click();
    harness.clock.RunAll();
    if (!QTest::qWaitFor([&] { return Rows(*window) == 5; }, 30000)) {
        return Fail("the UB find listed too few devices");
    }
    window->deviceList(ids::kDeviceList)->selectRow(1);
    window->setControlText(ids::kName, QStringLiteral("현관 센서"));
    harness.AnswerPasswordPrompt({QStringLiteral("pw-1")});
    window->button(ids::kSaveButton)->click();
    harness.clock.RunNext(); // the save's pause
    harness.clock.Advance(1000ms);
    if (!Shoot(*window, file("status-hold.png"))) {
        return false;
    }

    window->ArmRefindTimer(0ms);
    QTest::qWait(50);
    harness.clock.RunAll();
    // Nobody answers for UB3, and a rule of this PC's firewall would drop their replies.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"nft", "add", "table", "inet", "nxshots"},
          {"nft", "add", "chain", "inet", "nxshots", "input",
           "{ type filter hook input priority 0 ; }"},
          {"nft", "add", "rule", "inet", "nxshots", "input", "udp", "dport", "4734", "drop"}}) {
        if (testing::RunCommand(command).exitCode != 0) {
            return Fail("nft refused a rule");
        }
    }
    window->button(editor::ControlsOf(DeviceFamily::UB3).radioId)->click();
    window->button(ids::kFindButton)->click();
    harness.clock.RunAll();
    if (!QTest::qWaitFor(
            [&] { return window->statusLine().wholeText().startsWith(QStringLiteral("방화벽")); },
            30000)) {
        return Fail("the empty list's cause was not shown");
    }
    return Shoot(*window, file("status-empty-list.png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY (in tests/lan/testbed.sh)\n", argv[0]);
        return 2;
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(directory);
    return TakeScreenshots(directory) ? 0 : 1;
}
