/*
 * Checks the commands built for UB3 and UBQuin and the reader of their find replies. One sample
 * record feeds the set tests: they change a field or two, build the packet and look at offsets or
 * compare it whole with a vector. Texts given as typed are encoded and cut to their fields, while
 * texts the device reported go back as bytes. On the reply side a vector is parsed and the named
 * readers are compared with its listed fields.
 */
#include "protocol/display_format.h"
#include "protocol/ub334_protocol.h"
#include "support/hex.h"
#include "support/protocol_vectors.h"

#include <gtest/gtest.h>

namespace nimbrax::protocol {
namespace {

using testing::ToHex;
namespace vectors = testing::vectors;

// These values are the ones in the UB3 set vector, so changing one that is sent breaks that byte
// comparison. The Quin vector needs a different relay address and nothing else.
Ub334Settings SampleSettings() {
    Ub334Settings s;
    s.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    s.ip = {192, 168, 1, 50};
    s.netmask = {255, 255, 255, 0};
    s.gateway = {192, 168, 1, 1};
    s.newMac = s.mac;
    s.relayAddress = "192.168.0.100";
    s.relayPort = 5000;
    s.name = "문 센서";
    s.password = "pw";
    s.group = 7;
    s.wifi.apEnabled = true;
    s.wifi.apAuth = 0;
    s.wifi.apSsid = "AP-NET";
    s.wifi.apPassword = "ap-pass";
    s.wifi.staEnabled = true;
    s.wifi.staAuth = 3;
    s.wifi.staSsid = "office";
    s.wifi.staPassword = "sta-pass";
    s.wifi.wifiMac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F};
    s.wifi.wifiIp = {192, 168, 2, 50};
    s.wifi.wifiNetmask = {255, 255, 255, 0};
    s.wifi.wifiGateway = {192, 168, 2, 1};
    s.wifi.wifiDhcp = true;
    return s;
}

// Reports a refusal as a test failure and then returns a packet of zeros, so callers can go on
// indexing it without a check of their own.
Ub334Packet Build(DeviceFamily family, const Ub334Settings& settings) {
    const auto built = BuildUb334SetCommand(family, settings);
    EXPECT_TRUE(built);
    return built.packet.value_or(Ub334Packet{});
}

// Reads up to the first NUL, which must therefore come somewhere after the offset. The result can
// run past the field if the field is full, so callers reading the tag cut it to four characters.
std::string CString(const Ub334Packet& p, std::size_t offset) {
    return reinterpret_cast<const char*>(&p[offset]);
}

// Walks the packet by offset. The Wi-Fi block begins at 240 with an enabled byte and an
// authentication byte, then a 16-byte SSID at 242 and a 16-byte password at 258; the station's
// four fields repeat that shape from 274. The ranges between and after the fields are checked for
// zeros, so a stray write there is noticed.
TEST(Ub334Protocol, SetCommandLaysOutWifiFields) {
    const auto p = Build(DeviceFamily::UBQuin, SampleSettings());
    EXPECT_EQ(CString(p, 0).substr(0, 4), "SETT");
    EXPECT_EQ(p[31], 0);
    EXPECT_EQ(ToHex(std::span(p).subspan(92, 4)), "c0a80064"); // 192.168.0.100
    EXPECT_EQ(p[61], 7);
    // 5000 is 0x1388, sent low byte first.
    EXPECT_EQ(ToHex(std::span(p).subspan(62, 2)), "8813");
    // The name takes 3 + 1 + 3 + 3 bytes in UTF-8, and the eleventh is the NUL.
    EXPECT_EQ(ToHex(std::span(p).subspan(64, 11)), "ebacb820ec84bcec849c00");
    EXPECT_EQ(p[240], 1);
    EXPECT_EQ(p[241], 0);
    EXPECT_EQ(CString(p, 242), "AP-NET");
    EXPECT_EQ(CString(p, 258), "ap-pass");
    EXPECT_EQ(p[274], 1);
    EXPECT_EQ(p[275], 3);
    EXPECT_EQ(CString(p, 276), "office");
    EXPECT_EQ(CString(p, 292), "sta-pass");
    // Wi-Fi MAC, IP, mask, gateway and DHCP flag lie back to back: 6 + 4 + 4 + 4 + 1 = 19 bytes,
    // 308 to 326, which is why the zeros start at 327.
    EXPECT_EQ(ToHex(std::span(p).subspan(308, 19)), "001a2b3c4d5fc0a80232ffffff00c0a8020101");
    EXPECT_TRUE(std::all_of(p.begin() + 128, p.begin() + 240, [](Byte b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(p.begin() + 327, p.end(), [](Byte b) { return b == 0; }));
}

TEST(Ub334Protocol, SetCommandsAreTheVectorsByteForByte) {
    EXPECT_EQ(ToHex(Build(DeviceFamily::UB3, SampleSettings())),
              ToHex(vectors::Ub3SetCommand().bytes));
    auto settings = SampleSettings();
    settings.relayAddress = "server1";
    EXPECT_EQ(ToHex(Build(DeviceFamily::UBQuin, settings)), ToHex(vectors::QuinSetCommand().bytes));
}

// UB3 has no group, so the 7 in the sample is ignored and the byte is 0. UBQuin has one, and there
// 0xFF stands for none chosen, since 0 is a valid group.
TEST(Ub334Protocol, GroupByteDependsOnTheFamily) {
    auto settings = SampleSettings();
    EXPECT_EQ(Build(DeviceFamily::UB3, settings)[61], 0);
    settings.group.reset();
    EXPECT_EQ(Build(DeviceFamily::UBQuin, settings)[61], 0xFF);
}

TEST(Ub334Protocol, NoAuthSelectionIsWrittenAsFF) {
    auto settings = SampleSettings();
    settings.wifi.apAuth.reset();
    settings.wifi.staAuth.reset();
    const auto p = Build(DeviceFamily::UB3, settings);
    EXPECT_EQ(p[241], 0xFF);
    EXPECT_EQ(p[275], 0xFF);
}

// A letter makes the text a name: flag 1 and a zero address. Otherwise the flag is 0 and the
// octets are read loosely, so 10.1.2 with its two dots gives zeros, and 300 wraps to 300 - 256 =
// 44, which is 2c.
TEST(Ub334Protocol, RelayAddressesDeriveFlagAndRelayIp) {
    const struct {
        const char* text;
        Byte isName;
        const char* relayIp;
    } cases[] = {
        {"192.168.0.100", 0, "c0a80064"},
        {"server1", 1, "00000000"},
        {"10.1.2", 0, "00000000"},
        {"300.1.1.1", 0, "2c010101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto settings = SampleSettings();
        settings.relayAddress = c.text;
        const auto p = Build(DeviceFamily::UB3, settings);
        EXPECT_EQ(p[31], c.isName);
        EXPECT_EQ(ToHex(std::span(p).subspan(92, 4)), c.relayIp);
    }
}

// The name field covers bytes 64 to 91. 20 bytes end at 83, so 84 to 91 must be zero. The SSID has
// 16 bytes from 242, so 15 letters leave 257 for the NUL, and 20 letters are cut to 15 rather than
// refused.
TEST(Ub334Protocol, TextLengthsFillTheirFieldsExactly) {
    auto settings = SampleSettings();
    settings.name = "한글이름ABCDEFGH"; // 4*3 + 8 = 20 UTF-8 bytes
    auto p = Build(DeviceFamily::UB3, settings);
    EXPECT_NE(p[83], 0);
    EXPECT_TRUE(std::all_of(p.begin() + 84, p.begin() + 92, [](Byte b) { return b == 0; }));

    settings.name = std::string(24, 'x');
    p = Build(DeviceFamily::UB3, settings);
    EXPECT_EQ(CString(p, 64), std::string(24, 'x'));

    settings.wifi.apSsid = "ABCDEFGHIJKLMNO"; // 15 letters: 15 bytes and the NUL
    p = Build(DeviceFamily::UB3, settings);
    EXPECT_EQ(CString(p, 242), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(p[257], 0);

    settings.wifi.apSsid = std::string(20, 's');
    EXPECT_EQ(CString(Build(DeviceFamily::UB3, settings), 242), std::string(15, 's'));
}

// 9 Hangul characters are 27 UTF-8 bytes: with its NUL the name fills its 28-byte field.
TEST(Ub334Protocol, ANameWhoseBytesFillItsFieldIsSentWhole) {
    for (DeviceFamily family : {DeviceFamily::UB3, DeviceFamily::UBQuin}) {
        SCOPED_TRACE(std::string(Traits(family).key));
        // Both names are 27 bytes long, 9 * 3 and 8 * 3 + 3, though the second has 11 characters.
        for (const std::string name : {"가나다라마바사아자", "가나다라마바사아abc"}) {
            auto settings = SampleSettings();
            settings.name = name;
            const auto p = Build(family, settings);
            EXPECT_EQ(CString(p, 64), name);
            EXPECT_EQ(p[91], 0);
        }
    }
}

// 24 characters are within the character limit, so it is the byte limit that cuts: 27 / 3 = 9
// whole syllables.
TEST(Ub334Protocol, LongHangulNameIsCutAtACharacterBoundary) {
    auto settings = SampleSettings();
    settings.name = "가나다라마바사아자차카타파하가나다라마바사아자차"; // 24 chars, 72 bytes
    const auto p = Build(DeviceFamily::UB3, settings);
    const std::string written = CString(p, 64);
    EXPECT_EQ(written, "가나다라마바사아자"); // 27 bytes and a NUL
    EXPECT_EQ(p[91], 0);
}

// Fields nobody edited go back as the device reported them: no decoding, no cut, no check.
TEST(Ub334Protocol, ReportedTextsAreSentByteForByte) {
    // The first case keeps the 5 bytes before the NUL and replaces the junk behind it with zeros,
    // 5 + 23 = 28. The second has no NUL and gets none added, so all 28 bytes are the name.
    const struct {
        const char* what;
        FieldSpan field;
        std::string reported; // a reply's field, NUL included where the field has room
        std::string sent;     // the command's field up to its end
        void (*take)(Ub334Settings&, FieldText);
    } cases[] = {
        {"name that is not UTF-8", ub_layout::kName, std::string("ab\xFF\xC3(\0junk", 10),
         std::string("ab\xFF\xC3(") + std::string(23, '\0'),
         [](Ub334Settings& s, FieldText t) {
             s.name = std::move(t);
         }},
        {"name of 28 bytes without a NUL", ub_layout::kName, std::string(28, 'n'),
         std::string(28, 'n'),
         [](Ub334Settings& s, FieldText t) {
             s.name = std::move(t);
         }},
        {"relay host name beyond 24 characters", ub_layout::kRelayAddress,
         std::string(27, 'r') + '\0', std::string(27, 'r') + '\0',
         [](Ub334Settings& s, FieldText t) {
             s.relayAddress = std::move(t);
         }},
        {"SSID in CP949 bytes that do not decode", ub334_layout::kStaSsid, "\xB0\xA1\xFF",
         std::string("\xB0\xA1\xFF") + std::string(13, '\0'),
         [](Ub334Settings& s, FieldText t) {
             s.wifi.staSsid = std::move(t);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto settings = SampleSettings();
        // Zero-filled to the size of the field, so the 3-byte SSID arrives with NULs behind it as
        // it would in a reply.
        std::vector<Byte> reply(c.field.size, 0);
        std::copy(c.reported.begin(), c.reported.end(), reply.begin());
        c.take(settings, FieldText::Reported(reply));
        const auto p = Build(DeviceFamily::UBQuin, settings);
        EXPECT_EQ(std::string(p.begin() + c.field.offset, p.begin() + c.field.end()), c.sent);
        // Just the relay case carries a host name; in the others the sample's dotted address
        // stays, so the flag must be 0.
        EXPECT_EQ(p[ub_layout::kRelayIsName], c.field.offset == ub_layout::kRelayAddress.offset);
    }
}

TEST(Ub334Protocol, RecordReadersIncludeWifiAndType) {
    const auto record = ParseUb334Record(vectors::QuinFindReply().bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name(), "가");
    EXPECT_EQ(record->group(), 42);
    EXPECT_EQ(record->relayPort(), 5000);
    EXPECT_EQ(record->deviceType(), "Quin-8DI");
    EXPECT_EQ(record->apAuth(), 2);
    EXPECT_EQ(record->staSsid(), "office");
    EXPECT_EQ(record->wifiIp(), (Ipv4Address{192, 168, 2, 50}));
    // The reader gives the DHCP byte as it stands, here 2, without squeezing it into on or off.
    EXPECT_EQ(record->wifiDhcp(), 2);
    EXPECT_EQ(record->wifiPresent(), 1);
}

// The readers the list and the form use, field by field against both families' vectors.
TEST(Ub334Protocol, NamedReadersReadTheVectors) {
    for (const auto* v : {&vectors::Ub3FindReply(), &vectors::QuinFindReply()}) {
        SCOPED_TRACE(v->name);
        // Looks a field up by key in the vector, as the expected side of the comparisons below. A
        // key the vector lacks gives the number -1, so comparing a text reader with it fails.
        const auto expected = [v](std::string_view key) -> FieldValue {
            for (const auto& field : v->fields) {
                if (field.key == key) {
                    return field.value;
                }
            }
            return std::int64_t{-1}; // UB3 carries no group and no device type
        };
        const auto text = [](const std::string& s) {
            return FieldValue(s);
        };
        // Widens a reader's number to the integer type of the variant; the braces refuse to
        // compile a type that would be narrowed.
        const auto number = [](auto n) {
            return FieldValue(std::int64_t{n});
        };
        const auto r = ParseUb334Record(v->bytes);
        ASSERT_TRUE(r);
        EXPECT_EQ(text(FormatMacUpper(r->mac())), expected("mac"));
        EXPECT_EQ(text(FormatIpv4(r->ip())), expected("ip"));
        EXPECT_EQ(text(FormatIpv4(r->netmask())), expected("netmask"));
        EXPECT_EQ(text(FormatIpv4(r->gateway())), expected("gateway"));
        EXPECT_EQ(number(r->dhcp()), expected("dhcp"));
        EXPECT_EQ(text(r->name()), expected("name"));
        EXPECT_EQ(text(r->relayAddress()), expected("relayAddress"));
        EXPECT_EQ(number(r->mode()), expected("mode"));
        EXPECT_EQ(number(r->relayPort()), expected("relayPort"));
        EXPECT_EQ(text(r->password()), expected("password"));
        if (v->family == DeviceFamily::UBQuin) {
            EXPECT_EQ(number(r->group()), expected("group"));
            EXPECT_EQ(text(r->deviceType()), expected("deviceType"));
        }
        EXPECT_EQ(number(r->apEnabled()), expected("apEnabled"));
        EXPECT_EQ(number(r->apAuth()), expected("apAuth"));
        EXPECT_EQ(text(r->apSsid()), expected("apSsid"));
        EXPECT_EQ(text(r->apPassword()), expected("apPassword"));
        EXPECT_EQ(number(r->staEnabled()), expected("staEnabled"));
        EXPECT_EQ(number(r->staAuth()), expected("staAuth"));
        EXPECT_EQ(text(r->staSsid()), expected("staSsid"));
        EXPECT_EQ(text(r->staPassword()), expected("staPassword"));
        EXPECT_EQ(text(FormatMacUpper(r->wifiMac())), expected("wifiMac"));
        EXPECT_EQ(text(FormatIpv4(r->wifiIp())), expected("wifiIp"));
        EXPECT_EQ(text(FormatIpv4(r->wifiNetmask())), expected("wifiNetmask"));
        EXPECT_EQ(text(FormatIpv4(r->wifiGateway())), expected("wifiGateway"));
        EXPECT_EQ(number(r->wifiDhcp()), expected("wifiDhcp"));
        EXPECT_EQ(number(r->wifiPresent()), expected("wifiPresent"));
    }
}

TEST(Ub334Protocol, CommandsAreTheVectorsByteForByte) {
    EXPECT_EQ(ToHex(MakeUb334Command("FIND")), ToHex(vectors::Ub334FindCommand()));
    const auto pass = BuildUb334PassCommand({1, 2, 3, 4, 5, 6}, "새암호");
    ASSERT_TRUE(pass);
    EXPECT_EQ(ToHex(*pass.packet), ToHex(vectors::Ub334PassCommand().bytes));
}

// With an empty password nothing but the tag and the MAC is set, so everything from byte 12 on is
// zero.
TEST(Ub334Protocol, PassCommandIs334BytesWithTagMacAndPassword) {
    const auto built = BuildUb334PassCommand({1, 2, 3, 4, 5, 6}, "");
    ASSERT_TRUE(built);
    EXPECT_EQ(CString(*built.packet, 0).substr(0, 4), "PASS");
    EXPECT_EQ(built.packet->at(96), 0);
    EXPECT_TRUE(std::all_of(built.packet->begin() + 12, built.packet->end(),
                            [](Byte v) { return v == 0; }));
}

} // namespace
} // namespace nimbrax::protocol
