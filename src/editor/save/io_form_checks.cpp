/*
 * Reads the I/O form's boxes one by one and stops at the first that fails, so the user sees one
 * message at a time and the caller gets either a complete IoFormTexts or nullopt. The checks look
 * at the text shown in the box, while the name and relay address that are kept come from
 * filled.TextOf, which can hold the device's own bytes instead.
 */
#include "editor/save/io_form_checks.h"

#include "editor/window_controls.h"
#include "protocol/build_result.h"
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
// Six pairs of hex digits and five separators: 6 * 2 + 5 = 17.
constexpr std::size_t kMacTextLength = 17;

} // namespace

std::optional<IoFormTexts> CheckIoForm(ui::TemplateDialog& window, ui::MessageBoxes& messageBoxes,
                                       const ReportedTexts& filled) {
    // Returns nullopt, so one return statement both shows the message and ends the check.
    const auto refuse = [&](int stringId) {
        messageBoxes.showString(&window, stringId);
        return std::nullopt;
    };
    const auto refuseWith = [&](const QString& message) {
        messageBoxes.show(&window, message);
        return std::nullopt;
    };
    IoFormTexts texts;
    if (window.controlText(ids::kName).isEmpty()) {
        return refuse(kNameMissing);
    }
    texts.name = filled.TextOf(window, ids::kName);
    const std::string relayAddress = window.controlText(ids::kRelayAddress).toStdString();
    if (relayAddress.empty()) {
        return refuse(kRelayAddressMissing);
    }
    texts.relayAddress = filled.TextOf(window, ids::kRelayAddress);
    // Names are cut to fit; a host name cut short would name another server. What the device
    // reported goes back whole.
    if (!texts.relayAddress.isReported() &&
        protocol::CharacterCount(relayAddress) > protocol::kRelayAddressMaxChars) {
        return refuseWith(ui::InputMessage(resources::kRelayAddressTooLongMessage)
                              .arg(protocol::kRelayAddressMaxChars));
    }
    // Applies to a reported address as well: only the length limit above is waived for it.
    if (!protocol::IsValidRelayAddressInput(relayAddress)) {
        return refuseWith(ui::InputMessage(resources::kInvalidRelayAddressMessage));
    }
    const std::string port = window.controlText(ids::kRelayPort).toStdString();
    if (port.empty()) {
        return refuse(kPortMissing);
    }
    // The result is tested for presence, not for its value, and the number is read out only after
    // that test.
    const auto relayPort = protocol::ReadPortInput(port);
    if (!relayPort) {
        return refuse(kPortInvalid);
    }
    texts.relayPort = *relayPort;
    texts.macText = window.controlText(ids::kMacAddress).toStdString();
    if (texts.macText.empty()) {
        return refuse(kMacMissing);
    }
    // Only the length is compared here; the text goes on to the caller as typed.
    if (protocol::CharacterCount(texts.macText) != kMacTextLength) {
        return refuse(kMacNotSeventeen);
    }
    return texts;
}

} // namespace nimbrax::editor
