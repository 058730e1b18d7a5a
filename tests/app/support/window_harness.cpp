/*
 * Opens the main window on a test's services and brings it to a known state. OpenWindow builds and
 * shows it, FirstFindRan lets its own first find go by, and OpenListing goes further, filling the
 * device table and the list directly from given replies. Password answers are queued on the dialog
 * runner, so they must be queued before the click that opens the prompt.
 */
#include "window_harness.h"

#include "discovery/engine_lines.h"
#include "editor/family/family_controls.h"
#include "editor/list/device_list_fill.h"
#include "editor/window_controls.h"
#include "password/pass_dlg.h"
#include "protocol/display_format.h"
#include "resources/control_ids.h"
#include "ui/ip_address_edit.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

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
    // Reads `query` at this moment, so a test that wants another query must set it before it opens
    // the window.
    return {messageBoxes, dialogRunner, clock, *query, profile};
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

bool WindowHarness::FirstFindRan() const {
    // Exactly one find satisfies this: once a second has been sent, the wait runs its 30 s and
    // gives false. Call it before asking for another find.
    return QTest::qWaitFor(
        [&] { return debug.count(std::string(discovery::engine_lines::kSendFind)) == 1; }, 30000);
}

void WindowHarness::AnswerPasswordPrompt(const QStringList& typed, int* messagesBefore) {
    dialogRunner.enqueue([this, typed, messagesBefore](QDialog& dialog) {
        // The cast to a reference throws if the dialog that opens is not the password prompt.
        auto& prompt = dynamic_cast<password::CPassDlg&>(dialog);
        if (messagesBefore != nullptr) {
            *messagesBefore = static_cast<int>(messageBoxes.texts().size());
        }
        for (const QString& text : typed) {
            // An accepted password closes the prompt, and the texts left over are then skipped.
            if (prompt.isVisible()) {
                prompt.edit(resources::password_prompt_ids::kPasswordBox)->setText(text);
                prompt.button(resources::password_prompt_ids::kOkButton)->click();
            }
        }
        if (prompt.isVisible()) {
            prompt.reject();
        }
    });
}

std::unique_ptr<CNimbraxDetectorNewDlg>
OpenListing(WindowHarness& harness, protocol::DeviceFamily family,
            const std::vector<std::vector<protocol::Byte>>& replies) {
    auto window = harness.OpenWindow();
    // The first find resets the form; after it nothing reaches the receiver it started.
    if (!harness.FirstFindRan()) {
        return nullptr;
    }
    window->engine().StopReceiver(protocol::DeviceFamily::Server, std::chrono::milliseconds(0));
    window->button(editor::ControlsOf(family).radioId)->click();
    discovery::DeviceTable& table = window->engine().Table(family);
    for (const auto& reply : replies) {
        if (table.Store(reply) != discovery::StoreOutcome::Stored) {
            return nullptr;
        }
    }
    editor::FillDeviceList(*window, family, table);
    // Forgets the waits of the opening, so waits() starts with what the test itself causes.
    harness.clock.Clear();
    return window;
}

QString AddressText(const ui::TemplateDialog& window, int id) {
    return QString::fromStdString(protocol::FormatIpv4(window.ipAddress(id)->address()));
}

// Disabled controls alone do not prove a hold: they are disabled during the acknowledgement path
// too, when the timer is already stopped.
bool IsHeldForRefind(const CNimbraxDetectorNewDlg& window) {
    const QTimer* refind = window.findChild<QTimer*>(QStringLiteral("RefindTimer"));
    return !window.isControlEnabled(editor::ids::kSaveButton) &&
           !window.isControlEnabled(editor::ids::kDeviceList) && refind->isActive() &&
           refind->interval() == 5000;
}

} // namespace nimbrax::app::testing
