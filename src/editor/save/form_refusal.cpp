#include "editor/save/form_refusal.h"

#include "protocol/message_fields.h"
#include "protocol/setting_values.h"
#include "protocol/text_conversion.h"
#include "resources/input_messages.h"
#include "resources/string_ids.h"
#include "ui/resource_text.h"

namespace nimbrax::editor {
namespace {

using namespace resources::string_ids;

// The form's MAC box shows a MAC as "00:1A:2B:3C:4D:5E".
constexpr std::size_t kMacTextLength = 17;

bool Takes(protocol::DeviceFamily family, std::string_view key, const std::string& text) {
    const protocol::FieldRow* row = protocol::FindRow(family, key);
    return std::holds_alternative<protocol::SettingValue>(protocol::ParseValue(*row, text));
}

std::optional<QString> IoRefusal(protocol::DeviceFamily family, const FormTexts& texts) {
    if (!Takes(family, "name", texts.name)) {
        return ui::ResourceText(kNameMissing);
    }
    const protocol::FieldRow& relay = *protocol::FindRow(family, "relayAddress");
    if (texts.relayAddress.empty()) {
        return ui::ResourceText(kRelayAddressMissing);
    }
    // Names are cut to fit; a host name cut short would name another server. What the device
    // reported goes back whole.
    if (texts.relayAddressEdited && protocol::OverLimit(relay, texts.relayAddress)) {
        return ui::InputMessage(resources::kRelayAddressTooLongMessage)
            .arg(static_cast<qulonglong>(relay.maxChars));
    }
    if (!Takes(family, relay.key, texts.relayAddress)) {
        return ui::InputMessage(resources::kInvalidRelayAddressMessage);
    }
    if (texts.relayPort.empty()) {
        return ui::ResourceText(kPortMissing);
    }
    if (!Takes(family, "relayPort", texts.relayPort)) {
        return ui::ResourceText(kPortInvalid);
    }
    if (texts.macText.empty()) {
        return ui::ResourceText(kMacMissing);
    }
    if (protocol::CharacterCount(texts.macText) != kMacTextLength) {
        return ui::ResourceText(kMacNotSeventeen);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> FormRefusal(const FormSettings& form) {
    const protocol::DeviceFamily family = form.settings.family();
    if (family != protocol::DeviceFamily::Server) {
        return IoRefusal(family, form.texts);
    }
    // The twelve digits the command carries were read only from a text in colon form.
    if (form.settings.find("macText") == nullptr) {
        return ui::InputMessage(resources::kMacFormatMessage);
    }
    return std::nullopt;
}

} // namespace nimbrax::editor
