#include "app/device_writes.h"

#include "app/adapter_picker.h"
#include "app/device_selection.h"
#include "app/step_sequencer.h"
#include "editor/password/password_change.h"
#include "editor/save/save_command.h"
#include "editor/save/save_start.h"
#include "editor/window_controls.h"
#include "protocol/display_format.h"
#include "ui/device_list_view.h"
#include "ui/template_dialog.h"

namespace nimbrax::app {

DeviceWrites::DeviceWrites(ui::TemplateDialog& window, discovery::DiscoveryEngine& engine,
                           const WindowServices& services, StepSequencer& steps,
                           const DeviceSelection& selection, const AdapterPicker& adapters,
                           std::function<void(std::chrono::milliseconds delay)> hold)
    : m_window(window)
    , m_engine(engine)
    , m_services(services)
    , m_steps(steps)
    , m_selection(selection)
    , m_adapters(adapters)
    , m_hold(std::move(hold)) {}

editor::WriteContext DeviceWrites::Context() const {
    return {m_window,
            m_engine,
            m_services.messageBoxes,
            m_services.dialogRunner,
            m_hold,
            m_selection.Origin()};
}

void DeviceWrites::Save() {
    m_steps.Start([this] {
        // Asked for with a row selected: the device is kept by its MAC until the pause is over,
        // whatever a reply meanwhile does to the list and its selection.
        const bool selected = m_window.deviceList(editor::ids::kDeviceList)->selectedRow() >= 0;
        // Every adapter at once names no interface: the selected device's does.
        const auto origin = m_selection.Origin();
        editor::ForgetAdapterNeighbours(m_adapters.isEveryAdapter() && origin
                                            ? protocol::FormatIpv4(origin->localAddress)
                                            : m_adapters.ip());
        m_steps.Then(editor::kNeighbourCacheSettle, [this, selected] {
            editor::SaveSettings(Context(), selected ? m_selection.Index() : -1,
                                 m_selection.filledForm());
        });
    });
}

void DeviceWrites::ChangePassword() {
    m_steps.Start([this] { editor::ChangeDevicePassword(Context(), m_selection.Index()); });
}

} // namespace nimbrax::app
