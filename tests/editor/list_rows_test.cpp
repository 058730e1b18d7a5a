#include "editor/list_rows.h"
#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"
#include "support/hex.h"

#include <gtest/gtest.h>

namespace nimbrax::editor {
namespace {

using protocol::DeviceFamily;
using Row = std::vector<std::string>;
using testing::FromHex;

void Put(std::span<protocol::Byte> record, protocol::FieldSpan field, std::string_view hex) {
    protocol::WriteBytes(record, field, FromHex(hex));
}

// A server find reply: STX 'G', MAC, IP, gateway, netmask, a CP949 name "가 1", DHCP 0xFF.
protocol::ServerRecord::Bytes ServerReply() {
    protocol::ServerRecord::Bytes r{};
    r[0] = 0x02;
    r[1] = 'G';
    namespace l = protocol::server_layout;
    Put(r, l::kMac, "00 1A 2B 3C 4D 5E");
    Put(r, l::kIp, "C0 A8 00 0A");
    Put(r, l::kGateway, "C0 A8 00 01");
    Put(r, l::kNetmask, "FF FF FF 00");
    Put(r, l::kName, "B0 A1 20 31");
    r[l::kDhcp] = 0xFF;
    return r;
}

// The wired part shared by the UB and the 334-byte replies.
template <std::size_t N> std::array<protocol::Byte, N> UbFamilyReply() {
    std::array<protocol::Byte, N> r{};
    namespace l = protocol::ub_layout;
    protocol::WriteBytes(r, l::kTag, std::string_view("find"));
    Put(r, l::kMac, "00 50 C2 AB CD EF");
    Put(r, l::kIp, "0A 00 00 05");
    Put(r, l::kNetmask, "FF 00 00 00");
    Put(r, l::kGateway, "0A 00 00 01");
    r[l::kDhcp] = 0xFF;
    return r;
}

protocol::Ub334Packet Ub334Reply() {
    auto r = UbFamilyReply<protocol::ub334_layout::kPacketSize>();
    namespace l = protocol::ub334_layout;
    Put(r, protocol::ub_layout::kName, "EA B0 80"); // "가" in UTF-8
    protocol::WriteBytes(r, l::kDeviceType, std::string_view("UB-Q4"));
    Put(r, l::kWifiMac, "00 50 C2 AB CD F0");
    Put(r, l::kWifiIp, "C0 A8 02 32");
    Put(r, l::kWifiNetmask, "FF FF FF 00");
    Put(r, l::kWifiGateway, "C0 A8 02 01");
    r[l::kWifiDhcp] = 1;
    return r;
}

TEST(ListRows, ServerRowShowsTheWiredInterfaceAndEmptyWifiColumns) {
    const auto reply = ServerReply();
    EXPECT_EQ(DeviceListRow(DeviceFamily::Server, reply, 0),
              (Row{"1", "가 1", "00:1a:2b:3c:4d:5e", "192.168.0.10", "255.255.255.0", "192.168.0.1",
                   "-1", "", "", "", "", ""}));
}

TEST(ListRows, UbRowShowsItsDhcpByteUnsigned) {
    auto reply = UbFamilyReply<protocol::ub_layout::kPacketSize>();
    Put(reply, protocol::ub_layout::kName, "B0 A1");
    EXPECT_EQ(DeviceListRow(DeviceFamily::UB, reply, 41),
              (Row{"42", "가", "00:50:c2:ab:cd:ef", "10.0.0.5", "255.0.0.0", "10.0.0.1", "255", "",
                   "", "", "", ""}));
}

TEST(ListRows, Ub334RowsAddTheWifiInterfaceAndUbQuinItsDeviceType) {
    const auto reply = Ub334Reply();
    const Row wired{"가",  "00:50:c2:ab:cd:ef", "10.0.0.5",     "255.0.0.0",     "10.0.0.1",
                    "255", "00:50:c2:ab:cd:f0", "192.168.2.50", "255.255.255.0", "192.168.2.1",
                    "1"};
    Row ub3{"3"};
    ub3.insert(ub3.end(), wired.begin(), wired.end());
    Row quin{"3", "UB-Q4"};
    quin.insert(quin.end(), wired.begin(), wired.end());

    EXPECT_EQ(DeviceListRow(DeviceFamily::UB3, reply, 2), ub3);
    EXPECT_EQ(DeviceListRow(DeviceFamily::UBQuin, reply, 2), quin);
}

TEST(ListRows, ErasedNameIsShownAsStoredUntilTheFormClearsIt) {
    auto reply = UbFamilyReply<protocol::ub_layout::kPacketSize>();
    Put(reply, protocol::ub_layout::kName, "FF FF 41");
    EXPECT_NE(DeviceListRow(DeviceFamily::UB, reply, 0)[1], "");
    protocol::ClearErasedText(reply, protocol::ub_layout::kName);
    EXPECT_EQ(DeviceListRow(DeviceFamily::UB, reply, 0)[1], "");
}

TEST(ListRows, BytesThatAreNoRecordOfTheFamilyGiveNoRow) {
    const auto server = ServerReply();
    const auto ub334 = Ub334Reply();
    EXPECT_TRUE(DeviceListRow(DeviceFamily::UB, server, 0).empty());
    EXPECT_TRUE(DeviceListRow(DeviceFamily::Server, ub334, 0).empty());
    EXPECT_TRUE(DeviceListRow(DeviceFamily::UB3, std::span(ub334).first(128), 0).empty());
}

} // namespace
} // namespace nimbrax::editor
