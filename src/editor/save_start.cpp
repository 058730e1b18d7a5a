/*
 * Clears the adapter's neighbour entries and, separately, reads the form once a device row is
 * selected. Neither function calls the other, so their order is up to the caller.
 */
#include "editor/save_start.h"

#include "editor/window_controls.h"
#include "editor/write_context.h"
#include "platform/neighbour_cache.h"
#include "platform/network_interfaces.h"
#include "protocol/display_format.h"
#include "resources/string_ids.h"
#include "ui/device_list_view.h"
#include "ui/message_boxes.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {

void ForgetAdapterNeighbours(std::string_view adapterIp) {
    const auto address = protocol::ParseIpv4(adapterIp);
    if (!address) {
        return;
    }
    // The every-address adapter names no interface: nothing to clear.
    if (const auto interfaceIndex = platform::InterfaceIndexOf(*address)) {
        platform::FlushNeighbourCache(*interfaceIndex);
    }
}

std::optional<FormSnapshot> StartSave(const WriteContext& context) {
    // A negative row means no selection. The test comes before the form is read, so a nullopt
    // result means the user has already been told.
    if (context.window.deviceList(ids::kDeviceList)->selectedRow() < 0) {
        context.messageBoxes.showString(&context.window, resources::string_ids::kNothingSelected);
        return std::nullopt;
    }
    return ReadFormSnapshot(context.window);
}

} // namespace nimbrax::editor
