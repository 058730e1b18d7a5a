#include "support/protocol_vectors.h"

#include "support/hex.h"

#include <stdexcept>
#include <string>

namespace nimbrax::testing::vectors {
namespace {

using protocol::DeviceFamily;
using protocol::Message;

// n bytes the message leaves zero.
std::string Zeros(std::size_t n) {
    return std::string(2 * n, '0');
}

// n bytes the tool does not read: AA, so that a reader one byte off shows.
std::string Unread(std::size_t n) {
    std::string hex;
    for (std::size_t i = 0; i < n; ++i) {
        hex += "aa";
    }
    return hex;
}

FieldVector Make(std::string_view name, DeviceFamily family, Message message,
                 const std::string& hex, std::vector<Expected> fields) {
    return {name, family, message, FromHex(hex), std::move(fields)};
}

} // namespace

// The G reply example of the server family's byte table (37 bytes, byte 36 the DHCP flag).
const FieldVector& ServerFindReply() {
    static const FieldVector v = Make("server G reply", DeviceFamily::Server, Message::FindReply,
                                      "02 47"                     // 0 STX, 'G'
                                      "00 1A 2B 3C 4D 5E"         // 2 mac
                                      "C0 A8 00 14"               // 8 ip 192.168.0.20
                                      "C0 A8 00 01"               // 12 gateway
                                      "FF FF FF 00"               // 16 netmask
                                      "72 65 6C 61 79 2D 30 31" + // 20 name "relay-01"
                                          Zeros(8) +
                                          "01", // 36 dhcp
                                      {{"mac", "00:1A:2B:3C:4D:5E"},
                                       {"ip", "192.168.0.20"},
                                       {"netmask", "255.255.255.0"},
                                       {"gateway", "192.168.0.1"},
                                       {"dhcp", 1},
                                       {"name", "relay-01"}});
    return v;
}

// The set command the server family's edge cases spell out in hexadecimal (DHCP on).
const FieldVector& ServerSetCommandDhcp() {
    static const FieldVector v = Make("server D command", DeviceFamily::Server, Message::SetCommand,
                                      "02 44 00 1A 2B 3C 4D 5E C0 A8 00 14 C0 A8 00 01 FF FF FF 00"
                                      "30 30 31 41 32 42 33 43 34 44 35 45" // 20 "001A2B3C4D5E"
                                      "00 00 00 00 03", // 32 NUL, 33-35 zero, 36 ETX
                                      {{"dhcp", "D"},
                                       {"mac", "00:1A:2B:3C:4D:5E"},
                                       {"ip", "192.168.0.20"},
                                       {"netmask", "255.255.255.0"},
                                       {"gateway", "192.168.0.1"},
                                       {"macText", "001A2B3C4D5E"}});
    return v;
}

// The server family's set command table, static addressing ('S').
const FieldVector& ServerSetCommandStatic() {
    static const FieldVector v = Make("server S command", DeviceFamily::Server, Message::SetCommand,
                                      "02 53"                               // 0 STX, 'S'
                                      "02 00 00 00 00 07"                   // 2 mac
                                      "0A 00 00 63"                         // 8 ip 10.0.0.99
                                      "0A 00 00 01"                         // 12 gateway
                                      "FF FF FF 00"                         // 16 netmask
                                      "30 32 30 30 30 30 30 30 30 30 30 37" // 20 "020000000007"
                                      "00 00 00 00 03", // 32 NUL, 33-35 zero, 36 ETX
                                      {{"dhcp", "S"},
                                       {"mac", "02:00:00:00:00:07"},
                                       {"ip", "10.0.0.99"},
                                       {"netmask", "255.255.255.0"},
                                       {"gateway", "10.0.0.1"},
                                       {"macText", "020000000007"}});
    return v;
}

// The UB family's find reply table (128 bytes, port high byte first).
const FieldVector& UbFindReply() {
    static const FieldVector v =
        Make("UB find reply", DeviceFamily::UB, Message::FindReply,
             "66 69 6E 64" + Unread(2) +                    // 0 "find", 4 unread
                 "00 1A 2B 3C 4D 5E"                        // 6 mac
                 "0A 00 00 07"                              // 12 ip 10.0.0.7
                 "FF FF FF 00"                              // 16 netmask
                 "0A 00 00 01"                              // 20 gateway
                 "02" +                                     // 24 dhcp (2: static)
                 Unread(7) +                                // 25
                 "72 65 6C 61 79 2E 65 78 61 6D 70 6C 65" + // 32 relay "relay.example"
                 Zeros(15) +
                 "01" + // 60 mode
                 Unread(1) +
                 "13 88"                  // 62 port 5000
                 "B0 A1 20 64 6F 6F 72" + // 64 name "가 door" in CP949
                 Zeros(21) +
                 Unread(4) +                      // 92
                 "73 65 63 72 65 74" + Zeros(26), // 96 password "secret"
             {{"mac", "00:1A:2B:3C:4D:5E"},
              {"ip", "10.0.0.7"},
              {"netmask", "255.255.255.0"},
              {"gateway", "10.0.0.1"},
              {"dhcp", 2},
              {"name", "가 door"},
              {"relayAddress", "relay.example"},
              {"mode", 1},
              {"relayPort", 5000},
              {"password", "secret"}});
    return v;
}

// The UB family's SETT table (port low byte first, relay IP from a dotted relay address).
const FieldVector& UbSetCommand() {
    static const FieldVector v = Make("UB SETT", DeviceFamily::UB, Message::SetCommand,
                                      "53 45 54 54" + Zeros(2) + // 0 "SETT"
                                          "00 1A 2B 3C 4D 5E"    // 6 mac
                                          "0A 00 00 08"          // 12 ip 10.0.0.8
                                          "FF FF 00 00"          // 16 netmask
                                          "0A 00 00 01"          // 20 gateway
                                          "01"                   // 24 dhcp
                                          "00 1A 2B 3C 4D 5E"    // 25 newMac
                                          "00"                   // 31 relay is a dotted address
                                          "31 30 2E 30 2E 30 2E 35" + // 32 relay "10.0.0.5"
                                          Zeros(20) +
                                          "02 00"                  // 60 mode, 61
                                          "88 13"                  // 62 port 5000
                                          "B0 A1 20 64 6F 6F 72" + // 64 name "가 door" in CP949
                                          Zeros(21) +
                                          "0A 00 00 05"         // 92 relay ip
                                          "73 65 63 72 65 74" + // 96 password "secret"
                                          Zeros(26),
                                      {{"mac", "00:1A:2B:3C:4D:5E"},
                                       {"ip", "10.0.0.8"},
                                       {"netmask", "255.255.0.0"},
                                       {"gateway", "10.0.0.1"},
                                       {"dhcp", 1},
                                       {"newMac", "00:1A:2B:3C:4D:5E"},
                                       {"name", "가 door"},
                                       {"relayAddressIsName", 0},
                                       {"relayAddress", "10.0.0.5"},
                                       {"mode", 2},
                                       {"relayPort", 5000},
                                       {"relayIp", "10.0.0.5"},
                                       {"password", "secret"}});
    return v;
}

// The UB family's PASS table: tag, MAC and the new password only.
const FieldVector& UbPassCommand() {
    static const FieldVector v = Make("UB PASS", DeviceFamily::UB, Message::PassCommand,
                                      "50 41 53 53" + Zeros(2) + // 0 "PASS"
                                          "01 02 03 04 05 06" +  // 6 mac
                                          Zeros(84) +            // 12
                                          "BB F5 BE CF C8 A3" +  // 96 "새암호" in CP949
                                          Zeros(26),
                                      {{"mac", "01:02:03:04:05:06"}, {"password", "새암호"}});
    return v;
}

// The 334-byte find reply table, as a UB3 device sends it (group and device type unread).
const FieldVector& Ub3FindReply() {
    static const FieldVector v =
        Make("UB3 find reply", DeviceFamily::UB3, Message::FindReply,
             "66 69 6E 64" + Unread(2) +                    // 0 "find", 4 unread
                 "00 1A 2B 3C 4D 5E"                        // 6 mac
                 "C0 A8 01 32"                              // 12 ip 192.168.1.50
                 "FF FF FF 00"                              // 16 netmask
                 "C0 A8 01 01"                              // 20 gateway
                 "01" +                                     // 24 dhcp
                 Unread(7) +                                // 25
                 "31 39 32 2E 31 36 38 2E 30 2E 31 30 30" + // 32 relay "192.168.0.100"
                 Zeros(15) +
                 "00" + // 60 mode client
                 Unread(1) +
                 "13 88"                           // 61 group, 62 port 5000
                 "EB AC B8 20 EC 84 BC EC 84 9C" + // 64 name "문 센서" in UTF-8
                 Zeros(18) +
                 Unread(4) +               // 92
                 "70 77" + Zeros(30) +     // 96 password "pw"
                 Unread(48) + Unread(64) + // 128, 176 device type
                 "01 00"                   // 240 AP on, WPA2
                 "41 50 2D 4E 45 54" +     // 242 AP SSID "AP-NET"
                 Zeros(10) +
                 "61 70 2D 70 61 73 73" + // 258 AP password "ap-pass"
                 Zeros(9) +
                 "01 03"               // 274 STA on, NONE
                 "6F 66 66 69 63 65" + // 276 STA SSID "office"
                 Zeros(10) +
                 "73 74 61 2D 70 61 73 73" + // 292 STA password "sta-pass"
                 Zeros(8) +
                 "00 1A 2B 3C 4D 5F" // 308 Wi-Fi mac
                 "C0 A8 02 32"       // 314 Wi-Fi ip 192.168.2.50
                 "FF FF FF 00"       // 318 Wi-Fi netmask
                 "C0 A8 02 01"       // 322 Wi-Fi gateway
                 "00" +              // 326 Wi-Fi dhcp
                 Unread(6) +
                 "01", // 333 Wi-Fi present
             {{"mac", "00:1A:2B:3C:4D:5E"},
              {"ip", "192.168.1.50"},
              {"netmask", "255.255.255.0"},
              {"gateway", "192.168.1.1"},
              {"dhcp", 1},
              {"name", "문 센서"},
              {"relayAddress", "192.168.0.100"},
              {"mode", 0},
              {"relayPort", 5000},
              {"password", "pw"},
              {"apEnabled", 1},
              {"apAuth", 0},
              {"apSsid", "AP-NET"},
              {"apPassword", "ap-pass"},
              {"staEnabled", 1},
              {"staAuth", 3},
              {"staSsid", "office"},
              {"staPassword", "sta-pass"},
              {"wifiMac", "00:1A:2B:3C:4D:5F"},
              {"wifiIp", "192.168.2.50"},
              {"wifiNetmask", "255.255.255.0"},
              {"wifiGateway", "192.168.2.1"},
              {"wifiDhcp", 0},
              {"wifiPresent", 1}});
    return v;
}

// The 334-byte Ub334SetCommand table for UB3 (byte 61 zero).
const FieldVector& Ub3SetCommand() {
    static const FieldVector v =
        Make("UB3 SETT", DeviceFamily::UB3, Message::SetCommand,
             "53 45 54 54" + Zeros(2) +                     // 0 "SETT"
                 "00 1A 2B 3C 4D 5E"                        // 6 mac
                 "C0 A8 01 32"                              // 12 ip 192.168.1.50
                 "FF FF FF 00"                              // 16 netmask
                 "C0 A8 01 01"                              // 20 gateway
                 "00"                                       // 24 dhcp
                 "00 1A 2B 3C 4D 5E"                        // 25 newMac
                 "00"                                       // 31 relay is a dotted address
                 "31 39 32 2E 31 36 38 2E 30 2E 31 30 30" + // 32 relay "192.168.0.100"
                 Zeros(15) +
                 "00 00"                           // 60 mode, 61 no group
                 "88 13"                           // 62 port 5000
                 "EB AC B8 20 EC 84 BC EC 84 9C" + // 64 name "문 센서"
                 Zeros(18) +
                 "C0 A8 00 64" // 92 relay ip
                 "70 77" +     // 96 password "pw"
                 Zeros(30) +
                 Zeros(112) +          // 128-239
                 "01 00"               // 240 AP on, WPA2
                 "41 50 2D 4E 45 54" + // 242 "AP-NET"
                 Zeros(10) +
                 "61 70 2D 70 61 73 73" + // 258 "ap-pass"
                 Zeros(9) +
                 "01 03"               // 274 STA on, NONE
                 "6F 66 66 69 63 65" + // 276 "office"
                 Zeros(10) +
                 "73 74 61 2D 70 61 73 73" + // 292 "sta-pass"
                 Zeros(8) +
                 "00 1A 2B 3C 4D 5F" // 308 Wi-Fi mac
                 "C0 A8 02 32"       // 314 Wi-Fi ip
                 "FF FF FF 00"       // 318 Wi-Fi netmask
                 "C0 A8 02 01"       // 322 Wi-Fi gateway
                 "01" +              // 326 Wi-Fi dhcp
                 Zeros(7),           // 327-333
             {{"mac", "00:1A:2B:3C:4D:5E"},
              {"ip", "192.168.1.50"},
              {"netmask", "255.255.255.0"},
              {"gateway", "192.168.1.1"},
              {"dhcp", 0},
              {"newMac", "00:1A:2B:3C:4D:5E"},
              {"name", "문 센서"},
              {"relayAddressIsName", 0},
              {"relayAddress", "192.168.0.100"},
              {"mode", 0},
              {"relayPort", 5000},
              {"relayIp", "192.168.0.100"},
              {"password", "pw"},
              {"apEnabled", 1},
              {"apAuth", 0},
              {"apSsid", "AP-NET"},
              {"apPassword", "ap-pass"},
              {"staEnabled", 1},
              {"staAuth", 3},
              {"staSsid", "office"},
              {"staPassword", "sta-pass"},
              {"wifiMac", "00:1A:2B:3C:4D:5F"},
              {"wifiIp", "192.168.2.50"},
              {"wifiNetmask", "255.255.255.0"},
              {"wifiGateway", "192.168.2.1"},
              {"wifiDhcp", 1}});
    return v;
}

// The 334-byte find reply table, as a UB Quin device sends it (group and device type read).
const FieldVector& QuinFindReply() {
    static const FieldVector v =
        Make("UB Quin find reply", DeviceFamily::UBQuin, Message::FindReply,
             "66 69 6E 64" + Unread(2) +                    // 0 "find", 4 unread
                 "00 1A 2B 3C 4D 61"                        // 6 mac
                 "C0 A8 01 33"                              // 12 ip 192.168.1.51
                 "FF FF FF 00"                              // 16 netmask
                 "C0 A8 01 01"                              // 20 gateway
                 "00" +                                     // 24 dhcp
                 Unread(7) +                                // 25
                 "72 65 6C 61 79 2E 65 78 61 6D 70 6C 65" + // 32 relay "relay.example"
                 Zeros(15) +
                 "01"         // 60 mode standalone
                 "2A"         // 61 group 42
                 "13 88"      // 62 port 5000
                 "EA B0 80" + // 64 name "가" in UTF-8
                 Zeros(25) +
                 Unread(4) +                             // 92
                 "70 77" + Zeros(30) +                   // 96 password "pw"
                 Unread(48) +                            // 128
                 "51 75 69 6E 2D 38 44 49" + Zeros(56) + // 176 device type "Quin-8DI"
                 "00 02"                                 // 240 AP off, WEP
                 "71 75 69 6E 2D 61 70" +                // 242 AP SSID "quin-ap"
                 Zeros(9) +
                 Zeros(16) +           // 258 no AP password
                 "01 01"               // 274 STA on, WPA
                 "6F 66 66 69 63 65" + // 276 STA SSID "office"
                 Zeros(10) +
                 "73 74 61 2D 70 61 73 73" + // 292 STA password "sta-pass"
                 Zeros(8) +
                 "00 1A 2B 3C 4D 62" // 308 Wi-Fi mac
                 "C0 A8 02 32"       // 314 Wi-Fi ip 192.168.2.50
                 "FF FF FF 00"       // 318 Wi-Fi netmask
                 "C0 A8 02 01"       // 322 Wi-Fi gateway
                 "02" +              // 326 Wi-Fi dhcp (2: off)
                 Unread(6) +
                 "01", // 333 Wi-Fi present
             {{"mac", "00:1A:2B:3C:4D:61"},
              {"ip", "192.168.1.51"},
              {"netmask", "255.255.255.0"},
              {"gateway", "192.168.1.1"},
              {"dhcp", 0},
              {"name", "가"},
              {"relayAddress", "relay.example"},
              {"mode", 1},
              {"relayPort", 5000},
              {"password", "pw"},
              {"group", 42},
              {"deviceType", "Quin-8DI"},
              {"apEnabled", 0},
              {"apAuth", 2},
              {"apSsid", "quin-ap"},
              {"apPassword", ""},
              {"staEnabled", 1},
              {"staAuth", 1},
              {"staSsid", "office"},
              {"staPassword", "sta-pass"},
              {"wifiMac", "00:1A:2B:3C:4D:62"},
              {"wifiIp", "192.168.2.50"},
              {"wifiNetmask", "255.255.255.0"},
              {"wifiGateway", "192.168.2.1"},
              {"wifiDhcp", 2},
              {"wifiPresent", 1}});
    return v;
}

// The 334-byte Ub334SetCommand table for UB Quin (group in byte 61, a host name as relay).
const FieldVector& QuinSetCommand() {
    static const FieldVector v = Make("UB Quin SETT", DeviceFamily::UBQuin, Message::SetCommand,
                                      "53 45 54 54" + Zeros(2) +   // 0 "SETT"
                                          "00 1A 2B 3C 4D 5E"      // 6 mac
                                          "C0 A8 01 32"            // 12 ip 192.168.1.50
                                          "FF FF FF 00"            // 16 netmask
                                          "C0 A8 01 01"            // 20 gateway
                                          "00"                     // 24 dhcp
                                          "00 1A 2B 3C 4D 5E"      // 25 newMac
                                          "01"                     // 31 relay is a host name
                                          "73 65 72 76 65 72 31" + // 32 relay "server1"
                                          Zeros(21) +
                                          "00 07"                           // 60 mode, 61 group 7
                                          "88 13"                           // 62 port 5000
                                          "EB AC B8 20 EC 84 BC EC 84 9C" + // 64 name "문 센서"
                                          Zeros(18) +
                                          Zeros(4) +            // 92 relay ip zero for a name
                                          "70 77" + Zeros(30) + // 96 password "pw"
                                          Zeros(112) +          // 128-239
                                          "01 00"               // 240 AP on, WPA2
                                          "41 50 2D 4E 45 54" + // 242 "AP-NET"
                                          Zeros(10) +
                                          "61 70 2D 70 61 73 73" + // 258 "ap-pass"
                                          Zeros(9) +
                                          "01 03"               // 274 STA on, NONE
                                          "6F 66 66 69 63 65" + // 276 "office"
                                          Zeros(10) +
                                          "73 74 61 2D 70 61 73 73" + // 292 "sta-pass"
                                          Zeros(8) +
                                          "00 1A 2B 3C 4D 5F" // 308 Wi-Fi mac
                                          "C0 A8 02 32"       // 314 Wi-Fi ip
                                          "FF FF FF 00"       // 318 Wi-Fi netmask
                                          "C0 A8 02 01"       // 322 Wi-Fi gateway
                                          "01" +              // 326 Wi-Fi dhcp
                                          Zeros(7),           // 327-333
                                      {{"mac", "00:1A:2B:3C:4D:5E"},
                                       {"ip", "192.168.1.50"},
                                       {"netmask", "255.255.255.0"},
                                       {"gateway", "192.168.1.1"},
                                       {"dhcp", 0},
                                       {"newMac", "00:1A:2B:3C:4D:5E"},
                                       {"name", "문 센서"},
                                       {"relayAddressIsName", 1},
                                       {"relayAddress", "server1"},
                                       {"mode", 0},
                                       {"group", 7},
                                       {"relayPort", 5000},
                                       {"relayIp", "0.0.0.0"},
                                       {"password", "pw"},
                                       {"apEnabled", 1},
                                       {"apAuth", 0},
                                       {"apSsid", "AP-NET"},
                                       {"apPassword", "ap-pass"},
                                       {"staEnabled", 1},
                                       {"staAuth", 3},
                                       {"staSsid", "office"},
                                       {"staPassword", "sta-pass"},
                                       {"wifiMac", "00:1A:2B:3C:4D:5F"},
                                       {"wifiIp", "192.168.2.50"},
                                       {"wifiNetmask", "255.255.255.0"},
                                       {"wifiGateway", "192.168.2.1"},
                                       {"wifiDhcp", 1}});
    return v;
}

// The Ub334PassCommand table: the UB PASS layout in 334 bytes.
const FieldVector& Ub334PassCommand() {
    static const FieldVector v = Make("UB3 / UB Quin PASS", DeviceFamily::UB3, Message::PassCommand,
                                      "50 41 53 53" + Zeros(2) + // 0 "PASS"
                                          "01 02 03 04 05 06" +  // 6 mac
                                          Zeros(84) +            // 12
                                          "BB F5 BE CF C8 A3" +  // 96 "새암호" in CP949
                                          Zeros(26) + Zeros(206),
                                      {{"mac", "01:02:03:04:05:06"}, {"password", "새암호"}});
    return v;
}

std::vector<const FieldVector*> AllFieldVectors() {
    return {&ServerFindReply(), &ServerSetCommandDhcp(), &ServerSetCommandStatic(),
            &UbFindReply(),     &UbSetCommand(),         &UbPassCommand(),
            &Ub3FindReply(),    &Ub3SetCommand(),        &QuinFindReply(),
            &QuinSetCommand(),  &Ub334PassCommand()};
}

// The G and Q commands: exactly 02 47 03 and 02 51 03.
std::vector<protocol::Byte> ServerFindCommand() {
    return FromHex("02 47 03");
}

std::vector<protocol::Byte> ServerQuitCommand() {
    return FromHex("02 51 03");
}

// The server acknowledgement table: STX, the letter acknowledged, 18 unread bytes, ETX at 20.
std::vector<protocol::Byte> ServerAcknowledgement() {
    return FromHex("02 53 00 1A 2B 3C 4D 5E" + Zeros(12) + "03");
}

// "FIND" and "QUIT" followed by 124 zero bytes.
std::vector<protocol::Byte> UbFindCommand() {
    return FromHex("46 49 4E 44" + Zeros(124));
}

std::vector<protocol::Byte> UbQuitCommand() {
    return FromHex("51 55 49 54" + Zeros(124));
}

// A device's "sett" answer: nothing after the tag is read.
std::vector<protocol::Byte> UbSettAcknowledgement() {
    return FromHex("73 65 74 74" + Unread(124));
}

// "FIND" and 330 zero bytes.
std::vector<protocol::Byte> Ub334FindCommand() {
    return FromHex("46 49 4E 44" + Zeros(330));
}

// A device's "pass" answer in 334 bytes.
std::vector<protocol::Byte> Ub334PassAcknowledgement() {
    return FromHex("70 61 73 73" + Unread(330));
}

std::vector<protocol::Byte> WithFields(const FieldVector& vector,
                                       std::initializer_list<Expected> changes) {
    return WithFields(vector.bytes, vector.family, vector.message, changes);
}

std::vector<protocol::Byte> WithFields(std::vector<protocol::Byte> bytes,
                                       protocol::DeviceFamily family, protocol::Message message,
                                       std::initializer_list<Expected> changes) {
    for (const Expected& change : changes) {
        const auto* field = protocol::FindField(family, message, change.key);
        if (field == nullptr || !protocol::WriteField(bytes, *field, change.value)) {
            throw std::invalid_argument("cannot set " + std::string(change.key));
        }
    }
    return bytes;
}

} // namespace nimbrax::testing::vectors
