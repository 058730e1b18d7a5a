#include "editor/save/address_refusal.h"

#include "protocol/field_table.h"
#include "resources/input_messages.h"
#include "ui/resource_text.h"

#include <QCoreApplication>
#include <array>

namespace nimbrax::editor {
namespace {

using protocol::AddressFault;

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

QString LabelOf(std::string_view key) {
    for (const FieldLabel& field : kLabels) {
        if (field.key == key) {
            return ui::InputMessage(field.label);
        }
    }
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QString Reason(const protocol::AddressProblem& problem) {
    const QString network = QString::fromStdString(problem.network);
    switch (problem.fault) {
    case AddressFault::Unspecified:
        return ui::InputMessage(resources::kUnspecifiedAddressReason);
    case AddressFault::LimitedBroadcast:
        return ui::InputMessage(resources::kLimitedBroadcastReason);
    case AddressFault::Loopback:
        return ui::InputMessage(resources::kLoopbackReason);
    case AddressFault::Multicast:
        return ui::InputMessage(resources::kMulticastReason);
    case AddressFault::Reserved:
        return ui::InputMessage(resources::kReservedReason);
    case AddressFault::NetworkAddress:
        return ui::InputMessage(resources::kNetworkAddressReason).arg(network);
    case AddressFault::NetworkBroadcast:
        return ui::InputMessage(resources::kNetworkBroadcastReason).arg(network);
    case AddressFault::PcAddress:
        return ui::InputMessage(resources::kPcAddressReason);
    case AddressFault::PcBroadcast:
        return ui::InputMessage(resources::kPcBroadcastReason).arg(network);
    case AddressFault::NotContiguous:
        return ui::InputMessage(resources::kNotContiguousReason);
    case AddressFault::PrefixOutOfRange:
        return ui::InputMessage(resources::kPrefixOutOfRangeReason)
            .arg(network)
            .arg(protocol::field_table::kNetmaskPrefixes.min)
            .arg(protocol::field_table::kNetmaskPrefixes.max);
    case AddressFault::OutsideNetwork:
        return ui::InputMessage(resources::kOutsideNetworkReason).arg(network);
    case AddressFault::OwnAddress:
        return ui::InputMessage(resources::kOwnAddressReason);
    }
    return {};
}

} // namespace

QString AddressRefusal(const protocol::AddressProblem& problem) {
    return ui::InputMessage(resources::kUnusableAddressMessage)
        .arg(LabelOf(problem.row != nullptr ? problem.row->key : std::string_view{}),
             QString::fromStdString(problem.address), Reason(problem));
}

} // namespace nimbrax::editor
