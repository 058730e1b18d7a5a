#pragma once

#include "discovery/device_table.h"
#include "editor/form/filled_form.h"
#include "editor/form/record_addressing.h"
#include "protocol/bytes.h"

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
    // The table slot of the selected device: the slot holding the MAC noted at the selection,
    // -1 when none does now. Saves act on it, never on a row number alone.
    int Index() const;
    std::optional<protocol::ByteView> Record() const;
    std::optional<discovery::ReplyOrigin> Origin() const;
    std::optional<editor::Addressing> WiredAddressing() const;
    std::optional<editor::Addressing> WifiAddressing() const;
    // What the form was filled with: whether a server save changes anything, which I/O texts
    // go back as the device reported them.
    const editor::FilledForm& filledForm() const { return m_formSnapshot; }
    int row() const { return m_row; }

private:
    ui::TemplateDialog& m_window;
    discovery::DiscoveryEngine& m_engine;
    int m_row = -1;
    std::optional<protocol::MacAddress> m_mac; // of the device at m_row
    editor::FilledForm m_formSnapshot;
};

} // namespace nimbrax::app
