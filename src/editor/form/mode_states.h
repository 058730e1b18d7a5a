#pragma once

#include "protocol/device_family.h"
#include "protocol/ub_protocol.h"

#include <optional>

namespace nimbrax::ui {
class TemplateDialog;
}

// How an I/O device's operating mode shapes the form: the label and enabled state of the
// relay address, the port, and for UB Quin the group.
namespace nimbrax::editor {

struct ModeLayout {
    int radioId;
    int relayLabelString; // string table text of the relay address label
    bool relayAddressEnabled;
    bool groupShown; // UB Quin only
};

// Nothing for a mode byte a device reported beyond the three known ones.
std::optional<ModeLayout> ModeLayoutOf(protocol::UbMode mode);
// Only the UB family disables the port in server mode.
bool IsPortEnabled(protocol::DeviceFamily family, protocol::UbMode mode);

// A mode radio (one of the three known modes) was clicked; does nothing unless that mode's
// radio is on.
void OnModeChosen(ui::TemplateDialog& window, protocol::UbMode mode);

// A device's reported mode byte, as the form fills show it: the label, the one radio on, the
// relay address and port enabled or not, and for UB Quin the group shown or hidden. A byte
// beyond the known modes leaves all of these as they were.
void ShowReportedMode(ui::TemplateDialog& window, protocol::DeviceFamily family,
                      protocol::Byte mode);

} // namespace nimbrax::editor
