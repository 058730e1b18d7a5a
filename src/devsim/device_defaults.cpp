#include "devsim/device_defaults.h"

#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

namespace nimbrax::devsim {
namespace {

using protocol::Byte;
using protocol::DeviceFamily;
using protocol::FieldSpan;

Byte FamilyNumber(DeviceFamily family) {
    return static_cast<Byte>(protocol::FamilyIndex(family) + 1);
}

Byte Low(std::size_t value) {
    return static_cast<Byte>(value & 0xFF);
}

protocol::Ipv4Address DefaultIp(DeviceFamily family, std::size_t index) {
    return {10, static_cast<Byte>(100 + FamilyNumber(family)), Low(index / 200),
            Low(index % 200 + 10)};
}

void WriteText(std::vector<Byte>& reply, FieldSpan field, const std::string& text) {
    // Leaves the field's last byte as the terminating NUL.
    protocol::WriteBytes(reply, {field.offset, field.size - 1}, text);
}

std::string Numbered(std::string_view prefix, std::size_t index) {
    return std::string(prefix) + std::to_string(index);
}

SimulatedDevice ServerDevice(std::size_t index) {
    namespace layout = protocol::server_layout;
    std::vector<Byte> reply(layout::kRecordSize, 0);
    reply[0] = layout::kStx;
    reply[layout::kLetter] = 'G';
    protocol::WriteBytes(reply, layout::kMac, DefaultMac(DeviceFamily::Server, index));
    protocol::WriteBytes(reply, layout::kIp, DefaultIp(DeviceFamily::Server, index));
    protocol::WriteBytes(reply, layout::kGateway, protocol::Ipv4Address{10, 101, 0, 1});
    protocol::WriteBytes(reply, layout::kNetmask, protocol::Ipv4Address{255, 0, 0, 0});
    WriteText(reply, layout::kName, Numbered("SIM-SERVER-", index));
    return {DeviceFamily::Server, std::move(reply)};
}

void WriteUbFields(std::vector<Byte>& reply, DeviceFamily family, std::size_t index,
                   std::string_view namePrefix) {
    namespace layout = protocol::ub_layout;
    protocol::WriteBytes(reply, layout::kTag, std::string_view("find"));
    protocol::WriteBytes(reply, layout::kMac, DefaultMac(family, index));
    protocol::WriteBytes(reply, layout::kIp, DefaultIp(family, index));
    protocol::WriteBytes(reply, layout::kNetmask, protocol::Ipv4Address{255, 0, 0, 0});
    protocol::WriteBytes(
        reply, layout::kGateway,
        protocol::Ipv4Address{10, static_cast<Byte>(100 + FamilyNumber(family)), 0, 1});
    WriteText(reply, layout::kRelayAddress, "10.0.0.1");
    reply[layout::kMode] = Low(index % 3);
    const std::size_t port = 5000 + index;
    reply[layout::kRelayPort.offset] = Low(port >> 8);
    reply[layout::kRelayPort.offset + 1] = Low(port);
    WriteText(reply, layout::kName, Numbered(namePrefix, index));
    WriteText(reply, layout::kPassword, DefaultPassword(index));
}

SimulatedDevice Ub334Device(DeviceFamily family, std::size_t index) {
    namespace layout = protocol::ub334_layout;
    std::vector<Byte> reply(layout::kPacketSize, 0);
    const bool quin = family == DeviceFamily::UBQuin;
    WriteUbFields(reply, family, index, quin ? "sim-quin-" : "sim-ub3-");
    if (quin) {
        reply[layout::kGroup] = Low(index % 101);
        WriteText(reply, layout::kDeviceType, "SIM-QUIN");
    }
    reply[layout::kApEnabled] = 1;
    reply[layout::kApAuth] = static_cast<Byte>(protocol::WifiAuth::Wpa2);
    WriteText(reply, layout::kApSsid, Numbered("sim-ap-", index));
    WriteText(reply, layout::kApPassword, Numbered("ap-pw-", index));
    reply[layout::kStaAuth] = static_cast<Byte>(protocol::WifiAuth::None);
    protocol::MacAddress wifiMac = DefaultMac(family, index);
    wifiMac[1] = 'W';
    protocol::WriteBytes(reply, layout::kWifiMac, wifiMac);
    protocol::WriteBytes(reply, layout::kWifiIp, protocol::Ipv4Address{192, 168, 4, 1});
    protocol::WriteBytes(reply, layout::kWifiNetmask, protocol::Ipv4Address{255, 255, 255, 0});
    protocol::WriteBytes(reply, layout::kWifiGateway, protocol::Ipv4Address{192, 168, 4, 1});
    reply[layout::kWifiPresent] = 1;
    return {family, std::move(reply)};
}

} // namespace

protocol::MacAddress DefaultMac(DeviceFamily family, std::size_t index) {
    return {0x02, 'N', 'X', FamilyNumber(family), Low(index >> 8), Low(index)};
}

std::string DefaultPassword(std::size_t index) {
    return Numbered("pw-", index);
}

SimulatedDevice MakeDefaultDevice(DeviceFamily family, std::size_t index) {
    switch (family) {
    case DeviceFamily::Server:
        return ServerDevice(index);
    case DeviceFamily::UB: {
        std::vector<Byte> reply(protocol::ub_layout::kPacketSize, 0);
        WriteUbFields(reply, family, index, "sim-ub-");
        return {family, std::move(reply)};
    }
    case DeviceFamily::UB3:
    case DeviceFamily::UBQuin:
        return Ub334Device(family, index);
    }
    return {family, {}};
}

} // namespace nimbrax::devsim
