#pragma once

#include "discovery/device_table.h"
#include "editor/form/filled_form.h"
#include "editor/form/record_addressing.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <optional>

namespace nimbrax::discovery {
class DiscoveryEngine;
}
namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::app {

// The device the list shows as selected, kept by its MAC: the form shows it, and saves and
// password changes act on it whatever the sort, the filter or a refilled table did to the rows.
class DeviceSelection {
public:
    DeviceSelection(ui::TemplateDialog& window, discovery::DiscoveryEngine& engine);

    // The list's selection moved to `row` (-1 for none): the form shows that device.
    void Select(int row);
    // The selected device in the table of `family` (the one whose radio is on, which a step
    // works out once and passes on): the slot holding the MAC noted at the selection, and where
    // its reply came in; nothing when no slot holds it now. Saves act on it, never on a row
    // number alone.
    struct Slot {
        protocol::DeviceFamily family;
        int index;
        std::optional<discovery::ReplyOrigin> origin;
    };
    std::optional<Slot> SlotIn(std::optional<protocol::DeviceFamily> family) const;
    std::optional<editor::Addressing> WiredAddressing() const;
    std::optional<editor::Addressing> WifiAddressing() const;
    // What the form was filled with: whether a server save changes anything, which I/O texts
    // go back as the device reported them.
    const editor::FilledForm& filledForm() const { return m_formSnapshot; }
    int row() const { return m_row; }

private:
    int IndexIn(protocol::DeviceFamily family) const;
    std::optional<protocol::ByteView> Record(const std::optional<Slot>& slot) const;

    ui::TemplateDialog& m_window;
    discovery::DiscoveryEngine& m_engine;
    int m_row = -1;
    std::optional<protocol::MacAddress> m_mac; // of the device at m_row
    editor::FilledForm m_formSnapshot;
};

} // namespace nimbrax::app
