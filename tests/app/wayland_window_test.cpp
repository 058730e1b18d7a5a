// The main window on a Wayland compositor (a headless weston, started by tests/app/weston-run.sh)
// on the tool's side of a network test bed: it runs there natively, finds the bed's devices,
// and its other windows (the system menu, the about box) open there as they do on X11.
#include "adapters/adapter_query.h"
#include "app/main_window.h"
#include "devsim/device_defaults.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "offscreen_test_main.h"
#include "protocol/display_format.h"
#include "resources/control_ids.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <set>

using namespace nimbrax;
using app::testing::WindowHarness;
using nimbrax::testing::DevsimProcess;
using protocol::DeviceFamily;
namespace ids = editor::ids;

namespace {

constexpr int kDeadlineMs = 30000; // shared machines: generous

std::set<std::string> ListedMacs(const app::CNimbraxDetectorNewDlg& window, int macColumn) {
    const ui::DeviceListView* list = window.deviceList(ids::kDeviceList);
    std::set<std::string> macs;
    for (int row = 0; row < list->rowCount(); ++row) {
        macs.insert(list->itemText(row, macColumn).toStdString());
    }
    return macs;
}

std::set<std::string> SimulatedMacs(DeviceFamily family, std::size_t count) {
    std::set<std::string> macs;
    for (std::size_t i = 0; i < count; ++i) {
        macs.insert(protocol::FormatMacLower(devsim::DefaultMac(family, i)));
    }
    return macs;
}

} // namespace

class WaylandWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_bed = &nimbrax::testing::Bed();
        QVERIFY2(!m_bed->toolNs.empty(), "run this test through tests/lan/testbed.sh");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    }

    void findsTheDevicesOfTheBed() {
        DevsimProcess devices(m_bed->lan1Ns, {"--interface", m_bed->deviceIf1, "--family",
                                              "server,ub", "--count", "3"});
        QVERIFY(devices.WaitReady());
        WindowHarness harness;
        const auto window = Open(harness);
        QVERIFY(window->windowHandle()->isExposed());

        // The server family's find runs by itself as the window opens.
        QTRY_COMPARE_WITH_TIMEOUT(ListedMacs(*window, 2), SimulatedMacs(DeviceFamily::Server, 3),
                                  kDeadlineMs);
        window->button(editor::ControlsOf(DeviceFamily::UB).radioId)->click();
        window->button(ids::kFindButton)->click();
        QTRY_COMPARE_WITH_TIMEOUT(ListedMacs(*window, 2), SimulatedMacs(DeviceFamily::UB, 3),
                                  kDeadlineMs);
        QVERIFY(harness.messageBoxes.texts().isEmpty());
    }

    // The system menu opens as a popup of the window (on Wayland a menu of no window would be a
    // window of its own, placed anywhere), and its about box as a dialog of the window.
    void theSystemMenuOpensTheAboutBox() {
        WindowHarness harness;
        const auto window = Open(harness);
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                                window->mapToGlobal(QPoint(20, 20)));
        QCoreApplication::sendEvent(window.get(), &click);
        QMenu& menu = window->systemMenu();
        QVERIFY(QTest::qWaitForWindowExposed(&menu, kDeadlineMs));
        QCOMPARE(menu.windowHandle()->transientParent(), window->windowHandle());

        bool aboutExposed = false;
        harness.dialogRunner.enqueue([&](QDialog& about) {
            aboutExposed = QTest::qWaitForWindowExposed(&about, kDeadlineMs);
            about.accept();
        });
        menu.actions().last()->trigger();
        menu.close();
        QCOMPARE(harness.dialogRunner.dialogsRun(), 1);
        QVERIFY(aboutExposed);
        QVERIFY(window->isVisible());
    }

private:
    std::unique_ptr<app::CNimbraxDetectorNewDlg> Open(WindowHarness& harness) {
        harness.query = &m_systemAdapters;
        harness.profile.m_value = m_bed->toolIp1;
        return harness.OpenWindow();
    }

    const nimbrax::testing::TestBed* m_bed = nullptr;
    adapters::SystemAdapterQuery m_systemAdapters;
};

NIMBRAX_OFFSCREEN_TEST_MAIN(WaylandWindowTest)
#include "wayland_window_test.moc"
