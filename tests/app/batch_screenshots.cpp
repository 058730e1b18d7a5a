// Pictures of a batch from the window on a real X server (Xvfb), against simulated devices in a
// network test bed: the preview of six UB devices given a relay port and addresses from a range,
// one address already held by a server-family device and so marked; then a run where two of them
// have another password: verified and not-sent rows. Saved in the directory given, for people to
// look at; nothing is asserted on the layout.
#include "adapters/adapter_query.h"
#include "app/batch_actions.h"
#include "app/main_window.h"
#include "batch/batch_settings_dialog.h"
#include "batch/preview_dialog.h"
#include "batch/results_dialog.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "window_harness.h"
#include "window_shot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace nimbrax;
using protocol::DeviceFamily;
namespace ids = editor::ids;

namespace {

constexpr int kDeadlineMs = 60000;
constexpr std::size_t kDevices = 6; // UB devices; the last two have another password
const QString kPassword = QStringLiteral("shot-pw");

bool Fail(const char* what) {
    std::fprintf(stderr, "batch screenshots: %s\n", what);
    return false;
}

template <class Dialog> Dialog* Shown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

bool Shoot(QDialog& dialog, const QString& path) {
    dialog.activateWindow();
    QTest::qWait(400); // let the X server draw; nothing is asserted on timing
    const auto size = app::testing::SaveWindowShot(dialog, path);
    if (size) {
        std::printf("%s: %dx%d\n", qPrintable(path), size->width(), size->height());
    }
    return size.has_value();
}

// The UB devices and, at the first address of the range the preview hands out, a server-family
// device the UB list does not show.
QString WriteRecords(const QTemporaryDir& directory) {
    nlohmann::json records = nlohmann::json::array();
    for (std::size_t i = 0; i < kDevices; ++i) {
        records.push_back({{"family", "ub"},
                           {"index", i},
                           {"name", "입출력 " + std::to_string(i + 1)},
                           {"password", i + 2 < kDevices ? kPassword.toStdString() : "other-pw"}});
    }
    records.push_back({{"family", "server"}, {"index", 0}, {"ip", "10.102.1.10"}});
    const QString path = directory.filePath(QStringLiteral("records.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QByteArray::fromStdString(records.dump())) < 0) {
        return {};
    }
    return path;
}

// Every listed row selected, the batch dialog given `configure`; the preview once the check
// find is over.
batch::PreviewDialog* OpenPreview(app::CNimbraxDetectorNewDlg& window,
                                  app::testing::WindowHarness& harness,
                                  std::function<void(batch::BatchSettingsDialog&)> configure) {
    if (!QTest::qWaitFor([&] { return window.isControlEnabled(ids::kFindButton); }, kDeadlineMs)) {
        return nullptr;
    }
    window.deviceList(ids::kDeviceList)->selectAll();
    harness.dialogRunner.enqueue([configure](QDialog& dialog) {
        configure(dynamic_cast<batch::BatchSettingsDialog&>(dialog));
        dialog.accept();
    });
    window.batchActions().settingsButton().click();
    (void)QTest::qWaitFor([] { return Shown<batch::PreviewDialog>() != nullptr; }, kDeadlineMs);
    return Shown<batch::PreviewDialog>();
}

bool TakeScreenshots(const QString& directory) {
    const testing::TestBed& bed = testing::Bed();
    QTemporaryDir state;
    if (!state.isValid()) {
        return Fail("no temporary directory");
    }
    qputenv("XDG_STATE_HOME", state.path().toUtf8()); // the run's journal
    const QString records = WriteRecords(state);
    if (records.isEmpty()) {
        return Fail("cannot write the devices' records");
    }
    testing::DevsimProcess devices(bed.lan1Ns, {"--interface", bed.deviceIf1, "--count", "0",
                                                "--records", records.toStdString()});
    if (!devices.WaitReady()) {
        return Fail("nimbrax-devsim did not start");
    }
    const adapters::SystemAdapterQuery systemAdapters;
    app::testing::WindowHarness harness;
    harness.query = &systemAdapters;
    harness.profile.m_value = bed.toolIp1;
    const auto window = harness.OpenWindow();
    window->move(20, 20);
    window->button(editor::ControlsOf(DeviceFamily::UB).radioId)->click();
    window->button(ids::kFindButton)->click();
    if (!QTest::qWaitFor(
            [&] { return window->deviceList(ids::kDeviceList)->rowCount() == int(kDevices); },
            kDeadlineMs)) {
        return Fail("the UB find listed too few devices");
    }

    batch::PreviewDialog* preview =
        OpenPreview(*window, harness, [](batch::BatchSettingsDialog& dialog) {
            dialog.setValue("relayPort", "6100");
            dialog.setAddressRange(QStringLiteral("10.102.1.10-10.102.1.40"));
        });
    if (preview == nullptr || preview->markedRows() != 1) {
        return Fail("the preview did not mark the address the server-family device holds");
    }
    preview->setGeometry(40, 40, 1180, 420); // wide enough for the problem's text
    if (!Shoot(*preview, directory + QStringLiteral("/batch-preview.png"))) {
        return false;
    }
    preview->reject();
    // The window finds again once the run is over; the next selection waits for its rows.
    if (!QTest::qWaitFor([&] { return !window->batchActions().running(); }, kDeadlineMs)) {
        return Fail("the refused batch did not end");
    }
    (void)QTest::qWaitFor([&] { return !window->isControlEnabled(ids::kFindButton); }, 10000);
    if (!QTest::qWaitFor(
            [&] {
                return window->isControlEnabled(ids::kFindButton) &&
                       window->deviceList(ids::kDeviceList)->rowCount() == int(kDevices);
            },
            kDeadlineMs)) {
        return Fail("the window did not find again after the batch");
    }

    preview = OpenPreview(*window, harness, [](batch::BatchSettingsDialog& dialog) {
        dialog.setValue("relayPort", "6100");
        dialog.setNamePattern(QStringLiteral("sensor-{n}"), 1);
    });
    if (preview == nullptr || !preview->sendButton().isEnabled()) {
        return Fail("the second preview could not be sent");
    }
    harness.AnswerPasswordPrompt({kPassword});
    preview->sendButton().click();
    if (!QTest::qWaitFor([] { return Shown<batch::ResultsDialog>() != nullptr; }, kDeadlineMs)) {
        return Fail("the run showed no results");
    }
    batch::ResultsDialog* results = Shown<batch::ResultsDialog>();
    results->setGeometry(40, 40, 1020, 360);
    return Shoot(*results, directory + QStringLiteral("/batch-results.png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY (in tests/lan/testbed.sh)\n", argv[0]);
        return 2;
    }
    if (!app::testing::HangulFontInstalled()) {
        return 1;
    }
    return TakeScreenshots(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
