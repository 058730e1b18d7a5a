// Random texts and numbers into every builder and form reader: no builder may write outside
// its fields or leave a text field without its NUL, whatever the text.
#include "protocol/display_format.h"
#include "protocol/input_rules.h"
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
    std::vector<std::string> texts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            texts.emplace_back();
        } else {
            texts.back() += static_cast<char>(data[i]);
        }
    }
    texts.resize(std::max<std::size_t>(texts.size(), 8));
    return texts;
}

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

template <std::size_t N> void CheckTextFieldsEnd(const std::array<Byte, N>& p) {
    for (FieldSpan f : {ub_layout::kRelayAddress, ub_layout::kName}) {
        Check(p[f.end() - 1] == 0);
    }
    Check(p[4] == 0 && p[5] == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto t = Texts(data, size);
    for (const std::string& text : t) {
        (void)HasLetter(text), (void)ParsePort(text), (void)MacTextToDigits(text);
        (void)ReadPortInput(text), (void)IsValidRelayAddressInput(text), (void)ParseIpv4(text);
        (void)ParseMac(text), (void)RelayTargetOf(text);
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
    if (const auto ub = BuildUbSetCommand(s)) {
        CheckTextFieldsEnd(*ub.packet);
    }
    for (DeviceFamily family : {DeviceFamily::UB3, DeviceFamily::UBQuin}) {
        if (const auto q = BuildUb334SetCommand(family, s)) {
            CheckTextFieldsEnd(*q.packet);
            for (std::size_t i = 128; i < 240; ++i) {
                Check(q.packet->at(i) == 0);
            }
            for (FieldSpan f : {ub334_layout::kApSsid, ub334_layout::kApPassword,
                                ub334_layout::kStaSsid, ub334_layout::kStaPassword}) {
                Check(q.packet->at(f.end() - 1) == 0);
            }
        }
    }
    if (const auto pass = BuildUb334PassCommand({}, t[0])) {
        Check(pass.packet->at(ub_layout::kPassword.end() - 1) == 0);
        Check(std::all_of(pass.packet->begin() + 128, pass.packet->end(),
                          [](Byte b) { return b == 0; }));
    }
    (void)BuildServerSetCommand('S', {}, {}, {}, {}, t[0]);
    return 0;
}
