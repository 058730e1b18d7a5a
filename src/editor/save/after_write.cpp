/*
 * Sends a built command to one device and then holds the window until the refind. SendAndHold
 * sorts out a refused text first, SendCommandAndHold sends, and HoldForRefind disables the
 * controls and arms the timer. The hold follows a successful send only, and enabling the controls
 * again is left to others.
 */
#include "editor/save/after_write.h"

#include "discovery/discovery_engine.h"
#include "editor/save/unencodable_text.h"
#include "editor/save/write_context.h"
#include "editor/window_controls.h"
#include "resources/input_messages.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {

void SendCommandAndHold(const WriteContext& context, protocol::DeviceFamily family,
                        protocol::ByteView command) {
    // The command carries the device's settings and passwords: it leaves on the interface the
    // device answered on, never on every interface of the PC.
    if (!context.deviceOrigin ||
        !context.engine.SendToDevice(family, *context.deviceOrigin, command)) {
        // Returns before the hold, so a failed send leaves the save button and the list as they
        // were.
        context.messageBoxes.show(&context.window, ui::InputMessage(resources::kSendFailedMessage));
        return;
    }
    HoldForRefind(context);
}

void HoldForRefind(const WriteContext& context) {
    context.window.setControlEnabled(ids::kSaveButton, false);
    context.window.setControlEnabled(ids::kDeviceList, false);
    context.armRefindTimer(protocol::kDeviceSettleTime);
}

void SendAndHold(const WriteContext& context, protocol::DeviceFamily family,
                 const DeviceCommand& command) {
    // Once the refused text is dealt with, the variant holds the bytes, which the std::get below
    // relies on.
    if (const auto* refused = std::get_if<protocol::TextField>(&command)) {
        RefuseUnencodableText(context.messageBoxes, &context.window, *refused);
        return;
    }
    SendCommandAndHold(context, family, std::get<std::vector<protocol::Byte>>(command));
}

} // namespace nimbrax::editor
