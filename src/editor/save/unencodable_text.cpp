/*
 * Builds the refusal message for a text that cannot be encoded, by mapping the field to its label
 * and placing that label in the message.
 */
#include "editor/save/unencodable_text.h"

#include "resources/input_messages.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"

namespace nimbrax::editor {
namespace {

// QT_TRANSLATE_NOOP only marks the label for translation and returns it unchanged; the caller
// looks up the translation.
const char* FieldLabel(protocol::TextField field) {
    using enum protocol::TextField;
    switch (field) {
    case Name:
        return QT_TRANSLATE_NOOP("InputMessages", "Name");
    case RelayAddress:
        return QT_TRANSLATE_NOOP("InputMessages", "중계서버(감시대상) 주소");
    case Password:
        return QT_TRANSLATE_NOOP("InputMessages", "새 비밀번호");
    case ApSsid:
        return QT_TRANSLATE_NOOP("InputMessages", "AP SSID");
    case ApPassword:
        return QT_TRANSLATE_NOOP("InputMessages", "AP Password");
    case StaSsid:
        return QT_TRANSLATE_NOOP("InputMessages", "STA SSID");
    case StaPassword:
        return QT_TRANSLATE_NOOP("InputMessages", "STA Password");
    }
    // Reached only by a value outside the cases above; without a default, a compiler can warn when
    // a new field lacks its label.
    return "";
}

} // namespace

void RefuseUnencodableText(ui::MessageBoxes& messageBoxes, QWidget* parent,
                           protocol::TextField field) {
    // The label goes through InputMessage before it is inserted, so ApSsid puts the translation of
    // "AP SSID" into the message.
    messageBoxes.show(parent, ui::InputMessage(resources::kUnencodableTextMessage)
                                  .arg(ui::InputMessage(FieldLabel(field))));
}

} // namespace nimbrax::editor
