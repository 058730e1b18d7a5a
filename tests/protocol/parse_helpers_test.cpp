/*
 * Pins down the lenient text helpers and the address formatters. The port and octet readers return
 * a number even for malformed text, wrapping or falling back to 0 where a strict reader would
 * refuse. For IPv4 addresses, formatting and parsing are checked as inverses of each other.
 */
#include "protocol/display_format.h"
#include "protocol/parse_helpers.h"

#include <gtest/gtest.h>

namespace nimbrax::protocol {
namespace {

// Reading stops at the first character that does not belong to the number, which is then cut to 16
// bits. So 70000 gives 70000 - 65536 = 4464, 65536 gives 0 and -1 gives 65535.
TEST(ParseHelpers, ParsePortKeepsTheLow16BitsOfAnAtoiRead) {
    const struct {
        const char* text;
        std::uint16_t port;
    } cases[] = {{"5000", 5000}, {"  80", 80},    {"80abc", 80}, {"-1", 65535},
                 {"65536", 0},   {"70000", 4464}, {"", 0},       {"abc", 0},
                 {"+21", 21},    {"\t443 ", 443}, {"١٢", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePort(c.text), c.port) << c.text;
    }
}

// Both conditions show at the edge: 1... has three dots but only four characters and gives zeros,
// while 1.2.. has five and is read, its empty parts as 0. Each part is cut to a byte, so 300
// becomes 300 - 256 = 44 and -1 becomes 255.
TEST(ParseHelpers, DottedOctetNeedsThreeDotsAndFiveCharacters) {
    const struct {
        const char* text;
        std::array<Byte, 4> octets;
    } cases[] = {
        {"10.0.0.5", {10, 0, 0, 5}},    {"300.1.1.1", {44, 1, 1, 1}}, {"10.1.2", {0, 0, 0, 0}},
        {"1...", {0, 0, 0, 0}},         {"1.2..", {1, 2, 0, 0}},      {"1.2.3.4.5", {0, 0, 0, 0}},
        {" 7.08.-1.x", {7, 8, 255, 0}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(DottedOctet(c.text, i), c.octets[static_cast<std::size_t>(i)])
                << c.text << " part " << i;
        }
    }
}

TEST(ParseHelpers, HasLetterLooksForAsciiLetters) {
    EXPECT_TRUE(HasLetter("server1"));
    EXPECT_TRUE(HasLetter("10.0.0.x"));
    EXPECT_FALSE(HasLetter("10.0.0.5"));
    EXPECT_FALSE(HasLetter("서버"));
}

TEST(ParseHelpers, MacTextByteReadsHexPairsOfA17CharacterText) {
    EXPECT_EQ(MacTextByte("00:1A:2B:3C:4D:5E", 1), 0x1A);
    EXPECT_EQ(MacTextByte("00:1a:2b:3c:4d:5e", 5), 0x5E);
    EXPECT_EQ(MacTextByte("00-1A-2B-3C-4D-5E", 2), 0x2B); // separators are not looked at
    EXPECT_EQ(MacTextByte("0G:1A:2B:3C:4D:5E", 0), 0x00); // G skipped: "0" alone
    EXPECT_EQ(MacTextByte("001A2B3C4D5E", 0), 0);
}

// The text must have 17 characters and five colons; removing the colons then leaves 12 digits. The
// case with two colons in a row also has 17 characters, but six colons.
TEST(ParseHelpers, MacTextToDigitsCountsColonsAndCharacters) {
    EXPECT_EQ(MacTextToDigits("00:1A:2B:3C:4D:5E"), "001A2B3C4D5E");
    EXPECT_EQ(MacTextToDigits("001A:2B:3C:4D:5E:"), "001A2B3C4D5E"); // placement not checked
    EXPECT_EQ(MacTextToDigits("00-1A-2B-3C-4D-5E"), std::nullopt);
    EXPECT_EQ(MacTextToDigits("00:1A:2B:3C:4D:5"), std::nullopt);
    EXPECT_EQ(MacTextToDigits("00:1A:2B:3C:4D::E"), std::nullopt);
    EXPECT_EQ(MacTextToDigits("00:1A:2B:3C:4D:가E"), std::nullopt);
}

// A letter makes the text a name, and a name leaves ip all zero. 10.0.0 has just two dots, so its
// ip stays zero as well.
TEST(ParseHelpers, RelayTargetOfNameOrDottedAddress) {
    EXPECT_TRUE(RelayTargetOf("relay.example").isName);
    EXPECT_EQ(RelayTargetOf("relay.example").ip, (Ipv4Address{}));
    EXPECT_EQ(RelayTargetOf("10.0.0.5").ip, (Ipv4Address{10, 0, 0, 5}));
    EXPECT_EQ(RelayTargetOf("10.0.0").ip, (Ipv4Address{}));
}

TEST(DisplayFormat, AddressesAreWrittenAsTheListAndFormShowThem) {
    const struct {
        Ipv4Address ip;
        std::string text;
    } ips[] = {{{0, 0, 0, 0}, "0.0.0.0"},
               {{255, 255, 255, 255}, "255.255.255.255"},
               {{10, 101, 24, 9}, "10.101.24.9"},
               {{192, 168, 100, 10}, "192.168.100.10"}};
    for (const auto& c : ips) {
        EXPECT_EQ(FormatIpv4(c.ip), c.text);
        EXPECT_EQ(ParseIpv4(c.text), c.ip);
    }
    const MacAddress mac{0x02, 0x4E, 0x58, 0x0A, 0xF0, 0x00};
    EXPECT_EQ(FormatMacLower(mac), "02:4e:58:0a:f0:00");
    EXPECT_EQ(FormatMacUpper(mac), "02:4E:58:0A:F0:00");
    EXPECT_EQ(FormatMacUpper(MacAddress{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "FF:FF:FF:FF:FF:FF");
}

} // namespace
} // namespace nimbrax::protocol
