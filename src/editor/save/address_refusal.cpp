/*
 * Words the message for an address the rules refuse, by filling a translated template with the
 * field's label, the address and the reason.
 */
#include "editor/save/address_refusal.h"

#include "resources/input_messages.h"
#include "ui/address_fault_text.h"
#include "ui/resource_text.h"

#include <QCoreApplication>
#include <array>

namespace nimbrax::editor {
namespace {

// Pairs a key of the address rules with the untranslated label; translation waits until LabelOf is
// called, so the table can be constexpr.
struct FieldLabel {
    std::string_view key;
    const char* label;
};

// As the form's labels name the address controls; the Wi-Fi group's are told apart.
constexpr std::array<FieldLabel, 6> kLabels{{
    {"ip", QT_TRANSLATE_NOOP("InputMessages", "IP Address")},
    {"netmask", QT_TRANSLATE_NOOP("InputMessages", "Subnet Mask")},
    {"gateway", QT_TRANSLATE_NOOP("InputMessages", "Gateway")},
    {"wifiIp", QT_TRANSLATE_NOOP("InputMessages", "Wi-Fi IP Address")},
    {"wifiNetmask", QT_TRANSLATE_NOOP("InputMessages", "Wi-Fi Subnet Mask")},
    {"wifiGateway", QT_TRANSLATE_NOOP("InputMessages", "Wi-Fi Gateway")},
}};

// A key without a label is shown as it is, and an empty key gives an empty text. The size is
// passed along because a string_view need not end in a null character.
QString LabelOf(std::string_view key) {
    for (const FieldLabel& field : kLabels) {
        if (field.key == key) {
            return ui::InputMessage(field.label);
        }
    }
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

} // namespace

// A problem without a row leaves the field name blank. The three texts are filled in by one arg
// call, so a "%1" inside one of them is not replaced again.
QString AddressRefusal(const protocol::AddressProblem& problem) {
    return ui::InputMessage(resources::kUnusableAddressMessage)
        .arg(LabelOf(problem.row != nullptr ? problem.row->key : std::string_view{}),
             QString::fromStdString(problem.address),
             ui::AddressFaultText(problem.fault, QString::fromStdString(problem.network)));
}

} // namespace nimbrax::editor
