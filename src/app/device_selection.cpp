/*
 * Remembers the selected row together with the six key bytes of its record, and finds the device
 * again by those bytes whenever it is needed. Select notes both and fills the form. The later
 * lookups go from the checked family to a slot and from the slot to its record, and end in an
 * empty optional wherever one of these is missing.
 */
#include "app/device_selection.h"

#include "discovery/discovery_engine.h"
#include "editor/family/family_radios.h"
#include "editor/form/form_fill.h"
#include "editor/window_controls.h"
#include "ui/template_dialog.h"

#include <QLineEdit>
#include <algorithm>

namespace nimbrax::app {

namespace ids = editor::ids;

DeviceSelection::DeviceSelection(ui::TemplateDialog& window, discovery::DiscoveryEngine& engine)
    : m_window(window)
    , m_engine(engine) {}

void DeviceSelection::Select(int row) {
    m_row = row;
    // Dropped first, so that a negative row, a missing record or no checked family leaves no
    // device noted, and later lookups find nothing.
    m_mac.reset();
    if (const auto family = editor::CheckedFamily(m_window)) {
        // A row the table does not hold (emptied by a find meanwhile) shows as no row.
        const std::span<protocol::Byte> record =
            row < 0 ? std::span<protocol::Byte>()
                    : m_engine.Table(*family).mutableRecord(static_cast<std::size_t>(row));
        const std::size_t keyOffset = protocol::Traits(*family).keyOffset;
        // A record too short to hold all six bytes leaves the MAC unset; copying from it would
        // read past its end.
        if (record.size() >= keyOffset + 6) {
            m_mac.emplace();
            std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(keyOffset), 6, m_mac->begin());
        }
        // Called with an empty record too, so the form also follows a cleared selection.
        editor::FillDetailForm(m_window, *family, record, m_formSnapshot);
    }
    m_window.edit(ids::kMacAddress)->setReadOnly(true);
}

std::optional<DeviceSelection::Slot>
DeviceSelection::SlotIn(std::optional<protocol::DeviceFamily> family) const {
    const int index = family ? IndexIn(*family) : -1;
    if (index < 0) {
        return std::nullopt;
    }
    // The origin is read at the slot just found, not at m_row, because the device may have moved.
    return Slot{*family, index, m_engine.Table(*family).origin(static_cast<std::size_t>(index))};
}

int DeviceSelection::IndexIn(protocol::DeviceFamily family) const {
    if (m_row < 0 || !m_mac) {
        return -1;
    }
    const discovery::DeviceTable& table = m_engine.Table(family);
    const std::size_t keyOffset = protocol::Traits(family).keyOffset;
    const auto holds = [&](std::size_t index) {
        // The size test comes before the comparison and keeps it inside the record.
        const protocol::ByteView record = table.record(index);
        return record.size() >= keyOffset + 6 &&
               std::equal(m_mac->begin(), m_mac->end(),
                          record.begin() + static_cast<std::ptrdiff_t>(keyOffset));
    };
    const auto noted = static_cast<std::size_t>(m_row);
    // Trying the noted slot first also settles duplicates: if slots 2 and 5 hold the same MAC and
    // row 5 was selected, the result is 5, while the search below would give 2.
    if (holds(noted)) {
        return m_row;
    }
    // The table was refilled since the selection: the device may answer in another slot.
    for (std::size_t index = 0; index < table.count(); ++index) {
        if (holds(index)) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

std::optional<protocol::ByteView> DeviceSelection::Record(const std::optional<Slot>& slot) const {
    if (!slot) {
        return std::nullopt;
    }
    // A find since the selection may have emptied the table: then there is nothing to show.
    const protocol::ByteView record =
        m_engine.Table(slot->family).record(static_cast<std::size_t>(slot->index));
    return record.empty() ? std::nullopt : std::optional(record);
}

std::optional<editor::Addressing> DeviceSelection::WiredAddressing() const {
    const auto slot = SlotIn(editor::CheckedFamily(m_window));
    const auto record = Record(slot);
    // A record exists only when the slot does, so the slot can be dereferenced here without a test
    // of its own.
    return record ? editor::WiredAddressing(slot->family, *record) : std::nullopt;
}

std::optional<editor::Addressing> DeviceSelection::WifiAddressing() const {
    const auto slot = SlotIn(editor::CheckedFamily(m_window));
    const auto record = Record(slot);
    return record ? editor::WifiAddressing(slot->family, *record) : std::nullopt;
}

} // namespace nimbrax::app
