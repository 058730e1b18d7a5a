#include "devsim/device_commands.h"

#include "protocol/datagram_classifier.h"
#include "protocol/display_format.h"
#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

#include <algorithm>
#include <cstring>

namespace nimbrax::devsim {
namespace {

using protocol::Byte;
using protocol::ByteView;
using protocol::DeviceFamily;
using protocol::FieldSpan;

void CopyField(std::vector<Byte>& reply, ByteView command, FieldSpan field) {
    std::copy_n(command.begin() + static_cast<std::ptrdiff_t>(field.offset), field.size,
                reply.begin() + static_cast<std::ptrdiff_t>(field.offset));
}

std::string TextUpToNul(ByteView field) {
    const auto end = std::find(field.begin(), field.end(), Byte{0});
    return {field.begin(), end};
}

SimulatedDevice* DeviceWithMac(std::vector<SimulatedDevice>& devices, DeviceFamily family,
                               const protocol::MacAddress& mac) {
    const std::size_t offset = protocol::Traits(family).keyOffset;
    for (SimulatedDevice& device : devices) {
        if (device.family == family && !device.raw && device.reply.size() >= offset + 6 &&
            std::equal(mac.begin(), mac.end(), device.reply.begin() + offset)) {
            return &device;
        }
    }
    return nullptr;
}

std::string LogLine(std::string_view verb, std::string_view command, DeviceFamily family,
                    const protocol::MacAddress& mac, std::string_view why = {}) {
    std::string line = std::string(verb) + " " + std::string(command) + " " +
                       std::string(protocol::Traits(family).key) + " " +
                       protocol::FormatMacLower(mac);
    if (!why.empty()) {
        line += " ";
        line += why;
    }
    return line;
}

CommandOutcome HandleServer(ByteView datagram, std::vector<SimulatedDevice>& devices, bool apply) {
    namespace layout = protocol::server_layout;
    if (std::ranges::equal(datagram, protocol::FindCommand(DeviceFamily::Server))) {
        return {true, std::nullopt, {}};
    }
    const bool setCommand = datagram.size() == layout::kRecordSize && datagram[0] == layout::kStx &&
                            (datagram[1] == 'S' || datagram[1] == 'D') &&
                            datagram[layout::kSetEtx] == layout::kEtx;
    if (!setCommand) {
        return {};
    }
    const auto mac = protocol::ReadArray<6>(datagram, layout::kMac);
    const char letter = static_cast<char>(datagram[1]);
    SimulatedDevice* device = DeviceWithMac(devices, DeviceFamily::Server, mac);
    const std::string command(1, letter);
    if (device == nullptr) {
        return {false, std::nullopt, LogLine("ignored", command, DeviceFamily::Server, mac)};
    }
    if (apply) {
        for (FieldSpan field : {layout::kIp, layout::kGateway, layout::kNetmask}) {
            CopyField(device->reply, datagram, field);
        }
        device->reply[layout::kDhcp] = letter == 'D' ? 1 : 0;
    }
    std::vector<Byte> ack(layout::kAckSize, 0);
    ack[0] = layout::kStx;
    ack[layout::kLetter] = static_cast<Byte>(letter);
    protocol::WriteBytes(ack, layout::kMac, mac);
    ack[layout::kAckEtx] = layout::kEtx;
    return {false, std::move(ack),
            LogLine(apply ? "applied" : "unapplied", command, DeviceFamily::Server, mac), device};
}

std::vector<Byte> TaggedAnswer(std::size_t length, std::string_view tag,
                               const protocol::MacAddress& mac) {
    std::vector<Byte> answer(length, 0);
    protocol::WriteBytes(answer, protocol::ub_layout::kTag, tag);
    protocol::WriteBytes(answer, protocol::ub_layout::kMac, mac);
    return answer;
}

void ApplySet(DeviceFamily family, ByteView command, std::vector<Byte>& reply) {
    namespace ub = protocol::ub_layout;
    namespace wide = protocol::ub334_layout;
    for (FieldSpan field : {ub::kIp, ub::kNetmask, ub::kGateway, ub::kRelayAddress, ub::kName}) {
        CopyField(reply, command, field);
    }
    reply[ub::kDhcp] = command[ub::kDhcp] == 1 ? 1 : 0;
    reply[ub::kMode] = command[ub::kMode];
    // The set command carries the port low byte first; the reply reports it high byte first.
    reply[ub::kRelayPort.offset] = command[ub::kRelayPort.offset + 1];
    reply[ub::kRelayPort.offset + 1] = command[ub::kRelayPort.offset];
    const ByteView newMac = protocol::FieldBytes(command, ub::kNewMac);
    if (std::any_of(newMac.begin(), newMac.end(), [](Byte b) { return b != 0; })) {
        std::copy(newMac.begin(), newMac.end(),
                  reply.begin() + static_cast<std::ptrdiff_t>(ub::kMac.offset));
    }
    if (family == DeviceFamily::UBQuin && command[wide::kGroup] != protocol::kNoSelection) {
        reply[wide::kGroup] = command[wide::kGroup];
    }
    if (family == DeviceFamily::UB3 || family == DeviceFamily::UBQuin) {
        // From the access-point flag to the Wi-Fi DHCP flag, the command mirrors the reply.
        CopyField(reply, command, {wide::kApEnabled, wide::kWifiDhcp + 1 - wide::kApEnabled});
    }
}

CommandOutcome HandleTagged(DeviceFamily family, ByteView datagram,
                            std::vector<SimulatedDevice>& devices, bool apply) {
    namespace ub = protocol::ub_layout;
    const std::size_t length = protocol::Traits(family).commandLength;
    if (datagram.size() != length) {
        return {};
    }
    if (protocol::TagIs(datagram, "FIND")) {
        return {true, std::nullopt, {}};
    }
    const bool set = protocol::TagIs(datagram, "SETT");
    const bool pass = protocol::TagIs(datagram, "PASS");
    if (!set && !pass) {
        return {};
    }
    const std::string_view command = set ? "SETT" : "PASS";
    const auto mac = protocol::ReadArray<6>(datagram, ub::kMac);
    SimulatedDevice* device = DeviceWithMac(devices, family, mac);
    if (device == nullptr) {
        return {false, std::nullopt, LogLine("ignored", command, family, mac)};
    }
    const std::string echoed = TextUpToNul(protocol::FieldBytes(datagram, ub::kPassword));
    if (set) {
        if (echoed != TextUpToNul(protocol::FieldBytes(device->reply, ub::kPassword))) {
            return {false, std::nullopt, LogLine("refused", command, family, mac, "password")};
        }
        if (apply) {
            ApplySet(family, datagram, device->reply);
        }
    } else if (apply) {
        CopyField(device->reply, datagram, ub::kPassword);
    }
    return {false, TaggedAnswer(length, set ? "sett" : "pass", mac),
            LogLine(apply ? "applied" : "unapplied", command, family, mac), device};
}

} // namespace

CommandOutcome HandleDatagram(DeviceFamily family, ByteView datagram,
                              std::vector<SimulatedDevice>& devices, bool apply) {
    if (family == DeviceFamily::Server) {
        return HandleServer(datagram, devices, apply);
    }
    return HandleTagged(family, datagram, devices, apply);
}

} // namespace nimbrax::devsim
