// Pictures of the device list on a real X server (Xvfb), against simulated devices in a network
// test bed: every adapter at once, a filtered and sorted list, a clash of addresses with its
// tool tip. Saved in the directory given, for people to look at; nothing is asserted on the
// layout.
#include "adapters/adapter_query.h"
#include "app/main_window.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <cstdio>

using namespace nimbrax;
using protocol::DeviceFamily;
namespace ids = editor::ids;

namespace {

// Returns false so that a caller can end with return Fail(...) and pass the failure up to main,
// which turns it into exit code 1.
bool Fail(const char* what) {
    std::fprintf(stderr, "list screenshots: %s\n", what);
    return false;
}

// The window as the screen has it, tool tips over it included.
bool Shoot(const app::CNimbraxDetectorNewDlg& window, const QString& path) {
    QTest::qWait(400); // let the X server draw; nothing is asserted on timing
    const QRect frame = window.frameGeometry();
    // frameGeometry takes in the window manager's frame, which geometry() would leave out, so the
    // title bar is in the picture too.
    const QPixmap shot =
        window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    // A null pixmap means the screen could not be grabbed. QPixmap::save picks the format from the
    // file name's ending and returns false if the file cannot be written.
    if (shot.isNull() || !shot.save(path)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %s\n", qPrintable(path), qPrintable(window.statusLine().wholeText()));
    return true;
}

// The harness keeps only a pointer to the adapter query, so the query must outlive its use there.
// The profile is filled before OpenWindow so that the window starts with it.
std::unique_ptr<app::CNimbraxDetectorNewDlg> OpenOn(app::testing::WindowHarness& harness,
                                                    const adapters::AdapterQuery& adapters,
                                                    const std::string& adapterIp, bool every) {
    harness.query = &adapters;
    harness.profile.m_value = adapterIp;
    harness.profile.m_everyAdapter = every;
    auto window = harness.OpenWindow();
    window->move(20, 20);
    window->activateWindow();
    // Choosing a family starts no find by itself, so the find button is clicked after the radio.
    window->button(editor::ControlsOf(DeviceFamily::UB).radioId)->click();
    window->button(ids::kFindButton)->click();
    return window;
}

// Runs the event loop until the list has exactly this many rows, for at most 30 seconds. More rows
// than expected count as a failure too.
bool Listed(const app::CNimbraxDetectorNewDlg& window, int rows) {
    return QTest::qWaitFor([&] { return window.deviceList(ids::kDeviceList)->rowCount() == rows; },
                           30000);
}

bool TakeScreenshots(const QString& directory) {
    const testing::TestBed& bed = testing::Bed();
    const auto file = [&](const char* name) {
        return directory + QLatin1Char('/') + name;
    };
    const adapters::SystemAdapterQuery systemAdapters;
    {
        // Two simulators with four devices each, one on either LAN, give the 8 rows waited for
        // below. The second counts from index 50, so its devices differ from those of the first.
        testing::DevsimProcess first(
            bed.lan1Ns, {"--interface", bed.deviceIf1, "--family", "ub", "--count", "4"});
        testing::DevsimProcess second(bed.lan2Ns, {"--interface", bed.deviceIf2, "--family", "ub",
                                                   "--count", "4", "--first-index", "50"});
        if (!first.WaitReady() || !second.WaitReady()) {
            return Fail("nimbrax-devsim did not start");
        }
        app::testing::WindowHarness harness;
        const auto window = OpenOn(harness, systemAdapters, bed.toolIp1, true);
        if (!Listed(*window, 8)) {
            return Fail("every adapter at once listed too few devices");
        }
        ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
        if (!Shoot(*window, file("list-every-adapter.png"))) {
            return false;
        }
        // The edit is looked up by its object name, which must match the one the window gives it.
        window->findChild<QLineEdit*>(QStringLiteral("DeviceFilter"))
            ->setText(QStringLiteral("UB-5"));
        list->sortByColumn(3, Qt::DescendingOrder);
        list->selectRow(1);
        if (!Shoot(*window, file("list-filtered-sorted.png"))) {
            return false;
        }
    }

    // Two devices on one address, one on the PC's, on the first adapter's LAN.
    const QString records = directory + QStringLiteral("/list-clash-records.json");
    QFile json(records);
    // Five records make the five rows waited for below. %1 becomes the PC's own address, and
    // toUtf8 keeps the Korean names intact. A failed open skips the write, and a failed write
    // returns -1.
    if (!json.open(QIODevice::WriteOnly) ||
        json.write(QStringLiteral(
                       R"([{"family": "ub", "index": 0, "ip": "10.77.0.50", "name": "현관 센서"},
 {"family": "ub", "index": 1, "ip": "10.77.0.50", "name": "창고 문"},
 {"family": "ub", "index": 2, "ip": "%1"},
 {"family": "ub", "index": 3, "ip": "10.77.0.60", "netmask": "255.255.255.0"},
 {"family": "ub", "index": 4}])")
                       .arg(QString::fromStdString(bed.toolIp1))
                       .toUtf8()) < 0) {
        return Fail("cannot write the records file");
    }
    // Closing flushes what QFile still buffers; the simulator, a process of its own, must find the
    // whole file when it starts.
    json.close();
    testing::DevsimProcess clashing(
        bed.lan1Ns, {"--interface", bed.deviceIf1, "--records", records.toStdString()});
    if (!clashing.WaitReady()) {
        return Fail("nimbrax-devsim did not start with the records");
    }
    app::testing::WindowHarness harness;
    const auto window = OpenOn(harness, systemAdapters, bed.toolIp1, false);
    if (!Listed(*window, 5)) {
        return Fail("the clashing devices were not listed");
    }
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    const QRect row = list->visualRect(list->model()->index(0, 3));
    // No mouse hovers here, so the tip is put up by hand over row 0. visualRect gives viewport
    // coordinates while showText wants global ones, hence the mapping.
    QToolTip::showText(list->viewport()->mapToGlobal(row.center()), list->rowMarkText(0), list);
    // The file can go once the simulator has read it, which the five listed devices show.
    QFile::remove(records);
    return Shoot(*window, file("list-conflict.png"));
}

} // namespace

// Exits with 0 when all pictures are saved, 1 when a step failed and 2 on wrong usage.
// QApplication comes before the check of argc because it takes Qt's own options out of the
// arguments.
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
