#pragma once

#include "app/device_selection.h"
#include "app/window_services.h"
#include "editor/save/write_context.h"

#include <chrono>
#include <functional>

namespace nimbrax::app {

class AdapterPicker;
class StepSequencer;

// The two writes to the selected device, the save button's and the password change's. Each is
// a sequence of the window's steps: a find asked for while their prompt is open (the refind
// timer, an acknowledgement) waits until they are over, instead of resetting the form.
class DeviceWrites {
public:
    // `hold` holds the window after a command went out, until it has looked again.
    DeviceWrites(ui::TemplateDialog& window, discovery::DiscoveryEngine& engine,
                 const WindowServices& services, StepSequencer& steps,
                 const DeviceSelection& selection, const AdapterPicker& adapters,
                 std::function<void(std::chrono::milliseconds delay)> hold);

    // The selected device takes the form's settings.
    void Save();
    // The selected I/O device takes a new password.
    void ChangePassword();

private:
    // Where the device's reply came in goes with the write.
    editor::WriteContext Context(const std::optional<DeviceSelection::Slot>& slot) const;

    ui::TemplateDialog& m_window;
    discovery::DiscoveryEngine& m_engine;
    WindowServices m_services;
    StepSequencer& m_steps;
    const DeviceSelection& m_selection;
    const AdapterPicker& m_adapters;
    std::function<void(std::chrono::milliseconds)> m_hold;
};

} // namespace nimbrax::app
