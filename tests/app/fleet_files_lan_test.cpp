// The window's backups, restores and journal against simulated devices in a network test bed
// (tests/lan/testbed.sh), beside nimbrax-cli: each reads what the other writes.
#include "adapters/adapter_query.h"
#include "app/main_window.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "offscreen_test_main.h"
#include "support/command_run.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::WindowHarness;
using nimbrax::testing::DevsimProcess;
using protocol::DeviceFamily;
namespace ids = editor::ids;

namespace {

constexpr int kDeadlineMs = 30000; // shared machines: generous

int Rows(const CNimbraxDetectorNewDlg& window) {
    return window.deviceList(ids::kDeviceList)->rowCount();
}

} // namespace

class FleetFilesLanTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void aBackupOfTheListIsRestoredByTheCommandLine();

private:
    std::unique_ptr<DevsimProcess> StartDevsim(std::vector<std::string> arguments);
    std::unique_ptr<CNimbraxDetectorNewDlg> OpenListing(WindowHarness& harness, DeviceFamily family,
                                                        int devices);
    nimbrax::testing::CommandResult Cli(std::vector<std::string> arguments);

    const nimbrax::testing::TestBed* m_bed = nullptr;
    adapters::SystemAdapterQuery m_systemAdapters;
    std::unique_ptr<QTemporaryDir> m_state;
};

void FleetFilesLanTest::initTestCase() {
    m_bed = &nimbrax::testing::Bed();
    QVERIFY2(!m_bed->toolNs.empty(), "run this test through tests/lan/testbed.sh");
}

void FleetFilesLanTest::init() {
    // A journal of each test's own.
    m_state = std::make_unique<QTemporaryDir>();
    setenv("XDG_STATE_HOME", m_state->path().toLocal8Bit().constData(), 1);
}

std::unique_ptr<DevsimProcess> FleetFilesLanTest::StartDevsim(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--interface", m_bed->deviceIf1});
    auto simulator = std::make_unique<DevsimProcess>(m_bed->lan1Ns, arguments);
    return simulator->WaitReady() ? std::move(simulator) : nullptr;
}

std::unique_ptr<CNimbraxDetectorNewDlg>
FleetFilesLanTest::OpenListing(WindowHarness& harness, DeviceFamily family, int devices) {
    harness.query = &m_systemAdapters;
    harness.profile.m_value = m_bed->toolIp1;
    auto window = harness.OpenWindow();
    if (!QTest::qWaitFor([&] { return harness.FirstFindRan(); }, kDeadlineMs)) {
        return nullptr;
    }
    window->button(editor::ControlsOf(family).radioId)->click();
    window->button(ids::kFindButton)->click();
    if (!QTest::qWaitFor([&] { return Rows(*window) == devices; }, kDeadlineMs)) {
        qWarning("the window listed %d devices of %d", Rows(*window), devices);
        return nullptr;
    }
    return window;
}

nimbrax::testing::CommandResult FleetFilesLanTest::Cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), NIMBRAX_CLI_PATH);
    arguments.insert(arguments.end(), {"--adapter", m_bed->toolIf1, "--wait", "1000"});
    return nimbrax::testing::RunCommand(arguments);
}

void FleetFilesLanTest::aBackupOfTheListIsRestoredByTheCommandLine() {
    const auto devices = StartDevsim({"--family", "ub3", "--count", "3"});
    QVERIFY(devices);
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("site.json"));
    {
        WindowHarness harness;
        const auto window = OpenListing(harness, DeviceFamily::UB3, 3);
        QVERIFY(window);
        harness.dialogRunner.enqueue([&](QDialog& dialog) {
            dynamic_cast<QFileDialog&>(dialog).selectFile(path);
            dialog.done(QDialog::Accepted);
        });
        window->fleetFiles().backupAction().trigger();
        QCOMPARE(harness.messageBoxes.texts(), QStringList());
    } // the window lets go of the family ports
    struct stat status {};
    QCOMPARE(stat(path.toLocal8Bit().constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t{0600});

    // The devices still have what the backup holds: every one unchanged, nothing sent.
    const auto restore = Cli({"restore", path.toStdString(), "--check", "--json"});
    QVERIFY2(restore.exitCode == 0, restore.err.c_str());
    const auto report = nlohmann::json::parse(restore.out);
    QCOMPARE(report["devices"].size(), std::size_t{3});
    for (const auto& device : report["devices"]) {
        QCOMPARE(device["family"].get<std::string>(), std::string("ub3"));
        QCOMPARE(device["result"].get<std::string>(), std::string("unchanged"));
    }
}

NIMBRAX_OFFSCREEN_TEST_MAIN(FleetFilesLanTest)
#include "fleet_files_lan_test.moc"
