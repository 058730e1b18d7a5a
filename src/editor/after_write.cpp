/*
 * Broadcasts a device command to a family, then disables the save button and the device list and
 * arms the refind timer. A command whose text could not be encoded holds the offending field
 * instead of bytes; it is refused with a message, and nothing is sent or disabled.
 */
#include "editor/after_write.h"

#include "discovery/discovery_engine.h"
#include "editor/control_ids.h"
#include "editor/unencodable_text.h"
#include "editor/write_context.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {

void HoldAfterWrite(const WriteContext& context) {
    context.window.setControlEnabled(ids::kSaveButton, false);
    context.window.setControlEnabled(ids::kDeviceList, false);
    context.armRefindTimer(kDeviceSettleTime);
}

void SendAndHold(const WriteContext& context, protocol::DeviceFamily family,
                 const DeviceCommand& command) {
    if (const auto* refused = std::get_if<protocol::TextField>(&command)) {
        RefuseUnencodableText(context.messageBoxes, &context.window, *refused);
        return;
    }
    context.engine.BroadcastToFamily(family, std::get<std::vector<protocol::Byte>>(command));
    HoldAfterWrite(context);
}

} // namespace nimbrax::editor
