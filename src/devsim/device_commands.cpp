/*
 * Plays the device side of the protocol for simulated devices whose whole state is the bytes of
 * their find reply. HandleDatagram recognises a command, picks the device by family and MAC, tests
 * a set command against the device's reported settings and, when told to apply, writes the new
 * values into that reply, so the next find shows them. MarkKeptFields names fields that ApplySet
 * then leaves alone although the command is acknowledged, which lets a tool's check afterwards see
 * a difference. It has to run before the commands it is meant to affect.
 */
#include "devsim/device_commands.h"

#include "protocol/address_rules.h"
#include "protocol/device_settings.h"
#include "protocol/display_format.h"
#include "protocol/field_values.h"
#include "protocol/message_fields.h"
#include "protocol/message_layout.h"
#include "protocol/setting_values.h"

#include <algorithm>

namespace nimbrax::devsim {
namespace {

using protocol::Byte;
using protocol::ByteView;
using protocol::DeviceFamily;
using protocol::DeviceSettings;
using protocol::FieldRole;
using protocol::FieldRow;
using protocol::FieldText;
using protocol::Message;
using protocol::SettingValue;

// Returns the first match, or null. The pointer leads into the vector, so it holds only while no
// device is added or removed.
SimulatedDevice* DeviceWithMac(std::vector<SimulatedDevice>& devices, DeviceFamily family,
                               const protocol::MacAddress& mac) {
    const std::size_t offset = protocol::Traits(family).keyOffset;
    for (SimulatedDevice& device : devices) {
        // The size test comes before the comparison, which reads six bytes from the offset: with
        // an offset of 10 the reply needs at least 16 bytes. Devices marked raw are passed over
        // whatever their bytes.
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

// The tag of an I/O command ("SETT"); the server family's letter ("S", "D").
std::string CommandName(DeviceFamily family, Message message, ByteView datagram) {
    // A fixed tag is the same in every datagram of its kind, so it comes from the layout. Without
    // one, the name is read from the datagram, where the field with the key "dhcp" holds the
    // letter.
    for (const protocol::FixedPart& part : protocol::LayoutOf(family, message)->fixed) {
        if (part.name == "tag") {
            return std::string(part.bytes);
        }
    }
    const protocol::MessageField* letter = protocol::FindField(family, message, "dhcp");
    return std::get<std::string>(protocol::ReadField(datagram, *letter));
}

// A secret echoed in a set command (the device password) must be the device's own.
bool EchoesItsSecrets(const DeviceSettings& sent, const DeviceSettings& reported) {
    // Fields that are not echoed, or not secret, pass unseen. An echoed secret needs a reported
    // value with the same text; one the device does not report counts as a mismatch.
    return std::ranges::all_of(sent.values(), [&](const DeviceSettings::Entry& entry) {
        const auto& [row, value] = entry;
        return row->role != FieldRole::Echoed || !row->secret ||
               (reported.find(row->key) &&
                std::get<FieldText>(value).value() ==
                    std::get<FieldText>(*reported.find(row->key)).value());
    });
}

// What the model refuses of a set command's settings, as a device that keeps its network
// would: a flag other than 0 or 1, addressing the address rules refuse.
std::optional<std::string> Refusal(const DeviceSettings& sent, const DeviceSettings& reported) {
    // Flags are tested before the addressing, so a command wrong in both is refused with the
    // flag's message.
    for (const auto& [row, value] : sent.values()) {
        if (row->role == FieldRole::Setting && protocol::IsFlag(*row)) {
            if (auto problem = protocol::CheckValue(*row, Message::SetCommand, value)) {
                return problem->message;
            }
        }
    }
    // The empty list means that no PC networks are weighed: a device judges only its own
    // addressing. Only the first problem is named.
    const auto problems = protocol::AddressingProblems(reported, sent, {});
    return problems.empty() ? std::nullopt : std::optional(problems.front().message());
}

// A negative none marks a field without such a value: with none 0 a value of 0 counts as nothing
// chosen, with none -1 no value does. A value that is no integer never counts.
bool NothingChosen(const FieldRow& row, const SettingValue& value) {
    const auto* number = std::get_if<std::int64_t>(&value);
    return row.none >= 0 && number && *number == row.none;
}

// The device takes every setting the command carries that it reports, but those it keeps; a
// choice left at "nothing chosen" keeps what it had, and a new MAC other than zeros renames it.
void ApplySet(const DeviceSettings& sent, SimulatedDevice& device) {
    std::vector<Byte>& reply = device.reply;
    for (const auto& [row, value] : sent.values()) {
        // Three things hold a value back: the find reply has no place for the field, the value is
        // the "nothing chosen" one, or the field is marked as kept. The device is still
        // acknowledged as if it had taken them all.
        if (row->role == FieldRole::Setting && row->reply.present() &&
            !NothingChosen(*row, value) &&
            std::ranges::find(device.keeps, row->key) == device.keeps.end()) {
            protocol::WriteSetting(reply, *row, row->reply, value);
        }
    }
    // Goes last and does not consult the kept fields. The new address is written where the find
    // reply holds the MAC, and later commands have to use it.
    const SettingValue* newMac = sent.find("newMac");
    const FieldRow* mac = protocol::FindRow(sent.family(), "mac");
    if (newMac && std::get<std::string>(*newMac) != "00:00:00:00:00:00") {
        protocol::WriteSetting(reply, *mac, mac->reply, *newMac);
    }
}

// The password is changed in the find reply itself, the same bytes from which HandleDatagram reads
// the secret that a later set command must echo.
void ApplyPassword(const DeviceSettings& sent, std::vector<Byte>& reply) {
    const FieldRow* password = protocol::FindRow(sent.family(), "password");
    protocol::WriteSetting(reply, *password, password->reply, *sent.find("password"));
}

// The acknowledgement names the device where the command named it; the tool reads only its
// tag or letter.
std::vector<Byte> Acknowledgement(Message command, const DeviceSettings& sent) {
    const Message ack = command == Message::SetCommand ? Message::SetAck : Message::PassAck;
    std::vector<Byte> answer = *protocol::EncodeMessage(sent, ack).bytes;
    const FieldRow* mac = protocol::FindRow(sent.family(), "mac");
    // Takes the MAC from the command and not from the device, so the answer bears the address the
    // sender used even when ApplySet has just given the device a new one.
    protocol::WriteSetting(answer, *mac, mac->at(command), *sent.find("mac"));
    return answer;
}

} // namespace

CommandOutcome HandleDatagram(DeviceFamily family, ByteView datagram,
                              std::vector<SimulatedDevice>& devices, bool apply) {
    // A find changes nothing and gives neither an acknowledgement nor a log line here.
    if (protocol::Matches(family, Message::FindCommand, datagram)) {
        return {true, std::nullopt, {}};
    }
    const bool set = protocol::Matches(family, Message::SetCommand, datagram);
    // A datagram that is no command of this family gives the empty outcome, without a log line.
    if (!set && !protocol::Matches(family, Message::PassCommand, datagram)) {
        return {};
    }
    const Message message = set ? Message::SetCommand : Message::PassCommand;
    const DeviceSettings sent = protocol::ReadMessage(family, message, datagram);
    const auto mac = *protocol::ParseMac(std::get<std::string>(*sent.find("mac")));
    const std::string command = CommandName(family, message, datagram);
    SimulatedDevice* device = DeviceWithMac(devices, family, mac);
    // A command for a MAC that no device of the family has is logged but not answered, as on a
    // network where that device is absent.
    if (device == nullptr) {
        return {false, std::nullopt, LogLine("ignored", command, family, mac)};
    }
    const DeviceSettings reported = protocol::ReadSettings(family, device->reply);
    // Refusals, too, get a log line and no acknowledgement, so the sender sees only silence. The
    // echoed secret is tested before the values.
    if (set && !EchoesItsSecrets(sent, reported)) {
        return {false, std::nullopt, LogLine("refused", command, family, mac, "password")};
    }
    if (const auto refusal = set ? Refusal(sent, reported) : std::nullopt) {
        return {false, std::nullopt, LogLine("refused", command, family, mac, *refusal)};
    }
    // Without apply the device acknowledges but keeps its old reply, so a find afterwards reports
    // the old settings; the log line then says "unapplied".
    if (apply) {
        set ? ApplySet(sent, *device) : ApplyPassword(sent, device->reply);
    }
    return {false, Acknowledgement(message, sent),
            LogLine(apply ? "applied" : "unapplied", command, family, mac), device};
}

// Stops at the first bad entry and returns what is wrong with it; fields marked by the entries
// before it stay marked.
std::optional<std::string> MarkKeptFields(std::vector<SimulatedDevice>& devices,
                                          const std::vector<std::string>& kept) {
    for (const std::string& entry : kept) {
        const std::size_t equals = entry.find('=');
        // Without an equals sign, substr takes the whole entry, which is harmless: the test below
        // turns it down before the key is cut out.
        const auto mac = protocol::ParseMac(entry.substr(0, equals));
        if (equals == std::string::npos || !mac) {
            return "--keep-field " + entry + ": give MAC=FIELD";
        }
        const std::string key = entry.substr(equals + 1);
        SimulatedDevice* device = nullptr;
        // Tries the families in their fixed order and keeps the first device found, so a MAC used
        // in two families marks only the earlier one.
        for (const DeviceFamily family : protocol::kFamilyOrder) {
            device = device != nullptr ? device : DeviceWithMac(devices, family, *mac);
        }
        if (device == nullptr) {
            return "--keep-field " + entry + ": no simulated device has that MAC";
        }
        const FieldRow* row = protocol::FindRow(device->family, key);
        // ApplySet looks at kept keys only for rows with the Setting role, so marking any other
        // field would silently do nothing; it is refused here instead.
        if (row == nullptr || row->role != FieldRole::Setting || !row->set.present()) {
            return "--keep-field " + entry + ": no field a set command changes";
        }
        device->keeps.push_back(key);
    }
    return std::nullopt;
}

} // namespace nimbrax::devsim
