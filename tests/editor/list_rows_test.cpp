#include "editor/list/list_rows.h"
#include "protocol/ub_protocol.h"
#include "support/hex.h"
#include "support/protocol_vectors.h"

#include <gtest/gtest.h>

namespace nimbrax::editor {
namespace {

using protocol::DeviceFamily;
using Row = std::vector<std::string>;
using testing::FromHex;

namespace vectors = testing::vectors;

// A server find reply with a CP949 name "가 1" and DHCP byte 0xFF.
std::vector<protocol::Byte> ServerReply() {
    return vectors::WithFields(vectors::ServerFindReply(), {{"mac", "00:1A:2B:3C:4D:5E"},
                                                            {"ip", "192.168.0.10"},
                                                            {"gateway", "192.168.0.1"},
                                                            {"netmask", "255.255.255.0"},
                                                            {"name", "가 1"},
                                                            {"dhcp", -1}});
}

std::vector<protocol::Byte> UbReply() {
    return vectors::WithFields(vectors::UbFindReply(), {{"mac", "00:50:C2:AB:CD:EF"},
                                                        {"ip", "10.0.0.5"},
                                                        {"netmask", "255.0.0.0"},
                                                        {"gateway", "10.0.0.1"},
                                                        {"dhcp", 255},
                                                        {"name", "가"}});
}

// The UB reply's wired settings in a 334-byte reply, with the Wi-Fi interface and a type.
std::vector<protocol::Byte> Ub334Reply() {
    return vectors::WithFields(vectors::QuinFindReply(), {{"mac", "00:50:C2:AB:CD:EF"},
                                                          {"ip", "10.0.0.5"},
                                                          {"netmask", "255.0.0.0"},
                                                          {"gateway", "10.0.0.1"},
                                                          {"dhcp", 255},
                                                          {"name", "가"},
                                                          {"deviceType", "UB-Q4"},
                                                          {"wifiMac", "00:50:C2:AB:CD:F0"},
                                                          {"wifiIp", "192.168.2.50"},
                                                          {"wifiNetmask", "255.255.255.0"},
                                                          {"wifiGateway", "192.168.2.1"},
                                                          {"wifiDhcp", 1}});
}

TEST(ListRows, ServerRowShowsTheWiredInterfaceAndEmptyWifiColumns) {
    const auto reply = ServerReply();
    EXPECT_EQ(DeviceListRow(DeviceFamily::Server, reply, 0),
              (Row{"1", "가 1", "00:1a:2b:3c:4d:5e", "192.168.0.10", "255.255.255.0", "192.168.0.1",
                   "-1", "", "", "", "", ""}));
}

TEST(ListRows, UbRowShowsItsDhcpByteUnsigned) {
    const auto reply = UbReply();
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
    auto reply = UbReply();
    const protocol::FieldSpan name =
        protocol::FindField(DeviceFamily::UB, protocol::Message::FindReply, "name")->span;
    protocol::WriteBytes(reply, name, FromHex("FF FF 41"));
    EXPECT_NE(DeviceListRow(DeviceFamily::UB, reply, 0)[1], "");
    protocol::ClearErasedText(reply, name);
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
