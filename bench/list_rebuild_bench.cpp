// What filling the device list costs on the real main window (offscreen): a whole rebuild of a
// full table, a fill per reply while a table fills (each adds the new row), and one fill that
// adds a burst of rows to a listed table. A fill lists at most editor::kRowsPerFill rows, so
// the window runs one per event-loop turn until all are listed: "longest_turn" is the most one
// turn took.
#include "app/main_window.h"
#include "devsim/device_defaults.h"
#include "discovery/device_table.h"
#include "editor/list/device_list_fill.h"
#include "editor/window_controls.h"
#include "ui/device_list_view.h"
#include "window_harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace nimbrax;
using protocol::DeviceFamily;

namespace {

constexpr DeviceFamily kFamily = DeviceFamily::UBQuin; // the widest list: 13 columns

void Fill(discovery::DeviceTable& table, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        table.Store(devsim::MakeDefaultDevice(kFamily, i).reply);
    }
}

// Fills until every record is listed, a turn of the event loop after each fill, as the window
// does; the longest turn in milliseconds.
double ListAll(app::CNimbraxDetectorNewDlg& window, const discovery::DeviceTable& table) {
    double longest = 0;
    bool complete = false;
    while (!complete) {
        QElapsedTimer turn;
        turn.start();
        complete = editor::FillDeviceList(window, kFamily, table);
        QApplication::processEvents();
        longest = std::max(longest, static_cast<double>(turn.nsecsElapsed()) / 1e6);
    }
    return longest;
}

struct ShownWindow {
    ShownWindow() {
        window.SelectFamily(kFamily);
        window.show();
        QApplication::processEvents();
    }
    app::testing::WindowHarness harness;
    app::CNimbraxDetectorNewDlg window{harness.services()};
};

// One rebuild of the whole list, laid out and painted.
void OneRebuild(benchmark::State& state) {
    ShownWindow shown;
    discovery::DeviceTable table(kFamily);
    Fill(table, static_cast<std::size_t>(state.range(0)));
    ui::DeviceListView* list = shown.window.deviceList(editor::ids::kDeviceList);
    double longest = 0;
    for (auto _ : state) {
        list->clearRows(); // rows of no table: the fill makes them all anew
        longest = std::max(longest, ListAll(shown.window, table));
    }
    state.counters["longest_turn_ms"] = longest;
}

// A fill for every reply of a filling table: 1, 2, ... count rows.
void FillPerReply(benchmark::State& state) {
    ShownWindow shown;
    const auto count = static_cast<std::size_t>(state.range(0));
    discovery::DeviceTable full(kFamily);
    Fill(full, count);
    for (auto _ : state) {
        discovery::DeviceTable filling(kFamily);
        for (std::size_t i = 0; i < count; ++i) {
            filling.Store(full.record(i));
            ListAll(shown.window, filling);
        }
    }
}

// Listing a burst of range(0) replies after the first one.
void FillOfABurst(benchmark::State& state) {
    ShownWindow shown;
    const auto count = static_cast<std::size_t>(state.range(0));
    discovery::DeviceTable full(kFamily);
    Fill(full, count + 1);
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        discovery::DeviceTable filling(kFamily);
        filling.Store(full.record(0));
        ListAll(shown.window, filling);
        for (std::size_t i = 1; i <= count; ++i) {
            filling.Store(full.record(i));
        }
        state.ResumeTiming();
        longest = std::max(longest, ListAll(shown.window, filling));
    }
    state.counters["longest_turn_ms"] = longest;
}

} // namespace

BENCHMARK(OneRebuild)->Arg(511)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillPerReply)->Arg(511)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FillOfABurst)->Arg(511)->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
