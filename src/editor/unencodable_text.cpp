/*
 * Tells the user which field holds text that cannot be encoded, by putting the field's label into
 * a message and showing it with the given parent.
 */
#include "editor/unencodable_text.h"

#include "resources/input_messages.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"

namespace nimbrax::editor {
namespace {

std::string_view FieldLabel(protocol::TextField field) {
    using enum protocol::TextField;
    switch (field) {
    case Name:
        return "Name";
    case RelayAddress:
        return "중계서버(감시대상) 주소";
    case Password:
        return "새 비밀번호";
    case ApSsid:
        return "AP SSID";
    case ApPassword:
        return "AP Password";
    case StaSsid:
        return "STA SSID";
    case StaPassword:
        return "STA Password";
    }
    // Reached only by a value that none of the cases names; the message then gets an empty label.
    return {};
}

} // namespace

void RefuseUnencodableText(ui::MessageBoxes& messageBoxes, QWidget* parent,
                           protocol::TextField field) {
    messageBoxes.show(parent, ui::FromUtf8(resources::UnencodableTextMessage(FieldLabel(field))));
}

} // namespace nimbrax::editor
