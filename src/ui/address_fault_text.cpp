/*
 * Turns a fault reported by the address rules into the sentence the window shows. A single switch
 * picks the message, and the messages that name a network get it filled into their placeholder;
 * the others ignore `network`.
 */
#include "ui/address_fault_text.h"

#include "protocol/field_table.h"
#include "resources/input_messages.h"
#include "ui/resource_text.h"

namespace nimbrax::ui {

QString AddressFaultText(protocol::AddressFault fault, const QString& network) {
    using protocol::AddressFault;
    // Without a default label, a compiler that checks switches over enumerations can point out a
    // fault that has no message here.
    switch (fault) {
    case AddressFault::Unspecified:
        return InputMessage(resources::kUnspecifiedAddressReason);
    case AddressFault::LimitedBroadcast:
        return InputMessage(resources::kLimitedBroadcastReason);
    case AddressFault::Loopback:
        return InputMessage(resources::kLoopbackReason);
    case AddressFault::Multicast:
        return InputMessage(resources::kMulticastReason);
    case AddressFault::Reserved:
        return InputMessage(resources::kReservedReason);
    case AddressFault::NetworkAddress:
        return InputMessage(resources::kNetworkAddressReason).arg(network);
    case AddressFault::NetworkBroadcast:
        return InputMessage(resources::kNetworkBroadcastReason).arg(network);
    case AddressFault::PcAddress:
        return InputMessage(resources::kPcAddressReason);
    case AddressFault::PcBroadcast:
        return InputMessage(resources::kPcBroadcastReason).arg(network);
    case AddressFault::NotContiguous:
        return InputMessage(resources::kNotContiguousReason);
    case AddressFault::PrefixOutOfRange:
        // Each arg() fills the lowest-numbered placeholder still left, so the order of the calls
        // has to stay network, smallest prefix, largest prefix.
        return InputMessage(resources::kPrefixOutOfRangeReason)
            .arg(network)
            .arg(protocol::field_table::kNetmaskPrefixes.min)
            .arg(protocol::field_table::kNetmaskPrefixes.max);
    case AddressFault::OutsideNetwork:
        return InputMessage(resources::kOutsideNetworkReason).arg(network);
    case AddressFault::OwnAddress:
        return InputMessage(resources::kOwnAddressReason);
    }
    // Reached only for a value outside the cases above; the reason is then empty.
    return {};
}

} // namespace nimbrax::ui
