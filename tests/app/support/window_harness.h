#pragma once

#include "app/main_window.h"
#include "app/window_services.h"
#include "fixed_adapter_query.h"
#include "manual_step_clock.h"
#include "memory_profile.h"
#include "recording_message_boxes.h"
#include "scripted_dialog_runner.h"
#include "support/debug_capture.h"

#include <memory>

namespace nimbrax::app::testing {

// Every service of the main window as a test's stand-in: messages recorded, dialogs scripted,
// prescribed waits recorded and instant, adapters and profile in memory, debug lines captured.
struct WindowHarness {
    WindowHarness();

    WindowServices services();
    // Constructed and initialised (discovery started on the remembered adapter), and shown.
    std::unique_ptr<CNimbraxDetectorNewDlg> OpenWindow();
    // Waits for the first find, which the window runs by itself shortly after it opens.
    bool FirstFindRan() const;
    // Answers the next password prompt: each text typed in turn and OK clicked; still open
    // after the last, it is cancelled. Notes how many messages had been shown when it opened.
    void AnswerPasswordPrompt(const QStringList& typed, int* messagesBefore = nullptr);

    ui::testing::RecordingMessageBoxes messageBoxes;
    ui::testing::ScriptedDialogRunner dialogRunner;
    ManualStepClock clock;
    FixedAdapterQuery adapterQuery;
    // The query the window uses: the fixed one unless a test points it at the system's.
    const adapters::AdapterQuery* query = &adapterQuery;
    MemoryProfile profile;
    nimbrax::testing::DebugCapture debug;
};

// The window showing the family, its first find over, listing the replies as a receiver
// stores them; nothing when a reply cannot be stored.
std::unique_ptr<CNimbraxDetectorNewDlg>
OpenListing(WindowHarness& harness, protocol::DeviceFamily family,
            const std::vector<std::vector<protocol::Byte>>& replies);

// An IP-address control's four numbers, dotted.
QString AddressText(const ui::TemplateDialog& window, int id);

// Saving and the list wait for the 5 s refind: a command went out.
bool IsHeldForRefind(const CNimbraxDetectorNewDlg& window);

// Addresses of no interface of the test machine (documentation ranges), so the window binds
// nothing and sends nothing: socket behaviour is tested in network namespaces.
std::vector<adapters::AdapterEntry> DocumentationAdapters();

} // namespace nimbrax::app::testing
