#include "devsim/forged_devices.h"

#include "devsim/device_defaults.h"
#include "protocol/server_protocol.h"
#include "protocol/ub_protocol.h"

#include <algorithm>

namespace nimbrax::devsim {

using protocol::Byte;
using protocol::ByteView;
using protocol::DeviceFamily;

namespace {

bool IsServerSet(ByteView datagram) {
    namespace layout = protocol::server_layout;
    return datagram.size() == layout::kRecordSize && datagram[0] == layout::kStx &&
           (datagram[layout::kLetter] == 'S' || datagram[layout::kLetter] == 'D') &&
           datagram[layout::kSetEtx] == layout::kEtx;
}

} // namespace

void ForgeCommandedDevice(DeviceFamily family, ByteView datagram,
                          std::vector<SimulatedDevice>& devices) {
    const bool server = family == DeviceFamily::Server;
    const bool set = server ? IsServerSet(datagram)
                            : datagram.size() == protocol::Traits(family).commandLength &&
                                  protocol::TagIs(datagram, "SETT");
    const bool pass = !server && datagram.size() == protocol::Traits(family).commandLength &&
                      protocol::TagIs(datagram, "PASS");
    if (!set && !pass) {
        return;
    }
    // Commands name the device at the offset its replies hold the MAC.
    const std::size_t offset = protocol::Traits(family).keyOffset;
    const ByteView mac = datagram.subspan(offset, 6);
    auto device = std::find_if(devices.begin(), devices.end(), [&](const SimulatedDevice& d) {
        return d.family == family && std::equal(mac.begin(), mac.end(), d.reply.begin() + offset);
    });
    if (device == devices.end()) {
        SimulatedDevice made = MakeDefaultDevice(family, 0);
        std::copy(mac.begin(), mac.end(), made.reply.begin() + offset);
        devices.push_back(std::move(made));
        device = devices.end() - 1;
    }
    if (set && !server) {
        namespace ub = protocol::ub_layout;
        protocol::WriteBytes(device->reply, ub::kPassword,
                             protocol::FieldBytes(datagram, ub::kPassword));
    }
}

} // namespace nimbrax::devsim
