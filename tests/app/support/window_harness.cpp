#include "window_harness.h"

#include <QTest>

namespace nimbrax::app::testing {

std::vector<adapters::AdapterEntry> DocumentationAdapters() {
    return {
        {"192.0.2.10", "eth0", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"198.51.100.5", "wlan0", {0x02, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {"203.0.113.7", "usb0", {}},
    };
}

WindowHarness::WindowHarness() {
    adapterQuery.m_adapters = DocumentationAdapters();
}

WindowServices WindowHarness::services() {
    return {messageBoxes, dialogRunner, pause, *query, profile};
}

std::unique_ptr<CNimbraxDetectorNewDlg> WindowHarness::OpenWindow() {
    auto window = std::make_unique<CNimbraxDetectorNewDlg>(services());
    window->OnInitDialog();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        qWarning("the main window was not exposed");
    }
    return window;
}

} // namespace nimbrax::app::testing
