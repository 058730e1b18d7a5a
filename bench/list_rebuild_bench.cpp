// What rebuilding the device list costs on the real main window (offscreen): once for a full
// table, and once per reply while a table fills, as a window without coalescing would.
#include "app/main_window.h"
#include "devsim/device_defaults.h"
#include "discovery/device_table.h"
#include "editor/device_list_fill.h"
#include "window_harness.h"

#include <QApplication>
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
    for (auto _ : state) {
        editor::FillDeviceList(shown.window, kFamily, table);
        QApplication::processEvents();
    }
}

// A rebuild for every reply of a filling table: 1, 2, ... count rows.
void RebuildPerReply(benchmark::State& state) {
    ShownWindow shown;
    const auto count = static_cast<std::size_t>(state.range(0));
    discovery::DeviceTable full(kFamily);
    Fill(full, count);
    for (auto _ : state) {
        discovery::DeviceTable filling(kFamily);
        for (std::size_t i = 0; i < count; ++i) {
            filling.Store(full.record(i));
            editor::FillDeviceList(shown.window, kFamily, filling);
            QApplication::processEvents();
        }
    }
}

} // namespace

BENCHMARK(OneRebuild)->Arg(50)->Arg(511)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildPerReply)->Arg(50)->Arg(511)->Unit(benchmark::kMillisecond)->Iterations(1);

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
