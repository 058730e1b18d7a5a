// A picture of the main window for people to look at (docs/screenshots/): as the screen shows it
// at any scale (run it with QT_SCALE_FACTOR=2 for 200 %), in the style's light palette or a dark
// one, listing UB devices whose rows carry both marks: address clashes (with the PC and between
// two devices) and an address outside the adapter's network; or grown to 1400x1000, listing
// those and more of the simulator's devices. On a real X server (Xvfb).
#include "app/application_icon.h"
#include "app/main_window.h"
#include "dark_palette.h"
#include "devsim/device_defaults.h"
#include "editor/window_controls.h"
#include "protocol/field_values.h"
#include "ui/device_list_view.h"
#include "window_harness.h"
#include "window_shot.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <string_view>

using namespace nimbrax;
using protocol::DeviceFamily;

namespace {

struct Listed {
    const char* ip;
    const char* name;
};

// The adapter 192.0.2.10/24 (the window's), then what each device reports.
constexpr Listed kDevices[] = {
    {"192.0.2.21", "현관 센서"},     {"192.0.2.22", "창고 입출력"}, {"192.0.2.22", "창고 입출력 2"},
    {"192.0.2.10", "시험대 1"},      {"10.102.0.14", "공장 3층"},   {"192.0.2.25", "사무실"},
    {"192.0.2.26", "주차장 차단기"},
};

// Devices as the simulator makes them by default, after the marked ones.
constexpr std::size_t kGrownDevices = 40;
const QSize kGrownSize(1400, 1000);

std::vector<std::vector<protocol::Byte>> Replies(std::size_t devices) {
    std::vector<std::vector<protocol::Byte>> replies;
    for (std::size_t i = 0; i < std::size(kDevices); ++i) {
        std::vector<protocol::Byte> reply = devsim::MakeDefaultDevice(DeviceFamily::UB, i).reply;
        for (const auto& [key, value] :
             {std::pair{"ip", kDevices[i].ip}, {"name", kDevices[i].name}}) {
            const auto* field =
                protocol::FindField(DeviceFamily::UB, protocol::Message::FindReply, key);
            if (field == nullptr || !protocol::WriteField(reply, *field, std::string(value))) {
                return {};
            }
        }
        replies.push_back(std::move(reply));
    }
    for (std::size_t i = std::size(kDevices); i < devices; ++i) {
        replies.push_back(devsim::MakeDefaultDevice(DeviceFamily::UB, i).reply);
    }
    return replies;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string_view look = argc == 3 ? argv[2] : "light";
    if (argc < 2 || argc > 3 || (look != "light" && look != "dark" && look != "grown")) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [light|dark|grown]\n", argv[0]);
        return 2;
    }
    if (!app::testing::HangulFontInstalled()) {
        return 1;
    }
    QApplication::setWindowIcon(app::ApplicationIcon());
    if (look == "dark") {
        QApplication::setPalette(ui::testing::DarkPalette());
    }

    app::testing::WindowHarness harness;
    harness.adapterQuery.m_adapters = {
        {"192.0.2.10", "eth0", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "255.255.255.0"}};
    harness.profile.m_value = "192.0.2.10";
    const bool grown = look == "grown";
    const auto replies = Replies(grown ? kGrownDevices : std::size(kDevices));
    auto window = replies.empty() ? nullptr : OpenListing(harness, DeviceFamily::UB, replies);
    if (window == nullptr) {
        std::fputs("the window did not list the devices\n", stderr);
        return 1;
    }
    if (grown) {
        // Near the screen's corner: centred as it opened, it would reach past the screen's bottom.
        window->setGeometry(
            QRect(window->screen()->availableGeometry().topLeft() + QPoint(20, 20), kGrownSize));
        if (!QTest::qWaitFor([&] { return window->size() == kGrownSize; })) {
            std::fputs("the window did not grow\n", stderr);
            return 1;
        }
    }
    window->deviceList(editor::ids::kDeviceList)->selectRow(5);
    window->activateWindow();
    QTest::qWait(400); // let the X server draw; no timing is asserted
    const QString path = QString::fromLocal8Bit(argv[1]);
    const auto size = app::testing::SaveWindowShot(*window, path);
    if (!size) {
        return 1;
    }
    std::printf("%s: %dx%d pixels, %s palette, scale %g\n", qPrintable(path), size->width(),
                size->height(), look.data(), window->devicePixelRatio());
    return 0;
}
