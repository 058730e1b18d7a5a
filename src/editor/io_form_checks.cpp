/*
 * Checks the I/O form's typed texts before they are used, in the order name, relay address, port,
 * MAC. The first failure shows one message and ends the check with an empty result, so the user
 * sees one problem at a time. On success the collected texts and the parsed port are returned.
 */
#include "editor/io_form_checks.h"

#include "editor/control_ids.h"
#include "protocol/input_rules.h"
#include "protocol/text_conversion.h"
#include "resources/input_messages.h"
#include "resources/string_ids.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {
namespace {

using namespace resources::string_ids;
// Twelve hex digits and five separators, as in "00:1A:2B:3C:4D:5E".
constexpr std::size_t kMacTextLength = 17;

} // namespace

std::optional<IoFormTexts> CheckIoForm(ui::TemplateDialog& window, ui::MessageBoxes& messageBoxes) {
    // Returns the empty result itself, so one return statement both shows the message and ends the
    // check.
    const auto refuse = [&](int stringId) {
        messageBoxes.showString(&window, stringId);
        return std::nullopt;
    };
    IoFormTexts texts;
    texts.name = window.controlText(ids::kName).toStdString();
    if (texts.name.empty()) {
        return refuse(kNameMissing);
    }
    texts.relayAddress = window.controlText(ids::kRelayAddress).toStdString();
    if (texts.relayAddress.empty()) {
        return refuse(kRelayAddressMissing);
    }
    if (!protocol::IsValidRelayAddressInput(texts.relayAddress)) {
        messageBoxes.show(&window, ui::FromUtf8(resources::kInvalidRelayAddressMessage));
        return std::nullopt;
    }
    const std::string port = window.controlText(ids::kRelayPort).toStdString();
    if (port.empty()) {
        return refuse(kPortMissing);
    }
    // Emptiness was ruled out above, so a failure here means the text is no valid port and gets
    // its own message.
    const auto relayPort = protocol::ReadPortInput(port);
    if (!relayPort) {
        return refuse(kPortInvalid);
    }
    texts.relayPort = *relayPort;
    texts.macText = window.controlText(ids::kMacAddress).toStdString();
    if (texts.macText.empty()) {
        return refuse(kMacMissing);
    }
    // Only the length is judged here, not whether the characters are digits and separators.
    if (protocol::CharacterCount(texts.macText) != kMacTextLength) {
        return refuse(kMacNotSeventeen);
    }
    return texts;
}

} // namespace nimbrax::editor
