/*
 * Holds two steps of a save that send nothing to the device: clearing the neighbour entries of the
 * chosen adapter, and stopping when the selected table slot is in conflict. The first does nothing
 * when the text is not an IPv4 address.
 */
#include "editor/save/save_start.h"

#include "discovery/discovery_engine.h"
#include "editor/save/write_context.h"
#include "editor/window_controls.h"
#include "platform/neighbour_cache.h"
#include "platform/network_interfaces.h"
#include "protocol/display_format.h"
#include "resources/input_messages.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"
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

bool RefuseSeveralHosts(const WriteContext& context, protocol::DeviceFamily family,
                        int selectedIndex) {
    const discovery::DeviceTable& table = context.engine.Table(family);
    const auto index = static_cast<std::size_t>(selectedIndex);
    // The index test must stay first: -1 cast to size_t becomes a huge number, and the short
    // circuit keeps it from reaching the table. No selection therefore returns false and shows
    // nothing.
    if (selectedIndex < 0 || !table.conflicted(index)) {
        return false;
    }
    // The MAC shown in the message is the six bytes at the family's key offset in the stored
    // record.
    const protocol::MacAddress mac =
        protocol::ReadArray<6>(table.record(index), {protocol::Traits(family).keyOffset, 6});
    context.messageBoxes.show(&context.window,
                              ui::InputMessage(resources::kSeveralHostsMessage)
                                  .arg(QString::fromStdString(protocol::FormatMacUpper(mac))));
    return true;
}

} // namespace nimbrax::editor
