/*
 * Builds complete find replies by taking a known reply vector and overwriting named fields, so a
 * test gets valid bytes with contents it can predict. The caller picks the last byte, which ends
 * both the MAC and the IP address; different values therefore give different devices.
 */
#pragma once

#include "protocol/display_format.h"
#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "support/protocol_vectors.h"

#include <cstdint>
#include <vector>

// Find replies as devices send them, for the command-line tests.
namespace nimbrax::cli::testing {

using namespace protocol;
namespace vectors = nimbrax::testing::vectors;

// The dhcp byte is passed on as a signed value: 1 stays 1, but 0xFF becomes -1 and 200 becomes
// -56. The cast through int8_t does this, and without it 0xFF would arrive as 255.
inline std::vector<Byte> ServerReply(Byte last, Byte dhcp = 0) {
    return vectors::WithFields(vectors::ServerFindReply(),
                               {{"mac", FormatMacUpper({0x02, 0, 0, 0, 0, last})},
                                {"ip", FormatIpv4({10, 0, 0, last})},
                                {"gateway", "10.0.0.1"},
                                {"netmask", "255.255.255.0"},
                                {"name", "relay"},
                                {"dhcp", std::int64_t{static_cast<std::int8_t>(dhcp)}}});
}

// A UB Quin reply (a UB3 one but for its group and type): no gateway, no DHCP, the access
// point's settings without the station's, an out-of-range station authentication.
inline std::vector<Byte> Ub334Reply(Byte last) {
    return vectors::WithFields(vectors::QuinFindReply(),
                               {{"mac", FormatMacUpper({0x02, 0, 0, 0, 1, last})},
                                {"ip", FormatIpv4({10, 0, 0, last})},
                                {"netmask", "255.255.255.0"},
                                {"gateway", "0.0.0.0"},
                                {"dhcp", 0},
                                {"name", "문"},
                                {"relayAddress", "relay.example"},
                                {"mode", 0},
                                {"relayPort", 5000},
                                {"password", "secret"},
                                {"group", 4},
                                {"deviceType", "Quin-8DI"},
                                {"apEnabled", 0},
                                {"apAuth", 0},
                                {"apSsid", "ap-net"},
                                {"apPassword", "ap-secret"},
                                {"staEnabled", 0},
                                {"staAuth", 9}, // out of range: no item
                                {"staSsid", ""},
                                {"staPassword", ""},
                                {"wifiMac", "00:00:00:00:00:00"},
                                {"wifiIp", "0.0.0.0"},
                                {"wifiNetmask", "0.0.0.0"},
                                {"wifiGateway", "0.0.0.0"},
                                {"wifiDhcp", 0},
                                {"wifiPresent", 1}});
}

} // namespace nimbrax::cli::testing
