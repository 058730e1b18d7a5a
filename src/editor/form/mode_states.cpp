/*
 * Applies an operating mode to the relay address, its label, the port and the group list. Both
 * entry points look the mode up in one table: OnModeChosen follows a click and asks the radios for
 * the family, while ShowReportedMode follows a device's byte and is given the family.
 */
#include "editor/form/mode_states.h"

#include "editor/family/family_radios.h"
#include "editor/window_controls.h"
#include "resources/dialog_templates.h"
#include "resources/string_ids.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>
#include <array>

namespace nimbrax::editor {
namespace {

using protocol::DeviceFamily;
using protocol::UbMode;
namespace strings = resources::string_ids;

// By UbMode value.
constexpr std::array<ModeLayout, 3> kModeLayouts{{
    {ids::kClientMode, strings::kClientRelayLabel, true, true},
    {ids::kStandaloneMode, strings::kStandaloneRelayLabel, true, false},
    {ids::kServerMode, strings::kServerRelayLabel, false, false},
}};

} // namespace

std::optional<ModeLayout> ModeLayoutOf(UbMode mode) {
    // The mode's value is the table index, so the rows must stay in UbMode order. A byte of 3 is
    // not below the size 3 and gives nothing.
    const auto index = static_cast<std::size_t>(mode);
    return index < kModeLayouts.size() ? std::optional(kModeLayouts[index]) : std::nullopt;
}

bool IsPortEnabled(DeviceFamily family, UbMode mode) {
    // False for a single pair, UB in server mode; UB Quin in server mode keeps its port enabled.
    return mode != UbMode::Server || family != DeviceFamily::UB;
}

void OnModeChosen(ui::TemplateDialog& window, UbMode mode) {
    // Dereferenced without a check, so the caller must pass one of the modes in the table.
    const ModeLayout layout = *ModeLayoutOf(mode);
    if (!window.button(layout.radioId)->isChecked()) {
        return;
    }
    // The mode radios are shown only for the I/O families, so some family is on.
    const DeviceFamily family = CheckedFamily(window).value_or(DeviceFamily::UB);
    window.setControlEnabled(ids::kRelayAddress, layout.relayAddressEnabled);
    window.setControlEnabled(ids::kRelayPort, IsPortEnabled(family, mode));
    window.setControlText(ids::kRelayAddressLabel, ui::ResourceText(layout.relayLabelString));
    // For UB Quin the group list and its label appear and vanish together, and the label's text is
    // set only when it is shown.
    if (IsFamilyChecked(window, DeviceFamily::UBQuin)) {
        window.setControlShown(ids::kGroup, layout.groupShown);
        window.setControlShown(ids::kSecondAddressLabel, layout.groupShown);
        if (layout.groupShown) {
            window.setControlText(
                ids::kSecondAddressLabel,
                ui::Translated(resources::kMainWindowTextContext, resources::kGroupLabelText));
        }
    } else if (mode == UbMode::Client) {
        // For the other families only the choice of client mode touches the group list, and it
        // hides it.
        window.setControlShown(ids::kGroup, false);
    }
}

void ShowReportedMode(ui::TemplateDialog& window, DeviceFamily family, protocol::Byte mode) {
    const auto layout = ModeLayoutOf(static_cast<UbMode>(mode));
    // Leaving before the first write keeps label, radios and enabled states consistent with each
    // other when the byte is unknown.
    if (!layout) {
        return;
    }
    window.setControlText(ids::kRelayAddressLabel, ui::ResourceText(layout->relayLabelString));
    for (int id : ids::kModeRadios) {
        // Every radio is written, on or off, because CheckedMode in the save takes the first one
        // it finds on.
        window.button(id)->setChecked(id == layout->radioId);
    }
    window.setControlEnabled(ids::kRelayAddress, layout->relayAddressEnabled);
    window.setControlEnabled(ids::kRelayPort, IsPortEnabled(family, static_cast<UbMode>(mode)));
    if (family == DeviceFamily::UBQuin) {
        window.setControlShown(ids::kGroup, layout->groupShown);
    }
}

} // namespace nimbrax::editor
