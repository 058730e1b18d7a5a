// Random texts and numbers into every builder and form reader: no builder may write outside
// its fields or leave a text field without its NUL, whatever the text.
#include "protocol/display_format.h"
#include "protocol/input_rules.h"
#include "protocol/message_fields.h"
#include "protocol/parse_helpers.h"
#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace nimbrax::protocol;

namespace {

// Splits the input into texts at 0x00 bytes.
std::vector<std::string> Texts(const std::uint8_t* data, std::size_t size) {
    // Starts with one empty text so that back() is valid from the first byte on. The bytes "ab",
    // 0x00, "c" give "ab" and "c", and empty input gives one empty text.
    std::vector<std::string> texts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            texts.emplace_back();
        } else {
            texts.back() += static_cast<char>(data[i]);
        }
    }
    // Short input is padded with empty texts so that t[0] to t[7] exist for the settings below;
    // longer lists keep all their texts.
    texts.resize(std::max<std::size_t>(texts.size(), 8));
    return texts;
}

void Check(bool condition) {
    if (!condition) {
        // A trap ends the process in any build mode, which the fuzzer records as a crash, whereas
        // an assert vanishes under NDEBUG.
        __builtin_trap();
    }
}

// Only the message's fields (and its framing) may hold anything but zero, and every text the
// tool limits keeps its NUL.
void CheckFields(DeviceFamily family, Message message, ByteView packet,
                 std::initializer_list<FieldSpan> framing) {
    std::vector<bool> owned(packet.size(), false);
    const auto own = [&](FieldSpan span) {
        std::fill_n(owned.begin() + static_cast<std::ptrdiff_t>(span.offset), span.size, true);
    };
    for (FieldSpan span : framing) {
        own(span);
    }
    for (const MessageField& field : FieldsOf(family, message)) {
        own(field.span);
        // A text field whose maxChars is 0 has no limit to enforce, so it may be filled to its
        // last byte and is left out of the NUL check.
        if (IsTextKind(field.kind) && field.maxChars > 0) {
            Check(packet[field.span.end() - 1] == 0);
        }
    }
    // Runs after all spans are marked, since fields and framing may come in any order. A nonzero
    // byte in a gap between them means a builder wrote outside its fields.
    for (std::size_t i = 0; i < packet.size(); ++i) {
        Check(owned[i] || packet[i] == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto t = Texts(data, size);
    for (const std::string& text : t) {
        (void)HasLetter(text), (void)ParsePort(text), (void)MacTextToDigits(text);
        (void)ReadPortInput(text), (void)IsValidRelayAddressInput(text), (void)ParseIpv4(text);
        (void)ParseMac(text), (void)RelayTargetOf(text);
        // Six rounds cover the six bytes of a MAC; the modulo keeps the octet index within 0 to 3,
        // so rounds 4 and 5 repeat octets 0 and 1.
        for (int i = 0; i < 6; ++i) {
            (void)DottedOctet(text, i % 4), (void)MacTextByte(text, i);
        }
    }

    Ub334Settings s;
    s.name = t[0];
    s.relayAddress = t[1];
    s.password = t[2];
    s.wifi.apSsid = t[3];
    s.wifi.apPassword = t[4];
    s.wifi.staSsid = t[5];
    s.wifi.staPassword = t[6];
    s.relayPort = ParsePort(t[7]);
    // A builder may refuse the settings; then there is no packet to check.
    if (const auto ub = BuildUbSetCommand(s)) {
        CheckFields(DeviceFamily::UB, Message::SetCommand, *ub.packet, {ub_layout::kTag});
    }
    for (DeviceFamily family : {DeviceFamily::UB3, DeviceFamily::UBQuin}) {
        if (const auto q = BuildUb334SetCommand(family, s)) {
            CheckFields(family, Message::SetCommand, *q.packet, {ub_layout::kTag});
        }
        // This builder takes no family, so the same packet is held against the field table of both
        // families.
        if (const auto pass = BuildUb334PassCommand({}, t[0])) {
            CheckFields(family, Message::PassCommand, *pass.packet, {ub_layout::kTag});
        }
    }
    if (const auto pass = BuildUbPassCommand({}, t[0])) {
        CheckFields(DeviceFamily::UB, Message::PassCommand, *pass.packet, {ub_layout::kTag});
    }
    // Unlike the others, this builder returns its packet directly. The framing is its first byte
    // and the one at kSetEtx, not a tag.
    const auto server = BuildServerSetCommand('S', {}, {}, {}, {}, t[0]);
    CheckFields(DeviceFamily::Server, Message::SetCommand, server,
                {{0, 1}, {server_layout::kSetEtx, 1}});
    return 0;
}
