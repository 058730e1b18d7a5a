// Opens the main window on a real X server (Xvfb in the tests) and saves what the screen shows
// of it, for people to look at: as it starts, or (quin) the UB Quin form holding a Hangul
// name. Fails when no installed font can draw Hangul.
#include "app/application_icon.h"
#include "app/main_window.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "window_harness.h"
#include "window_shot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <string_view>

using namespace nimbrax;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string_view view = argc == 3 ? argv[2] : "start";
    const bool quin = view == "quin";
    if (argc < 2 || argc > 3 || (view != "start" && !quin)) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [start|quin]\n", argv[0]);
        return 2;
    }
    if (!app::testing::HangulFontInstalled()) {
        return 1;
    }
    QApplication::setWindowIcon(app::ApplicationIcon());

    app::testing::WindowHarness harness;
    auto window = harness.OpenWindow();
    window->activateWindow();
    QTest::qWait(500); // let the first find run and the X server draw; no timing is asserted
    if (quin) {
        window->button(editor::ControlsOf(protocol::DeviceFamily::UBQuin).radioId)->click();
        window->setControlText(editor::ids::kName, QStringLiteral("공장 3층 입출력"));
        window->setControlText(editor::ids::kRelayAddress, QStringLiteral("relay.example"));
        QTest::qWait(200);
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const auto size = app::testing::SaveWindowShot(*window, path);
    if (!size) {
        return 1;
    }
    std::printf("main window screenshot: %s (%dx%d)\n", qPrintable(path), size->width(),
                size->height());
    return 0;
}
