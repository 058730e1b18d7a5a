#pragma once

#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"

#include <vector>

// Find replies as devices send them, for the command-line tests.
namespace nimbrax::cli::testing {

using namespace protocol;

inline std::vector<Byte> ServerReply(Byte last, Byte dhcp = 0) {
    std::vector<Byte> b(server_layout::kRecordSize, 0);
    b[0] = 0x02, b[1] = 'G';
    WriteBytes(b, server_layout::kMac, MacAddress{0x02, 0, 0, 0, 0, last});
    WriteBytes(b, server_layout::kIp, Ipv4Address{10, 0, 0, last});
    WriteBytes(b, server_layout::kGateway, Ipv4Address{10, 0, 0, 1});
    WriteBytes(b, server_layout::kNetmask, Ipv4Address{255, 255, 255, 0});
    WriteBytes(b, server_layout::kName, std::string_view("relay"));
    b[server_layout::kDhcp] = dhcp;
    return b;
}

inline std::vector<Byte> Ub334Reply(Byte last) {
    std::vector<Byte> b(ub334_layout::kPacketSize, 0);
    WriteBytes(b, ub_layout::kTag, std::string_view("find"));
    WriteBytes(b, ub_layout::kMac, MacAddress{0x02, 0, 0, 0, 1, last});
    WriteBytes(b, ub_layout::kIp, Ipv4Address{10, 0, 0, last});
    WriteBytes(b, ub_layout::kNetmask, Ipv4Address{255, 255, 255, 0});
    WriteBytes(b, ub_layout::kRelayAddress, std::string_view("relay.example"));
    b[ub_layout::kRelayPort.offset] = 0x13, b[ub_layout::kRelayPort.offset + 1] = 0x88;
    WriteBytes(b, ub_layout::kName, std::string_view("\xEB\xAC\xB8")); // "문"
    WriteBytes(b, ub_layout::kPassword, std::string_view("secret"));
    b[ub334_layout::kGroup] = 4;
    WriteBytes(b, ub334_layout::kDeviceType, std::string_view("Quin-8DI"));
    b[ub334_layout::kApAuth] = 0;
    WriteBytes(b, ub334_layout::kApSsid, std::string_view("ap-net"));
    WriteBytes(b, ub334_layout::kApPassword, std::string_view("ap-secret"));
    b[ub334_layout::kStaAuth] = 9; // out of range: no item
    b[ub334_layout::kWifiPresent] = 1;
    return b;
}

} // namespace nimbrax::cli::testing
