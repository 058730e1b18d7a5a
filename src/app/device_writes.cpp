#include "app/device_writes.h"

#include "app/adapter_picker.h"
#include "app/step_sequencer.h"
#include "editor/family/family_radios.h"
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

editor::WriteContext DeviceWrites::Context(const std::optional<DeviceSelection::Slot>& slot) const {
    return {m_window,
            m_engine,
            m_services.messageBoxes,
            m_services.dialogRunner,
            m_hold,
            slot ? slot->origin : std::nullopt,
            m_adapters.PcNetworks()};
}

void DeviceWrites::Save() {
    m_steps.Start([this] {
        // Asked for with a row selected: the device is kept by its MAC until the pause is over,
        // whatever a reply meanwhile does to the list and its selection.
        const bool selected = m_window.deviceList(editor::ids::kDeviceList)->selectedRow() >= 0;
        // Every adapter at once names no interface: the selected device's does.
        const auto slot = m_selection.SlotIn(editor::CheckedFamily(m_window));
        const auto origin = slot ? slot->origin : std::nullopt;
        editor::ForgetAdapterNeighbours(m_adapters.isEveryAdapter() && origin
                                            ? protocol::FormatIpv4(origin->localAddress)
                                            : m_adapters.ip());
        m_steps.Then(editor::kNeighbourCacheSettle, [this, selected] {
            // A reply during the pause may have moved the device to another slot.
            const auto now = m_selection.SlotIn(editor::CheckedFamily(m_window));
            editor::SaveSettings(Context(now), now ? std::optional(now->family) : std::nullopt,
                                 selected && now ? now->index : -1, m_selection.filledForm());
        });
    });
}

void DeviceWrites::ChangePassword() {
    m_steps.Start([this] {
        const auto slot = m_selection.SlotIn(editor::CheckedFamily(m_window));
        editor::ChangeDevicePassword(Context(slot), slot ? slot->index : -1);
    });
}

} // namespace nimbrax::app
