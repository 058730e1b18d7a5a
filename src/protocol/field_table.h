/*
 * Builds the compile-time tables that say which bytes of each datagram hold which setting, one set
 * of rows and layouts for the server family and others for the I/O families. Blocks of rows common
 * to several I/O families are written once and put together by Join, so a change to one block
 * reaches each family that uses it. A setting may sit in one place in a reply and another in a set
 * command, so a place is read from the row for the message at hand. Layouts hold the length and
 * fixed bytes apart from the rows, and a row's offset plus size has to stay within that length.
 */
#pragma once

#include "protocol/field_row.h"

#include <algorithm>
#include <array>

// The one description of every family's datagrams and of a device's settings: each field's
// place in every message, what it may hold, and how people name it. Codecs, the command line,
// the simulator, the window's lists and limits, and the tests' byte vectors all go through it;
// a new field is one new row here (the window adds its control). Offsets are the byte tables
// of the protocol; the rows of a family are listed in the order reports show them.
namespace nimbrax::protocol::field_table {

using K = FieldKind;

// The outer braces fill a Placement, the inner ones its FieldSpan. A size above zero is what makes
// present() true.
constexpr Placement At(std::size_t offset, std::size_t size, FieldKind kind) {
    return {{offset, size}, kind};
}
// For kinds that take one byte. A port takes two, so it needs the three-argument form; with this
// one its span would cover only the first byte.
constexpr Placement At(std::size_t offset, FieldKind kind) {
    return {{offset, 1}, kind};
}

// The result's size is the sum of the deduced sizes, so a row added to a block needs no count
// changed elsewhere. Rows keep the order of the arguments, which is the order reports show.
template <std::size_t... N> constexpr auto Join(const std::array<FieldRow, N>&... parts) {
    std::array<FieldRow, (N + ...)> out{};
    // std::copy returns the position after the last row it wrote, and the comma fold runs from
    // left to right, so each block begins where the one before it ended.
    auto next = out.begin();
    ((next = std::copy(parts.begin(), parts.end(), next)), ...);
    return out;
}

// The same row with its text written in another code page.
constexpr FieldRow InCodePage(FieldRow row, FieldKind kind) {
    // Only the reply and set places change kind. A row that also had a pass or ack place would
    // keep its old kind there, so such a row needs more lines here.
    row.reply.kind = kind;
    row.set.kind = kind;
    return row;
}

// The numbers match FieldKind::Flag, where 1 is on. The server's dhcp row uses these names too,
// although its set command holds a letter, so there the number has to be turned into 'D' or 'S'.
inline constexpr ValueName kOnOff[] = {{"on", 1, "on"}, {"off", 0, "off"}};
// The number is the byte at offset 60 of the I/O datagrams, not a position in this list.
inline constexpr ValueName kModes[] = {
    {"client", 0, "client"}, {"standalone", 1, "standalone"}, {"server", 2, "server"}};
// Used by both the access-point and the station rows, so an entry added here is offered for both.
inline constexpr ValueName kWifiAuths[] = {
    {"wpa2", 0, "WPA2"}, {"wpa", 1, "WPA"}, {"wep", 2, "WEP"}, {"none", 3, "NONE"}};
// Lies outside the values it stands beside: 0 to 3 for the Wi-Fi auths and 0 to 100 for the group.
// It must stay outside if either range grows.
inline constexpr std::int64_t kNothingChosen = 0xFF;
// One less than the 16 bytes of each such field, which leaves a byte for the NUL when every
// character takes one byte.
inline constexpr std::size_t kWifiTextChars = 15; // each of the four Wi-Fi texts
// A /31 or /32 leaves no host beside the device; a /0 is no network.
inline constexpr PrefixLengths kNetmaskPrefixes{.min = 1, .max = 30};

// --- the server family ----------------------------------------------------------------------

inline constexpr auto kServerRows = std::to_array<FieldRow>({
    {.key = "mac",
     .label = "MAC",
     .reply = At(2, 6, K::Mac),
     .set = At(2, 6, K::Mac),
     .role = FieldRole::Identity,
     .listed = true},
    {.key = "ip",
     .label = "ip",
     .reply = At(8, 4, K::Ipv4),
     .set = At(8, 4, K::Ipv4),
     .usedUnless = "dhcp",
     .address = AddressKind::DeviceAddress,
     .option = "ip",
     .listed = true},
    {.key = "netmask",
     .label = "netmask",
     .reply = At(16, 4, K::Ipv4),
     .set = At(16, 4, K::Ipv4),
     .usedUnless = "dhcp",
     .address = AddressKind::Netmask,
     .option = "netmask",
     .listed = true},
    {.key = "gateway",
     .label = "gateway",
     .reply = At(12, 4, K::Ipv4),
     .set = At(12, 4, K::Ipv4),
     .usedUnless = "dhcp",
     .address = AddressKind::Gateway,
     .option = "gateway",
     .listed = true},
    {.key = "dhcp",
     .label = "dhcp",
     .reply = At(36, K::SignedFlag),
     .set = At(1, K::DhcpLetter),
     .ack = At(1, K::DhcpLetter),
     .names = kOnOff,
     .option = "dhcp",
     .listed = true},
    {.key = "name",
     .label = "name",
     .reply = At(20, 16, K::AnsiText),
     .role = FieldRole::ReadOnly,
     .listed = true},
    {.key = "macText",
     .label = "MAC text",
     .set = At(20, 13, K::MacDigits),
     .role = FieldRole::Derived,
     .derivation = Derivation::MacDigitsOfMac,
     .maxChars = 12},
});

// A string_view made from a literal stops before its NUL, so each part here is one byte long. For
// the same reason a fixed part written this way cannot contain a zero byte.
inline constexpr FixedPart kStxG[] = {{"stx", 0, "\x02"}, {"command", 1, "G"}, {"etx", 2, "\x03"}};
inline constexpr FixedPart kStxQ[] = {{"stx", 0, "\x02"}, {"command", 1, "Q"}, {"etx", 2, "\x03"}};
// No ETX is listed, because the last byte of this reply, offset 36, holds the dhcp flag.
inline constexpr FixedPart kGReply[] = {{"stx", 0, "\x02"}, {"command", 1, "G"}};
// Byte 1 is not fixed: it carries the dhcp letter where the G and Q commands have their command
// letter. Bytes 33 to 35 belong to no row, since the MAC digits end at 20 + 13 = 33.
inline constexpr FixedPart kServerSet[] = {{"stx", 0, "\x02"}, {"etx", 36, "\x03"}};
// Byte 1 is again the dhcp letter, read through the ack place of the dhcp row. The ETX at 20 is
// the last of the 21 bytes.
inline constexpr FixedPart kServerAck[] = {{"stx", 0, "\x02"}, {"etx", 20, "\x03"}};

// The G reply and the set command are both 37 bytes long, so length alone does not tell them
// apart; byte 1 does, 'G' against 'D' or 'S'. The password messages and the setm acknowledgement
// have no entry, so LayoutIn throws for them, which stops the build when it is evaluated in a
// constant expression.
inline constexpr auto kServerLayouts = std::to_array<MessageLayout>({
    {Message::FindCommand, "G command", 3, true, kStxG},
    {Message::QuitCommand, "Q command", 3, true, kStxQ},
    {Message::FindReply, "G reply", 37, false, kGReply},
    {Message::SetCommand, "set command", 37, true, kServerSet},
    {Message::SetAck, "acknowledgement", 21, false, kServerAck},
});

// --- the I/O families: bytes 0-127, the whole of a UB datagram ------------------------------

inline constexpr auto kIoAddressing = std::to_array<FieldRow>({
    {.key = "mac",
     .label = "MAC",
     .reply = At(6, 6, K::Mac),
     .set = At(6, 6, K::Mac),
     .pass = At(6, 6, K::Mac),
     .role = FieldRole::Identity,
     .listed = true},
    {.key = "ip",
     .label = "ip",
     .reply = At(12, 4, K::Ipv4),
     .set = At(12, 4, K::Ipv4),
     .usedUnless = "dhcp",
     .address = AddressKind::DeviceAddress,
     .option = "ip",
     .listed = true},
    {.key = "netmask",
     .label = "netmask",
     .reply = At(16, 4, K::Ipv4),
     .set = At(16, 4, K::Ipv4),
     .usedUnless = "dhcp",
     .address = AddressKind::Netmask,
     .option = "netmask",
     .listed = true},
    {.key = "gateway",
     .label = "gateway",
     .reply = At(20, 4, K::Ipv4),
     .set = At(20, 4, K::Ipv4),
     .usedUnless = "dhcp",
     .address = AddressKind::Gateway,
     .option = "gateway",
     .listed = true},
    {.key = "dhcp",
     .label = "dhcp",
     .reply = At(24, K::Flag),
     .set = At(24, K::Flag),
     .names = kOnOff,
     .option = "dhcp",
     .listed = true},
    {.key = "newMac",
     .label = "new MAC",
     .set = At(25, 6, K::Mac),
     .role = FieldRole::Derived,
     .derivation = Derivation::SameAsMac},
});

// The one source of the name row for all I/O families. 24 one-byte characters and a NUL take 25 of
// the 28 bytes.
inline constexpr FieldRow kAnsiName{.key = "name",
                                    .label = "name",
                                    .reply = At(64, 28, K::AnsiText),
                                    .set = At(64, 28, K::AnsiText),
                                    .maxChars = 24,
                                    .textRule = TextRule::NotEmpty,
                                    .required = true,
                                    .option = "name",
                                    .help = "device name",
                                    .listed = true};
// Only the name changes to UTF-8; the relay address and password come from kIoRelay and stay in
// the device code page. Here the character limit alone does not make a text fit: 24 two-byte
// characters would need 48 bytes, so the field size has to be checked as well.
inline constexpr FieldRow kUtf8Name = InCodePage(kAnsiName, K::Utf8Text);

inline constexpr auto kIoRelay = std::to_array<FieldRow>({
    {.key = "relayAddressIsName",
     .label = "relay address is a name",
     .set = At(31, K::Flag),
     .role = FieldRole::Derived,
     .derivation = Derivation::RelayIsName},
    {.key = "relayAddress",
     .label = "relay address",
     .reply = At(32, 28, K::AnsiText),
     .set = At(32, 28, K::AnsiText),
     .maxChars = 24,
     .textRule = TextRule::RelayAddress,
     .required = true,
     .option = "relay",
     .help = "relay server: dotted IPv4 address or host name",
     .listed = true},
    {.key = "mode",
     .label = "mode",
     .reply = At(60, K::Number),
     .set = At(60, K::Number),
     .names = kModes,
     .option = "mode",
     .listed = true},
    {.key = "relayPort",
     .label = "port",
     .reply = At(62, 2, K::PortBigEndian),
     .set = At(62, 2, K::PortLittleEndian),
     .min = 1,
     .max = 65535,
     .required = true,
     .option = "port",
     .help = "relay server port",
     .listed = true},
    {.key = "relayIp",
     .label = "relay ip",
     .set = At(92, 4, K::Ipv4),
     .role = FieldRole::Derived,
     .derivation = Derivation::RelayIp},
    // Reported, echoed unchanged in a set command; only a password command writes a new one.
    {.key = "password",
     .label = "password",
     .reply = At(96, 32, K::AnsiText),
     .set = At(96, 32, K::AnsiText),
     .pass = At(96, 32, K::AnsiText),
     .role = FieldRole::Echoed,
     .maxChars = 15,
     .secret = true},
});

// --- UB Quin: bytes 61 and 176-239 ----------------------------------------------------------

inline constexpr auto kQuinOnly = std::to_array<FieldRow>({
    {.key = "group",
     .label = "group",
     .reply = At(61, K::Number),
     .set = At(61, K::Number),
     .min = 0,
     .max = 100,
     .none = kNothingChosen,
     .option = "group",
     .help = "UB Quin group",
     .listed = true},
    {.key = "deviceType",
     .label = "device type",
     .reply = At(176, 64, K::AnsiText),
     .role = FieldRole::ReadOnly,
     .listed = true},
});

// --- UB3 and UB Quin: bytes 240-333 ---------------------------------------------------------

constexpr FieldRow Both(FieldRow row, std::size_t offset, std::size_t size, FieldKind kind) {
    // For rows that sit at the same place in the reply and the set command. Any places already in
    // the passed row are overwritten, while pass and ack are left as they were.
    row.reply = At(offset, size, kind);
    row.set = row.reply;
    return row;
}

// The access-point block (240 to 273) and the station block (274 to 307) have the same shape, 34
// bytes each: a flag, an auth byte and two 16-byte texts. Bytes 327 to 332 belong to no row. The
// last row does not go through Both because it is only reported; a set place would put it into
// commands.
inline constexpr auto kWifi = std::to_array<FieldRow>({
    Both({.key = "apEnabled", .label = "AP mode", .names = kOnOff, .option = "ap"}, 240, 1,
         K::Flag),
    Both({.key = "apAuth",
          .label = "AP auth",
          .names = kWifiAuths,
          .none = kNothingChosen,
          .option = "ap-auth"},
         241, 1, K::Number),
    Both({.key = "apSsid",
          .label = "AP SSID",
          .maxChars = kWifiTextChars,
          .option = "ap-ssid",
          .help = "access-point SSID"},
         242, 16, K::AnsiText),
    Both({.key = "apPassword",
          .label = "AP password",
          .maxChars = kWifiTextChars,
          .secret = true,
          .option = "ap-password",
          .help = "access-point Wi-Fi password"},
         258, 16, K::AnsiText),
    Both({.key = "staEnabled", .label = "STA mode", .names = kOnOff, .option = "sta"}, 274, 1,
         K::Flag),
    Both({.key = "staAuth",
          .label = "STA auth",
          .names = kWifiAuths,
          .none = kNothingChosen,
          .option = "sta-auth"},
         275, 1, K::Number),
    Both({.key = "staSsid",
          .label = "STA SSID",
          .maxChars = kWifiTextChars,
          .option = "sta-ssid",
          .help = "SSID the station joins"},
         276, 16, K::AnsiText),
    Both({.key = "staPassword",
          .label = "STA password",
          .maxChars = kWifiTextChars,
          .secret = true,
          .option = "sta-password",
          .help = "station Wi-Fi password"},
         292, 16, K::AnsiText),
    Both({.key = "wifiMac", .label = "Wi-Fi MAC", .role = FieldRole::Echoed}, 308, 6, K::Mac),
    Both({.key = "wifiIp",
          .label = "Wi-Fi ip",
          .usedUnless = "wifiDhcp",
          .address = AddressKind::DeviceAddress,
          .option = "wifi-ip",
          .listed = true},
         314, 4, K::Ipv4),
    Both({.key = "wifiNetmask",
          .label = "Wi-Fi netmask",
          .usedUnless = "wifiDhcp",
          .address = AddressKind::Netmask,
          .option = "wifi-netmask"},
         318, 4, K::Ipv4),
    Both({.key = "wifiGateway",
          .label = "Wi-Fi gateway",
          .usedUnless = "wifiDhcp",
          .address = AddressKind::Gateway,
          .option = "wifi-gateway"},
         322, 4, K::Ipv4),
    Both({.key = "wifiDhcp", .label = "Wi-Fi dhcp", .names = kOnOff, .option = "wifi-dhcp"}, 326, 1,
         K::Flag),
    {.key = "wifiPresent",
     .label = "Wi-Fi present",
     .reply = At(333, K::Flag),
     .role = FieldRole::ReadOnly},
});

// 6 + 1 + 6 = 13 rows, the last of them ending at byte 128.
inline constexpr auto kUbRows = Join(kIoAddressing, std::array{kAnsiName}, kIoRelay);
// The UB rows with the name in UTF-8, followed by the 14 Wi-Fi rows: 27 in all.
inline constexpr auto kUb3Rows = Join(kIoAddressing, std::array{kUtf8Name}, kIoRelay, kWifi);
// The Quin rows stand before the Wi-Fi rows although deviceType has no option, since position here
// decides only the order of reports; the bytes come from the offsets.
inline constexpr auto kQuinRows =
    Join(kIoAddressing, std::array{kUtf8Name}, kIoRelay, kQuinOnly, kWifi);

// Commands have upper-case tags and the answers to them lower-case ones, so tags must be compared
// with case: "FIND" and "find" are different messages.
inline constexpr FixedPart kFindTag[] = {{"tag", 0, "FIND"}};
inline constexpr FixedPart kQuitTag[] = {{"tag", 0, "QUIT"}};
inline constexpr FixedPart kReplyTag[] = {{"tag", 0, "find"}};
inline constexpr FixedPart kSetTag[] = {{"tag", 0, "SETT"}};
// Of the rows, only mac and password have a place in this message.
inline constexpr FixedPart kPassTag[] = {{"tag", 0, "PASS"}};
inline constexpr FixedPart kSetAckTag[] = {{"tag", 0, "sett"}};
// Neither this acknowledgement nor the pass one has places in a FieldRow, whose at() returns
// kNowhere for both.
inline constexpr FixedPart kSetmAckTag[] = {{"tag", 0, "setm"}};
inline constexpr FixedPart kPassAckTag[] = {{"tag", 0, "pass"}};

// Every I/O datagram has the family's one length; the tag tells them apart.
constexpr std::array<MessageLayout, 8> TaggedLayouts(std::size_t length) {
    // One entry for each Message value. A new message needs the array size raised along with its
    // entry; a size raised alone would leave a blank entry whose message reads as FindReply, the
    // enumerator with value 0.
    return {{
        {Message::FindCommand, "FIND", length, true, kFindTag},
        {Message::QuitCommand, "QUIT", length, true, kQuitTag},
        {Message::FindReply, "find reply", length, false, kReplyTag},
        {Message::SetCommand, "SETT", length, true, kSetTag},
        {Message::PassCommand, "PASS", length, true, kPassTag},
        {Message::SetAck, "sett acknowledgement", length, false, kSetAckTag},
        {Message::SetmAck, "setm acknowledgement", length, false, kSetmAckTag},
        {Message::PassAck, "pass acknowledgement", length, false, kPassAckTag},
    }};
}

// The password field ends exactly here: 96 + 32 = 128.
inline constexpr auto kUbLayouts = TaggedLayouts(128);
// The highest row, wifiPresent, is the single byte 333, so this is the shortest length that holds
// it. kUb3Rows and kQuinRows both reach that byte.
inline constexpr auto kUb334Layouts = TaggedLayouts(334);

} // namespace nimbrax::protocol::field_table
