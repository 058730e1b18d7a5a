#include "devsim/forged_devices.h"

#include "devsim/device_defaults.h"
#include "protocol/device_settings.h"
#include "protocol/message_fields.h"
#include "protocol/message_layout.h"

#include <algorithm>

namespace nimbrax::devsim {

using protocol::ByteView;
using protocol::DeviceFamily;
using protocol::Message;

void ForgeCommandedDevice(DeviceFamily family, ByteView datagram,
                          std::vector<SimulatedDevice>& devices) {
    const bool set = protocol::Matches(family, Message::SetCommand, datagram);
    if (!set && !protocol::Matches(family, Message::PassCommand, datagram)) {
        return;
    }
    const protocol::DeviceSettings sent =
        protocol::ReadMessage(family, set ? Message::SetCommand : Message::PassCommand, datagram);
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
    // The password a set command echoes becomes the forged device's, so it takes the command.
    const protocol::SettingValue* echoed = set ? sent.find("password") : nullptr;
    if (echoed) {
        const protocol::FieldRow& password = *protocol::FindRow(family, "password");
        protocol::WriteSetting(device->reply, password, password.reply, *echoed);
    }
}

} // namespace nimbrax::devsim
