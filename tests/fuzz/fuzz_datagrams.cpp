// Any datagram, as any family's receiver would see it: classified, and when it is a find
// reply, read field by field as the list and form do.
#include "protocol/datagram_classifier.h"
#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

#include <cstddef>
#include <cstdint>

using namespace nimbrax::protocol;

namespace {

template <std::size_t N> void ReadUbFields(const UbRecordFields<N>& r) {
    (void)r.mac(), (void)r.ip(), (void)r.netmask(), (void)r.gateway(), (void)r.dhcp();
    (void)r.mode(), (void)r.relayPort(), (void)r.relayAddress(), (void)r.password();
    (void)r.passwordBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView datagram(data, size);
    for (DeviceFamily family : kFamilyOrder) {
        if (ClassifyDatagram(family, datagram).kind != DatagramKind::FindReply) {
            continue;
        }
        if (const auto r = ParseServerRecord(datagram)) {
            (void)r->mac(), (void)r->ip(), (void)r->gateway(), (void)r->netmask();
            (void)r->dhcp(), (void)r->name();
        } else if (const auto ub = ParseUbRecord(datagram)) {
            ReadUbFields(*ub);
            (void)ub->name();
        } else if (const auto q = ParseUb334Record(datagram)) {
            ReadUbFields(*q);
            (void)q->name(), (void)q->deviceType(), (void)q->apSsid(), (void)q->apPassword();
            (void)q->staSsid(), (void)q->staPassword(), (void)q->wifiMac(), (void)q->wifiIp();
        } else {
            __builtin_trap(); // classified as a reply, yet no family parses it
        }
    }
    (void)ParseServerAck(datagram);
    (void)UbTagOf(datagram);
    return 0;
}
