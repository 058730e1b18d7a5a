// The longest stall of the window's thread while the window does a day's work against
// simulated devices, measured from outside as a window manager's ping would: a watchdog
// thread posts a ping to the window's thread and times the answer, one ping at a time.
// The work: start-up with its first find, finds of every family, a server-family save with
// its acknowledgement, an I/O save with its hold, an adapter change, a batch over many devices
// (every row selected, one relay port for all: the preview, Send, the progress dialog, the
// results and the find after them), closing. Every wait the tool prescribes runs at its real
// length. Beside each phase's longest stall it gives the longest single event the thread
// handled and the processor time its events took (the most one took, and the 99th
// percentile): on a busy machine a stall is often a thread waiting for a processor, not work.
// Run it in a bed:
//   tests/lan/testbed.sh build/bin/window_stall_bench [--devices N] [--finds N] [--batch N]
#include "adapters/adapter_query.h"
#include "app/batch_actions.h"
#include "app/main_window.h"
#include "app/step_clock.h"
#include "app/window_services.h"
#include "batch/batch_settings_dialog.h"
#include "batch/preview_dialog.h"
#include "batch/progress_dialog.h"
#include "batch/result_texts.h"
#include "batch/results_dialog.h"
#include "devsim/device_defaults.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "memory_profile.h"
#include "password/pass_dlg.h"
#include "recording_message_boxes.h"
#include "scripted_dialog_runner.h"
#include "support/debug_capture.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"
#include "ui/device_list_view.h"
#include "ui/ip_address_edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <time.h>

using namespace nimbrax;
using Clock = std::chrono::steady_clock;
using protocol::DeviceFamily;
using protocol::Traits;
namespace ids = editor::ids;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Answers pings on the thread it lives on. The watchdog blocks on a condition variable: a
// semaphore's timed wait spins, and would take the processor from the thread it measures.
class PingAnswer final : public QObject {
public:
    static inline const QEvent::Type kPing = static_cast<QEvent::Type>(QEvent::User + 71);

    // False when no answer came within the time.
    bool WaitForAnswer(std::chrono::milliseconds time) {
        std::unique_lock lock(m_mutex);
        if (!m_answered.wait_for(lock, time, [this] { return m_answer; })) {
            return false;
        }
        m_answer = false;
        return true;
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != kPing) {
            return QObject::event(event);
        }
        {
            const std::lock_guard lock(m_mutex);
            m_answer = true;
        }
        m_answered.notify_one();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_answer = false;
};

// Times every event the window's thread handles at the outermost level: where a stall the
// watchdog saw came from (the work itself, or a thread that waited for a processor).
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        // Read before the event: its receiver may delete itself handling it.
        const char* className = receiver->metaObject()->className();
        const QEvent::Type type = event->type();
        const auto start = Clock::now();
        timespec cpuStart{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
        const bool handled = QApplication::notify(receiver, event);
        timespec cpuEnd{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
        --m_depth;
        const double wall = Ms(Clock::now() - start);
        const double cpu = static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) * 1e3 +
                           static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6;
        Longest& slowest = longest[phase];
        if (wall > slowest.wall) {
            slowest.wall = wall;
            slowest.what = std::string(className) + " event " + std::to_string(type);
        }
        if (cpu > slowest.cpu) {
            slowest.cpu = cpu;
            slowest.cpuWhat = std::string(className) + " event " + std::to_string(type);
        }
        cpuTimes[phase].push_back(cpu);
        return handled;
    }

    // The processor time below which a share of the phase's events stayed.
    double CpuPercentile(std::size_t of, double share) const {
        std::vector<double> times = cpuTimes[of];
        if (times.empty()) {
            return 0;
        }
        const auto rank = static_cast<std::size_t>(share * static_cast<double>(times.size() - 1));
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(rank),
                         times.end());
        return times[rank];
    }

    struct Longest {
        double wall = 0;
        double cpu = 0;
        std::string what;
        std::string cpuWhat;
    };
    static constexpr std::size_t kPhases = 10;
    std::size_t phase = 0;
    std::array<Longest, kPhases> longest{};
    std::array<std::vector<double>, kPhases> cpuTimes{};

private:
    int m_depth = 0;
};

// Pings the window's thread every few milliseconds and keeps, per phase, the longest time a
// ping waited for its answer.
class Watchdog {
public:
    explicit Watchdog(PingAnswer& answer)
        : m_answer(answer)
        , m_thread([this] { Run(); }) {}
    ~Watchdog() {
        m_running = false;
        m_thread.join();
    }

    void StartPhase(std::size_t phase) {
        m_phase = phase;
        static_cast<TimedApplication*>(QCoreApplication::instance())->phase = phase;
    }
    double Longest(std::size_t phase) const {
        return static_cast<double>(m_longestUs[phase].load()) / 1000.0;
    }

    static constexpr std::size_t kPhases = TimedApplication::kPhases;

private:
    void Run() {
        while (m_running) {
            const auto sent = Clock::now();
            QCoreApplication::postEvent(&m_answer, new QEvent(PingAnswer::kPing));
            while (!m_answer.WaitForAnswer(std::chrono::milliseconds(100))) {
                if (!m_running) {
                    return;
                }
            }
            const auto waitedUs =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
            // Each phase starts before its work, so a stall ends within the phase that caused it.
            const std::size_t phase = m_phase.load();
            m_longestUs[phase] = std::max<long long>(m_longestUs[phase].load(), waitedUs);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    PingAnswer& m_answer;
    std::atomic<bool> m_running{true};
    std::atomic<std::size_t> m_phase{0};
    std::array<std::atomic<long long>, kPhases> m_longestUs{};
    std::thread m_thread;
};

// Lets the event loop run until the condition holds; false after the deadline.
template <typename Condition> bool RunUntil(Condition condition, int seconds = 60) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    QTimer wake;
    wake.start(2);
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

int Rows(const app::CNimbraxDetectorNewDlg& window) {
    return window.deviceList(ids::kDeviceList)->rowCount();
}

int Option(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return std::stoi(argv[i + 1]);
        }
    }
    return fallback;
}

void Fail(const char* what) {
    std::fprintf(stderr, "window_stall_bench: %s\n", what);
    std::exit(1);
}

// The dialog of that kind the window shows, if any.
template <class Dialog> Dialog* Shown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Runs `work` as an event of the window's thread, as a user's click would come: its processor
// time is then counted with the rest.
template <typename Work> void Post(Work work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// The batch's UB devices, numbered from `first`, all with one password: a file for
// nimbrax-devsim --records.
std::string WriteBatchRecords(const QTemporaryDir& directory, int count, std::size_t first,
                              const std::string& password) {
    nlohmann::json records = nlohmann::json::array();
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        records.push_back({{"family", "ub"}, {"index", first + i}, {"password", password}});
    }
    const std::string path = directory.filePath(QStringLiteral("batch.json")).toStdString();
    std::FILE* file = std::fopen(path.c_str(), "w");
    const std::string text = records.dump();
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        Fail("cannot write the batch's device records");
    }
    std::fclose(file);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TimedApplication application(argc, argv);
    const testing::TestBed& bed = testing::Bed();
    if (bed.toolNs.empty()) {
        std::fprintf(stderr, "run me through tests/lan/testbed.sh\n");
        return 2;
    }
    const int devices = Option(argc, argv, "--devices", 20);
    const int finds = Option(argc, argv, "--finds", 20);
    const int batchDevices = Option(argc, argv, "--batch", 200);
    const std::string count = std::to_string(devices);
    // The batch writes its journal here, not in the user's.
    QTemporaryDir state;
    if (!state.isValid()) {
        Fail("no temporary directory");
    }
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    const std::string batchPassword = "bench-batch";
    testing::DevsimProcess first(bed.lan1Ns, {"--interface", bed.deviceIf1, "--family",
                                              "server,ub,ub3,quin", "--count", count});
    testing::DevsimProcess second(bed.lan2Ns, {"--interface", bed.deviceIf2, "--family", "server",
                                               "--count", count, "--first-index", "100"});
    // The batch's devices answer on the second adapter's LAN only, where the batch runs.
    testing::DevsimProcess batchSet(bed.lan2Ns,
                                    {"--interface", bed.deviceIf2, "--count", "0", "--records",
                                     WriteBatchRecords(state, batchDevices, 1000, batchPassword)});
    if (!first.WaitReady() || !second.WaitReady() || !batchSet.WaitReady()) {
        Fail("nimbrax-devsim did not start");
    }

    ui::testing::RecordingMessageBoxes messageBoxes;
    ui::testing::ScriptedDialogRunner dialogRunner;
    const adapters::SystemAdapterQuery adapterQuery;
    app::testing::MemoryProfile profile;
    profile.m_value = bed.toolIp1;
    testing::DebugCapture debug;
    const app::WindowServices services{messageBoxes, dialogRunner, app::SystemStepClock(),
                                       adapterQuery, profile};

    PingAnswer answer;
    Watchdog watchdog(answer);
    const char* phaseNames[Watchdog::kPhases - 1] = {"window built and shown",
                                                     "start-up's first find",
                                                     "finds of every family",
                                                     "server save and its acknowledgement",
                                                     "I/O save and its 5 s hold",
                                                     "adapter change and a find",
                                                     "batch: select, settings, check, preview",
                                                     "batch: send, progress, results, find",
                                                     "closing"};
    const auto start = Clock::now();

    watchdog.StartPhase(0);
    app::CNimbraxDetectorNewDlg window(services);
    window.OnInitDialog();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        Fail("the window was not shown");
    }
    watchdog.StartPhase(1);
    if (!RunUntil([&] { return Rows(window) == devices; })) {
        Fail("the first find listed too few devices");
    }

    watchdog.StartPhase(2);
    for (DeviceFamily family : protocol::kFamilyOrder) {
        window.button(editor::ControlsOf(family).radioId)->click();
        for (int i = 0; i < finds; ++i) {
            // A find empties the list first; wait for the button to be usable again, as a
            // user would, then for every device.
            if (!RunUntil([&] { return window.isControlEnabled(ids::kFindButton); })) {
                Fail("the find button stayed disabled");
            }
            window.button(ids::kFindButton)->click();
            if (!RunUntil([&] { return Rows(window) == devices; })) {
                Fail("a find listed too few devices");
            }
        }
    }

    watchdog.StartPhase(3);
    window.button(editor::ControlsOf(DeviceFamily::Server).radioId)->click();
    RunUntil([&] { return window.isControlEnabled(ids::kFindButton); });
    window.button(ids::kFindButton)->click();
    if (!RunUntil([&] { return Rows(window) == devices; })) {
        Fail("the server find listed too few devices");
    }
    const std::string acknowledged = "HHHHHHHH From server message S or D reply.";
    window.deviceList(ids::kDeviceList)->selectRow(0);
    window.ipAddress(ids::kIpAddress)->setAddress({10, 77, 0, 150});
    window.button(ids::kSaveButton)->click();
    if (!RunUntil([&] {
            return debug.count(acknowledged) == 1 && window.isControlEnabled(ids::kSaveButton) &&
                   Rows(window) == devices;
        })) {
        Fail("the server save was not acknowledged");
    }

    watchdog.StartPhase(4);
    window.button(editor::ControlsOf(DeviceFamily::UB).radioId)->click();
    window.button(ids::kFindButton)->click();
    if (!RunUntil([&] { return Rows(window) == devices; })) {
        Fail("the UB find listed too few devices");
    }
    window.deviceList(ids::kDeviceList)->selectRow(1);
    window.setControlText(ids::kName, QStringLiteral("bench"));
    dialogRunner.enqueue([](QDialog& dialog) {
        auto& prompt = dynamic_cast<password::CPassDlg&>(dialog);
        namespace prompt_ids = resources::password_prompt_ids;
        prompt.edit(prompt_ids::kPasswordBox)->setText(QStringLiteral("pw-1"));
        prompt.button(prompt_ids::kOkButton)->click();
    });
    window.button(ids::kSaveButton)->click();
    if (!RunUntil([&] { return !window.isControlEnabled(ids::kSaveButton); }) || !RunUntil([&] {
            return window.isControlEnabled(ids::kSaveButton) && Rows(window) == devices;
        })) {
        Fail("the UB save was not held and found again");
    }

    watchdog.StartPhase(5);
    QComboBox* combo = window.comboBox(ids::kAdapterCombo);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    if (window.adapterIp() != bed.toolIp2) {
        Fail("the adapter did not change");
    }
    window.button(editor::ControlsOf(DeviceFamily::Server).radioId)->click();
    window.button(ids::kFindButton)->click();
    if (!RunUntil([&] { return Rows(window) == devices; })) {
        Fail("the find on the second adapter listed too few devices");
    }

    // Every UB device on this adapter selected, one relay port for all (none has it yet).
    watchdog.StartPhase(6);
    window.button(editor::ControlsOf(DeviceFamily::UB).radioId)->click();
    RunUntil([&] { return window.isControlEnabled(ids::kFindButton); });
    window.button(ids::kFindButton)->click();
    if (!RunUntil([&] { return Rows(window) == batchDevices; })) {
        Fail("the batch's find listed too few devices");
    }
    Post([&window] { window.deviceList(ids::kDeviceList)->selectAll(); });
    if (!RunUntil([&] {
            return window.batchActions().settingsButton().isEnabled() &&
                   window.batchActions().several();
        })) {
        Fail("the batch was not offered for every row");
    }
    dialogRunner.enqueue([](QDialog& dialog) {
        dynamic_cast<batch::BatchSettingsDialog&>(dialog).setValue("relayPort", "7100");
        dialog.accept();
    });
    Post([&window] { window.batchActions().settingsButton().click(); });
    if (!RunUntil([] { return Shown<batch::PreviewDialog>() != nullptr; })) {
        Fail("the batch's preview was not shown");
    }
    batch::PreviewDialog* preview = Shown<batch::PreviewDialog>();
    if (preview->table().rowCount() != batchDevices || !preview->sendButton().isEnabled()) {
        Fail("the preview did not offer one change per device");
    }

    watchdog.StartPhase(7);
    dialogRunner.enqueue([&batchPassword](QDialog& dialog) {
        auto& prompt = dynamic_cast<password::CPassDlg&>(dialog);
        namespace prompt_ids = resources::password_prompt_ids;
        prompt.edit(prompt_ids::kPasswordBox)->setText(QString::fromStdString(batchPassword));
        prompt.button(prompt_ids::kOkButton)->click();
    });
    Post([preview] { preview->sendButton().click(); });
    bool progressShown = false;
    if (!RunUntil([&] {
            progressShown = progressShown || Shown<batch::ProgressDialog>() != nullptr;
            return Shown<batch::ResultsDialog>() != nullptr;
        })) {
        Fail("the batch's results were not shown");
    }
    batch::ResultsDialog* results = Shown<batch::ResultsDialog>();
    int verified = 0;
    for (int row = 0; row < results->table().rowCount(); ++row) {
        verified += results->table().item(row, batch::ResultsDialog::Result)->text() ==
                            batch::ResultText(fleet::DeviceResult::Verified)
                        ? 1
                        : 0;
    }
    if (!progressShown || verified != batchDevices) {
        std::fprintf(stderr, "%s", qPrintable(results->TabText()));
        Fail("the batch's devices were not all verified");
    }
    Post([results] { results->close(); });
    if (!RunUntil([&] {
            return !window.batchActions().running() && window.isControlEnabled(ids::kFindButton) &&
                   Rows(window) == batchDevices;
        })) {
        Fail("the window did not find again after the batch");
    }

    watchdog.StartPhase(8);
    window.button(ids::kCloseButton)->click();
    if (!RunUntil([&] { return !window.isVisible(); })) {
        Fail("the window did not close");
    }
    for (DeviceFamily family : protocol::kFamilyOrder) {
        if (window.engine().IsSocketOpen(family)) {
            Fail("a socket stayed open after closing");
        }
    }
    const auto settled = Clock::now() + std::chrono::milliseconds(50);
    RunUntil([&] { return Clock::now() > settled; }); // the last ping is answered
    watchdog.StartPhase(9);
    const double total = Ms(Clock::now() - start);

    std::printf("%d devices per family, %d finds per family, a batch of %d, %.1f s in all\n",
                devices, finds, batchDevices, total / 1000);
    std::printf("longest stall of the window's thread (ping answered late by); the longest single "
                "event it handled (time, what); processor time of the thread's events (most, "
                "99th percentile, how many) and the event that took the most:\n");
    double worstWork = 0;
    double worstBatchCpu = 0;
    for (std::size_t phase = 0; phase < 9; ++phase) {
        const TimedApplication::Longest& event = application.longest[phase];
        std::printf("  %-42s %7.1f ms   %6.1f ms %-30s %6.1f ms %6.2f ms %6zu  %s\n",
                    phaseNames[phase], watchdog.Longest(phase), event.wall, event.what.c_str(),
                    event.cpu, application.CpuPercentile(phase, 0.99),
                    application.cpuTimes[phase].size(), event.cpuWhat.c_str());
        if (phase >= 1 && phase < 8) {
            worstWork = std::max(worstWork, watchdog.Longest(phase));
        }
        if (phase == 6 || phase == 7) {
            worstBatchCpu = std::max(worstBatchCpu, event.cpu);
        }
    }
    std::printf("longest over start-up, finds, saves, adapter change and batch: %.1f ms (goal <= "
                "16 ms)\n",
                worstWork);
    std::printf("most processor time one event took during the batch: %.1f ms (goal <= 16 ms)\n",
                worstBatchCpu);
    if (!messageBoxes.texts().isEmpty()) {
        std::printf("messages shown: %s\n", qPrintable(messageBoxes.texts().join(" | ")));
    }
    return 0;
}
