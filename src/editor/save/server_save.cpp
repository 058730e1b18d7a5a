/*
 * Saves a server device in a fixed order: parse the record, compare the form with its filled
 * state, read the MAC text, check the socket, then build and send the command. An unchanged form
 * or a bad MAC text shows a message; an unreadable record or a closed socket ends the save
 * silently.
 */
#include "editor/save/server_save.h"

#include "discovery/discovery_engine.h"
#include "editor/save/after_write.h"
#include "editor/save/write_context.h"
#include "editor/window_controls.h"
#include "protocol/parse_helpers.h"
#include "protocol/server_protocol.h"
#include "resources/input_messages.h"
#include "resources/string_ids.h"
#include "ui/ip_address_edit.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {
void SaveServerSettings(const WriteContext& context, protocol::ByteView record,
                        const FormSnapshot& form, const FormSnapshot& filled) {
    ui::TemplateDialog& window = context.window;
    const auto r = protocol::ParseServerRecord(record);
    if (!r) {
        return;
    }
    if (form == filled) {
        context.messageBoxes.showString(&window, resources::string_ids::kNothingChanged);
        return;
    }
    const auto macDigits = protocol::MacTextToDigits(form.macText);
    if (!macDigits) {
        context.messageBoxes.show(&window, ui::InputMessage(resources::kMacFormatMessage));
        return;
    }
    if (!context.engine.IsSocketOpen(protocol::DeviceFamily::Server)) {
        return;
    }
    // r->mac() is the address the device reported, macDigits the one from the form. The three IP
    // addresses are read from the controls and passed along even when DHCP is checked and the mode
    // is 'D'.
    const auto command = protocol::BuildServerSetCommand(
        form.dhcp ? 'D' : 'S', r->mac(), window.ipAddress(ids::kIpAddress)->address(),
        window.ipAddress(ids::kGateway)->address(), window.ipAddress(ids::kSubnetMask)->address(),
        *macDigits);
    SendCommandAndHold(context, protocol::DeviceFamily::Server, command);
}

} // namespace nimbrax::editor
