#pragma once

#include "protocol/device_family.h"
#include "protocol/ub_protocol.h"

namespace nimbrax::ui {
class TemplateDialog;
}

// How an I/O device's operating mode shapes the form: the label and enabled state of the
// relay address, the port, and for UB Quin the group.
namespace nimbrax::editor {

// The caption the second-address label takes while it labels the UB Quin group.
inline constexpr const char* kGroupLabelText = "Group";

struct ModeLayout {
    protocol::UbMode mode;
    int radioId;
    int relayLabelString; // string table text of the relay address label
    bool relayAddressEnabled;
    bool groupShown; // UB Quin only
};

const ModeLayout& ModeLayoutOf(protocol::UbMode mode);
// Only the UB family disables the port in server mode.
bool IsPortEnabled(protocol::DeviceFamily family, protocol::UbMode mode);

// A mode radio was clicked; does nothing unless that mode's radio is on.
void OnModeChosen(ui::TemplateDialog& window, protocol::UbMode mode);

} // namespace nimbrax::editor
