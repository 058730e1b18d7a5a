// Random texts of any length and script: a builder changes nothing outside the field it
// writes, and what it writes decodes to a prefix of the text it was given.
#include "protocol/ub334_protocol.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace nimbrax::protocol {
namespace {

// Joins 0 to 60 whole pieces of one to four UTF-8 bytes each, so the text is valid UTF-8, may be
// empty and can be far longer than a field. Some pieces are hard to fit into an ANSI code page,
// such as the emoji and the lone combining accent.
std::string RandomText(std::mt19937& rng) {
    static const std::vector<std::string> kPieces = {"a",  "Z",  "7",        ".",  "-", " ",
                                                     "가", "똠", "힣",       "漢", "é", "Ж",
                                                     "☕",  "😀",  "\xCC\x81", "ㄱ", "Ω", "\t"};
    std::uniform_int_distribution<std::size_t> length(0, 60);
    std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
    std::string text;
    for (std::size_t n = length(rng); n > 0; --n) {
        text += kPieces[piece(rng)];
    }
    return text;
}

// The text fields set here are not empty, so a builder that blanked a neighbouring field would
// show up as a difference from the base packet.
Ub334Settings Baseline() {
    Ub334Settings s;
    s.mac = {1, 2, 3, 4, 5, 6};
    s.ip = {10, 0, 0, 2};
    s.relayAddress = "10.0.0.9";
    s.relayPort = 8080;
    s.name = "base";
    s.password = "pw";
    s.group = 3;
    s.wifi.apSsid = "ap";
    s.wifi.apPassword = "app";
    s.wifi.staSsid = "sta";
    s.wifi.staPassword = "stap";
    return s;
}

// The first span in owned is the field the text itself is read back from. Further spans are bytes
// that may change along with it, as in the relay case.
struct TextCase {
    const char* name;
    std::function<void(Ub334Settings&, std::string)> set;
    std::vector<FieldSpan> owned; // bytes the text may change
    bool utf8;
    std::size_t maxChars;
};

template <typename Packet>
void ExpectOnlyOwnedBytesDiffer(const Packet& base, const Packet& changed,
                                const std::vector<FieldSpan>& owned) {
    for (std::size_t i = 0; i < base.size(); ++i) {
        // A span is half open: with offset 10 and end 20 it owns bytes 10 to 19, and byte 20
        // already has to match the base.
        const bool isOwned = std::any_of(owned.begin(), owned.end(),
                                         [i](FieldSpan f) { return i >= f.offset && i < f.end(); });
        if (!isOwned) {
            ASSERT_EQ(base[i], changed[i]) << "byte " << i;
        }
    }
}

void ExpectWrittenPrefix(ByteView field, const std::string& text, bool utf8, std::size_t maxChars) {
    const std::string written = utf8 ? Utf8ToText(field) : AnsiToText(field);
    // rfind with position 0 can match only at the start, so a result of 0 means that written is a
    // prefix. For the text "aZ7" both "aZ" and an empty result pass. A character cut in the middle
    // would decode to something the text does not begin with.
    EXPECT_EQ(text.rfind(written, 0), 0U) << "written '" << written << "' of '" << text << "'";
    EXPECT_LE(CharacterCount(written), maxChars);
    EXPECT_EQ(field.back(), 0) << "every text field keeps its NUL";
}

TEST(BuilderFields, RandomTextsNeverLeaveTheirField) {
    using namespace ub_layout;
    using namespace ub334_layout;
    const std::vector<TextCase> cases = {
        {"name", [](auto& s, auto t) { s.name = t; }, {kName}, true, kNameMaxChars},
        {"relay",
         [](auto& s, auto t) { s.relayAddress = t; },
         {kRelayAddress, {kRelayIsName, 1}, kRelayIp},
         false,
         kRelayAddressMaxChars},
        {"ap ssid",
         [](auto& s, auto t) { s.wifi.apSsid = t; },
         {kApSsid},
         false,
         kWifiTextMaxChars},
        {"ap password",
         [](auto& s, auto t) { s.wifi.apPassword = t; },
         {kApPassword},
         false,
         kWifiTextMaxChars},
        {"sta ssid",
         [](auto& s, auto t) { s.wifi.staSsid = t; },
         {kStaSsid},
         false,
         kWifiTextMaxChars},
        {"sta password",
         [](auto& s, auto t) { s.wifi.staPassword = t; },
         {kStaPassword},
         false,
         kWifiTextMaxChars},
    };
    // The fixed seed repeats the same texts on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(20261215);
    // Both base packets come from the same Baseline that each round starts from, so one text is
    // the only difference in input. They are dereferenced unchecked, so Baseline has to stay
    // encodable for both builders.
    const auto base334 = *BuildUb334SetCommand(DeviceFamily::UBQuin, Baseline()).packet;
    const auto baseUb = *BuildUbSetCommand(Baseline()).packet;
    int built = 0;
    for (int round = 0; round < 400; ++round) {
        for (const TextCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string text = RandomText(rng);
            Ub334Settings settings = Baseline();
            c.set(settings, text);

            const auto result = BuildUb334SetCommand(DeviceFamily::UBQuin, settings);
            // A builder may refuse a text, and that is no failure here; only packets that were
            // built are compared.
            if (result) {
                ++built;
                ExpectOnlyOwnedBytesDiffer(base334, *result.packet, c.owned);
                ExpectWrittenPrefix(FieldBytes(*result.packet, c.owned.front()), text, c.utf8,
                                    c.maxChars);
            }
            // The UB packet ends at kPacketSize. A field that reaches beyond it has no bytes there
            // to compare, so such cases are checked in the larger packet only.
            if (c.owned.front().end() <= ub_layout::kPacketSize) {
                const auto ub = BuildUbSetCommand(settings); // the UB name is ANSI text
                if (ub) {
                    ExpectOnlyOwnedBytesDiffer(baseUb, *ub.packet, c.owned);
                    ExpectWrittenPrefix(FieldBytes(*ub.packet, c.owned.front()), text, false,
                                        c.maxChars);
                }
            }
        }
    }
    // 400 rounds of six cases make 2400 attempts. The lower limit keeps the test from passing
    // because nearly every text was refused and nothing was compared.
    EXPECT_GT(built, 500) << "the random texts should mostly be encodable";
}

TEST(BuilderFields, RandomPasswordsStayInThePasswordField) {
    std::mt19937 rng(7);
    const auto base = *BuildUb334PassCommand({1, 2, 3, 4, 5, 6}, "").packet;
    for (int round = 0; round < 400; ++round) {
        const std::string text = RandomText(rng);
        const auto result = BuildUb334PassCommand({1, 2, 3, 4, 5, 6}, text);
        if (result) {
            ExpectOnlyOwnedBytesDiffer(base, *result.packet, {ub_layout::kPassword});
            ExpectWrittenPrefix(FieldBytes(*result.packet, ub_layout::kPassword), text, false,
                                kPasswordMaxChars);
        } else {
            // A refusal has to name the password, the one text this command carries.
            EXPECT_EQ(result.refused, TextField::Password);
        }
    }
}

} // namespace
} // namespace nimbrax::protocol
