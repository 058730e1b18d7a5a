/*
 * Checks the byte layout of UB packets in both directions. A sample reply goes through
 * ParseUbRecord and is read back field by field, while settings go through BuildUbSetCommand or
 * BuildUbPassCommand and are compared at fixed offsets. A builder's result tests true when it
 * holds a packet, and otherwise names the text field it refused. Shared vectors give the expected
 * packets as a whole, so a stray byte outside the checked fields fails too.
 */
#include "protocol/ub_protocol.h"
#include "support/hex.h"
#include "support/protocol_vectors.h"

#include <gtest/gtest.h>

namespace nimbrax::protocol {
namespace {

using testing::ToHex;

namespace vectors = testing::vectors;

// 00:1A:2B:3C:4D:5E at 10.0.0.7, relay.example:5000 in standalone mode, "가 door", "secret".
UbRecord::Bytes UbReply() {
    return RecordFrom<UbRecord>(vectors::UbFindReply().bytes).bytes();
}

// The set test compares the whole packet with vectors::UbSetCommand, so a change here has to go
// with one there. The other tests alter one field of a copy.
UbSettings SampleSettings() {
    UbSettings s;
    s.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    s.ip = {10, 0, 0, 8};
    s.netmask = {255, 255, 0, 0};
    s.gateway = {10, 0, 0, 1};
    s.dhcp = true;
    s.newMac = s.mac;
    s.relayAddress = "10.0.0.5";
    s.mode = 2;
    s.relayPort = 5000;
    s.name = "가 door";
    s.password = "secret";
    return s;
}

TEST(UbProtocol, RecordReadersDecodeEveryField) {
    const auto record = ParseUbRecord(UbReply());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->mac(), (MacAddress{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(record->ip(), (Ipv4Address{10, 0, 0, 7}));
    EXPECT_EQ(record->netmask(), (Ipv4Address{255, 255, 255, 0}));
    EXPECT_EQ(record->gateway(), (Ipv4Address{10, 0, 0, 1}));
    // The reader gives the byte as a number, here 2, while the settings take a bool that is sent
    // as 1.
    EXPECT_EQ(record->dhcp(), 2);
    EXPECT_EQ(record->relayAddress(), "relay.example");
    EXPECT_EQ(record->mode(), 1);
    EXPECT_EQ(record->relayPort(), 5000); // 13 88, big-endian
    EXPECT_EQ(record->name(), "가 door");
    EXPECT_EQ(record->password(), "secret");
}

TEST(UbProtocol, SetCommandLaysOutEveryField) {
    const auto built = BuildUbSetCommand(SampleSettings());
    ASSERT_TRUE(built);
    const UbPacket& p = *built.packet;
    EXPECT_EQ(std::string(p.begin(), p.begin() + 4), "SETT");
    EXPECT_EQ(ToHex(std::span(p).subspan(6, 6)), "001a2b3c4d5e");
    // Four fields in a row: ip 0a000008, netmask ffff0000, gateway 0a000001, and dhcp as 01.
    EXPECT_EQ(ToHex(std::span(p).subspan(12, 13)), "0a000008ffff00000a00000101");
    EXPECT_EQ(ToHex(std::span(p).subspan(25, 6)), "001a2b3c4d5e");
    EXPECT_EQ(p[31], 0); // dotted relay address
    // Read as a C string, so a zero byte has to follow the text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[32])), "10.0.0.5");
    EXPECT_EQ(p[60], 2);
    // 5000 is 0x1388. The command carries 88 first but the reply carries 13 first, so the two
    // directions cannot share one port conversion.
    EXPECT_EQ(ToHex(std::span(p).subspan(62, 2)), "8813"); // port 5000, little-endian
    // CP949 holds 가 in two bytes, b0 a1; then come the blank 20, "door" as 646f6f72, and a zero.
    EXPECT_EQ(ToHex(std::span(p).subspan(64, 8)), "b0a120646f6f7200");
    // The dotted relay address travels twice, as text at 32 and as four binary bytes here.
    EXPECT_EQ(ToHex(std::span(p).subspan(92, 4)), "0a000005");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[96])), "secret");
    EXPECT_EQ(ToHex(p), ToHex(vectors::UbSetCommand().bytes));
}

TEST(UbProtocol, RelayHostNameSetsTheFlagAndLeavesRelayIpZero) {
    auto settings = SampleSettings();
    settings.relayAddress = "relay1.example";
    const auto built = BuildUbSetCommand(settings);
    ASSERT_TRUE(built);
    EXPECT_EQ(built.packet->at(31), 1);
    EXPECT_EQ(ToHex(std::span(*built.packet).subspan(92, 4)), "00000000");
}

TEST(UbProtocol, EmptyPasswordLeavesThePasswordFieldZero) {
    auto settings = SampleSettings();
    settings.password.clear();
    const auto built = BuildUbSetCommand(settings);
    ASSERT_TRUE(built);
    EXPECT_EQ(ToHex(std::span(*built.packet).subspan(96, 32)), std::string(64, '0'));
}

TEST(UbProtocol, ReportedPasswordBytesAreEchoedExactly) {
    // 32 bytes without NUL, including bytes that do not decode in CP949.
    auto reply = UbReply();
    for (std::size_t i = 0; i < 32; ++i) {
        // Gives 'a', FF, 'c', FF and so on; i % 26 starts the letters again at i = 26, which gives
        // 'a'.
        reply[96 + i] = static_cast<Byte>(i % 2 ? 0xFF : 'a' + i % 26);
    }
    const auto record = ParseUbRecord(reply);
    auto settings = SampleSettings();
    // The raw bytes are passed on, not password(), since decoded text could not bring back bytes
    // that have no character.
    settings.password = record->passwordBytes();
    const auto built = BuildUbSetCommand(settings);
    ASSERT_TRUE(built);
    EXPECT_TRUE(std::equal(reply.begin() + 96, reply.end(), built.packet->begin() + 96));
}

TEST(UbProtocol, PassCommandCarriesMacAndNewPassword) {
    const auto built = BuildUbPassCommand({1, 2, 3, 4, 5, 6}, "새암호");
    ASSERT_TRUE(built);
    const UbPacket& p = *built.packet;
    EXPECT_EQ(std::string(p.begin(), p.begin() + 4), "PASS");
    EXPECT_EQ(ToHex(std::span(p).subspan(6, 6)), "010203040506");
    // Decodes all 32 bytes: three characters take six, and the 26 zeros after them must not show
    // up in the text.
    EXPECT_EQ(AnsiToText(std::span(p).subspan(96, 32)), "새암호");
    EXPECT_TRUE(std::all_of(p.begin() + 12, p.begin() + 96, [](Byte b) { return b == 0; }));
    EXPECT_EQ(ToHex(p), ToHex(vectors::UbPassCommand().bytes));
}

TEST(UbProtocol, TextsTheCodePageCannotHoldAreRefusedByField) {
    auto settings = SampleSettings();
    settings.name = "coffee ☕";
    EXPECT_EQ(BuildUbSetCommand(settings).refused, TextField::Name);
    EXPECT_FALSE(BuildUbSetCommand(settings));
    // Starts afresh so that the bad name is gone and the relay address is the only text left to
    // refuse.
    settings = SampleSettings();
    settings.relayAddress = "☕.example";
    EXPECT_EQ(BuildUbSetCommand(settings).refused, TextField::RelayAddress);
    EXPECT_EQ(BuildUbPassCommand({}, "pw☕").refused, TextField::Password);
}

TEST(UbProtocol, LongNamesAreCutToTwentyFourCharacters) {
    auto settings = SampleSettings();
    settings.name = std::string(30, 'n');
    const auto built = BuildUbSetCommand(settings);
    ASSERT_TRUE(built);
    // The name starts at 64, so 24 letters end at 87 and byte 88 must be zero for the string to
    // stop there.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&built.packet->at(64))),
              std::string(24, 'n'));
}

TEST(UbProtocol, ErasedTextIsClearedOnlyWhenBothLeadingBytesAreFF) {
    auto reply = UbReply();
    reply[64] = 0xFF, reply[65] = 0xFF;
    // Byte 33 is still the 'e' of "relay.example", so the pair is FF 65 and the field must stay as
    // it is.
    reply[32] = 0xFF; // only one FF: not erased
    ClearErasedText(reply, ub_layout::kName);
    ClearErasedText(reply, ub_layout::kRelayAddress);
    EXPECT_EQ(reply[64], 0);
    EXPECT_EQ(reply[32], 0xFF);
    EXPECT_EQ(UbRecord(reply).name(), "");
}

TEST(UbProtocol, TagIsReadOnlyFromExactly128Bytes) {
    const auto find = MakeUbCommand("FIND");
    EXPECT_EQ(ToHex(find), ToHex(vectors::UbFindCommand()));
    EXPECT_EQ(ToHex(MakeUbCommand("QUIT")), ToHex(vectors::UbQuitCommand()));
    EXPECT_EQ(UbTagOf(find), "FIND");
    // One byte short gives no tag at all, although the four letters are there.
    EXPECT_EQ(UbTagOf(std::span(find).first(127)), std::nullopt);
    EXPECT_FALSE(ParseUbRecord(find)); // our own FIND heard back
}

} // namespace
} // namespace nimbrax::protocol
