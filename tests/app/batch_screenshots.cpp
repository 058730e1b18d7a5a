// Pictures of a batch from the window on a real X server (Xvfb), against simulated devices in a
// network test bed, in Korean and in English, the window grown to 1400 x 1000: several rows
// selected with the summary of what they share; the batch dialog refusing a range too small for
// the selection, its line marked; the preview of six UB devices given a relay port and addresses
// from a range, one address already held by a server-family device and so marked; then a run
// where two of them have another password: verified and not-sent rows. Saved in the directory
// given, for people to look at; nothing is asserted on the layout.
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
#include "ui/language.h"
#include "window_harness.h"
#include "window_shot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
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
const QSize kGrown(1400, 1000);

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

// One language's pictures, their names ending in `suffix`.
bool TakeScreenshots(const QString& directory, const QString& suffix) {
    const adapters::SystemAdapterQuery systemAdapters;
    app::testing::WindowHarness harness;
    harness.query = &systemAdapters;
    harness.profile.m_value = testing::Bed().toolIp1;
    const auto window = harness.OpenWindow();
    window->setGeometry(QRect(QPoint(20, 20), kGrown));
    window->button(editor::ControlsOf(DeviceFamily::UB).radioId)->click();
    window->button(ids::kFindButton)->click();
    if (!QTest::qWaitFor(
            [&] {
                return window->deviceList(ids::kDeviceList)->rowCount() == int(kDevices) &&
                       window->isControlEnabled(ids::kFindButton);
            },
            kDeadlineMs)) {
        return Fail("the UB find listed too few devices");
    }
    harness.clock.Advance(std::chrono::milliseconds(2000)); // the find has listened
    window->deviceList(ids::kDeviceList)->selectAll();
    if (!Shoot(*window, directory + QStringLiteral("/batch-selection%1.png").arg(suffix))) {
        return false;
    }

    // Three addresses for six devices: the dialog stays open with the range marked.
    bool shot = false;
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        auto& settings = dynamic_cast<batch::BatchSettingsDialog&>(dialog);
        settings.setValue("relayPort", QStringLiteral("6100"));
        settings.setNamePattern(QStringLiteral("sensor-{n}"), 1);
        settings.setAddressRange(QStringLiteral("10.102.1.41-10.102.1.43"));
        settings.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        shot = !settings.problemText("ip").isEmpty() &&
               Shoot(settings, directory + QStringLiteral("/batch-settings%1.png").arg(suffix));
        settings.reject();
    });
    window->batchActions().settingsButton().click();
    if (!shot) {
        return Fail("the batch dialog did not refuse the range");
    }

    batch::PreviewDialog* preview =
        OpenPreview(*window, harness, [](batch::BatchSettingsDialog& dialog) {
            dialog.setValue("relayPort", "6100");
            dialog.setAddressRange(QStringLiteral("10.102.1.10-10.102.1.40"));
        });
    if (preview == nullptr || preview->markedRows() != 1) {
        return Fail("the preview did not mark the address the server-family device holds");
    }
    preview->setGeometry(40, 40, 1180, 420);
    if (!Shoot(*preview, directory + QStringLiteral("/batch-preview%1.png").arg(suffix))) {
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
    results->setGeometry(40, 40, 1180, 360);
    if (!Shoot(*results, directory + QStringLiteral("/batch-results%1.png").arg(suffix))) {
        return false;
    }
    results->close();
    // The window finds again after the run; closing it then waits for nothing.
    return QTest::qWaitFor([&] { return !window->batchActions().running(); }, kDeadlineMs);
}

bool TakeScreenshots(const QString& directory) {
    QTemporaryDir state;
    if (!state.isValid()) {
        return Fail("no temporary directory");
    }
    qputenv("XDG_STATE_HOME", state.path().toUtf8()); // the runs' journal
    const QString records = WriteRecords(state);
    if (records.isEmpty()) {
        return Fail("cannot write the devices' records");
    }
    const testing::TestBed& bed = testing::Bed();
    for (const auto& [language, suffix] :
         {std::pair{ui::Language::Korean, QString()},
          std::pair{ui::Language::English, QStringLiteral("-en")}}) {
        // The devices as they were at the start, for each language's pictures alike.
        testing::DevsimProcess devices(bed.lan1Ns, {"--interface", bed.deviceIf1, "--count", "0",
                                                    "--records", records.toStdString()});
        if (!devices.WaitReady()) {
            return Fail("nimbrax-devsim did not start");
        }
        if (!ui::UseLanguage(language)) {
            return Fail("the English translation is missing");
        }
        if (!TakeScreenshots(directory, suffix)) {
            return false;
        }
    }
    return true;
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
