/*
 * Checks the server family's datagrams in both directions: the command builders against fixed
 * bytes, and the parsers for a record, an acknowledgement and a quit command. A find reply and a
 * set command are both 37 bytes long and differ in their letter, so the parsers are also given
 * datagrams they must not take. Several parser cases start from a copy of one find reply and
 * change a few bytes of it.
 */
#include "protocol/server_protocol.h"
#include "support/hex.h"
#include "support/protocol_vectors.h"

#include <gtest/gtest.h>

namespace nimbrax::protocol {
namespace {

using testing::FromHex;
using testing::ToHex;

namespace vectors = testing::vectors;

// G reply of 00:1A:2B:3C:4D:5E at 192.168.0.20, gateway 192.168.0.1, mask 255.255.255.0.
std::vector<Byte> ServerReply() {
    // Returned by value, so a test can change its copy without touching the shared vector.
    return vectors::ServerFindReply().bytes;
}

// The packet is 02, the letter, the MAC, then IP, gateway and mask, twelve ASCII digits, four zero
// bytes and 03: 2 + 6 + 12 + 12 + 4 + 1 = 37 bytes.
TEST(ServerProtocol, SetCommandMatchesTheDocumentedBytes) {
    const auto packet =
        BuildServerSetCommand('D', {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, {192, 168, 0, 20},
                              {192, 168, 0, 1}, {255, 255, 255, 0}, "001A2B3C4D5E");
    EXPECT_EQ(ToHex(packet), ToHex(FromHex("02 44 00 1A 2B 3C 4D 5E C0 A8 00 14 C0 A8 00 01"
                                           "FF FF FF 00 303031413242334334443545 00000000 03")));
    EXPECT_EQ(ToHex(packet), ToHex(vectors::ServerSetCommandDhcp().bytes));
    const auto staticSet = BuildServerSetCommand('S', {0x02, 0, 0, 0, 0, 0x07}, {10, 0, 0, 99},
                                                 {10, 0, 0, 1}, {255, 255, 255, 0}, "020000000007");
    EXPECT_EQ(ToHex(staticSet), ToHex(vectors::ServerSetCommandStatic().bytes));
}

TEST(ServerProtocol, CommandsAreTheirThreeBytes) {
    EXPECT_EQ(ToHex(MakeServerCommand('G')), ToHex(vectors::ServerFindCommand()));
    EXPECT_EQ(ToHex(MakeServerCommand('Q')), ToHex(vectors::ServerQuitCommand()));
}

// Of the 18 characters given, 12 go into bytes 20 to 31. A longer text must not run into the four
// zero bytes and the closing 03 behind them.
TEST(ServerProtocol, SetCommandNeverWritesMoreThanTwelveDigits) {
    const auto packet = BuildServerSetCommand('S', {}, {}, {}, {}, "0123456789ABCDEFGH");
    EXPECT_EQ(std::string(packet.begin() + 20, packet.begin() + 32), "0123456789AB");
    EXPECT_EQ(ToHex(std::span(packet).subspan(32, 4)), "00000000");
    EXPECT_EQ(packet[36], 0x03);
}

TEST(ServerProtocol, RecordReadersFollowTheServerFieldOrder) {
    const auto record = ParseServerRecord(ServerReply());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->mac(), (MacAddress{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(record->ip(), (Ipv4Address{192, 168, 0, 20}));
    EXPECT_EQ(record->gateway(), (Ipv4Address{192, 168, 0, 1}));
    EXPECT_EQ(record->netmask(), (Ipv4Address{255, 255, 255, 0}));
    EXPECT_EQ(record->name(), "relay-01");
    EXPECT_EQ(record->dhcp(), 1);
}

// Fills the 16 name bytes from 20 to 35, so there is no NUL to stop at, and puts a letter right
// behind them. A reader looking only for a NUL would return that X as a seventeenth character.
TEST(ServerProtocol, NameWithoutNulStopsBeforeTheDhcpByte) {
    auto bytes = ServerReply();
    std::fill(bytes.begin() + 20, bytes.begin() + 36, 'N');
    bytes[36] = 'X';
    const auto record = ParseServerRecord(bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name(), std::string(16, 'N'));
}

// 0xFF has to come out as -1, not 255, so the byte is sign-extended.
TEST(ServerProtocol, DhcpIsASignedByte) {
    auto bytes = ServerReply();
    bytes[36] = 0xFF;
    EXPECT_EQ(ParseServerRecord(bytes)->dhcp(), -1);
}

TEST(ServerProtocol, RecordsAckAndQuitNeedTheirExactShape) {
    struct Case {
        const char* name;
        std::vector<Byte> bytes;
        bool record;
        std::optional<char> ack;
        bool quit;
    };
    // Builds the 21-byte shape of an acknowledgement: 02, the letter, zeros and a closing byte at
    // index 20. Passing the last byte in lets one case break just that.
    auto ack = [](Byte letter, Byte last) {
        std::vector<Byte> b(21, 0);
        b[0] = 0x02, b[1] = letter, b[20] = last;
        return b;
    };
    auto longReply = ServerReply();
    longReply.push_back(0);
    // As long as a reply and equal to it but for the letter, so length alone must not make it a
    // record.
    auto ownSet = ServerReply();
    ownSet[1] = 'S';
    const Case cases[] = {
        {"G reply", ServerReply(), true, std::nullopt, false},
        {"38 bytes", longReply, false, std::nullopt, false},
        {"own S command heard back", ownSet, false, std::nullopt, false},
        {"S ack", ack('S', 3), false, 'S', false},
        {"D ack", ack('D', 3), false, 'D', false},
        {"ack without ETX", ack('S', 4), false, std::nullopt, false},
        {"ack of another letter", ack('G', 3), false, std::nullopt, false},
        {"20 bytes", std::vector<Byte>(20, 0), false, std::nullopt, false},
        {"Q command", vectors::ServerQuitCommand(), false, std::nullopt, true},
        {"own G command", vectors::ServerFindCommand(), false, std::nullopt, false},
        {"device's S ack", vectors::ServerAcknowledgement(), false, 'S', false},
        {"own D command heard back", vectors::ServerSetCommandDhcp().bytes, false, std::nullopt,
         false},
        {"Q command too long", FromHex("02 51 03 00"), false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseServerRecord(c.bytes).has_value(), c.record);
        EXPECT_EQ(ParseServerAck(c.bytes), c.ack);
        EXPECT_EQ(IsServerQuit(c.bytes), c.quit);
    }
}

} // namespace
} // namespace nimbrax::protocol
