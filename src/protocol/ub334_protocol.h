#pragma once

#include "protocol/device_family.h"
#include "protocol/ub_protocol.h"

// The 334-byte datagrams of the UB3 and UB Quin families: the UB positions in bytes 0-127
// (with a UTF-8 name and the UB Quin group in byte 61), then device type and Wi-Fi settings.
namespace nimbrax::protocol {

// The positions the record readers and the window name, as the field table gives them.
namespace ub334_layout {
namespace table = field_table;
inline constexpr std::size_t kPacketSize =
    LayoutIn(table::kUb334Layouts, Message::FindReply).length;
inline constexpr std::size_t kGroup = RowIn(table::kQuinRows, "group").reply.span.offset;
inline constexpr FieldSpan kDeviceType = RowIn(table::kQuinRows, "deviceType").reply.span;
inline constexpr std::size_t kApEnabled = RowIn(table::kUb3Rows, "apEnabled").reply.span.offset;
inline constexpr std::size_t kApAuth = RowIn(table::kUb3Rows, "apAuth").reply.span.offset;
inline constexpr FieldSpan kApSsid = RowIn(table::kUb3Rows, "apSsid").reply.span;
inline constexpr FieldSpan kApPassword = RowIn(table::kUb3Rows, "apPassword").reply.span;
inline constexpr std::size_t kStaEnabled = RowIn(table::kUb3Rows, "staEnabled").reply.span.offset;
inline constexpr std::size_t kStaAuth = RowIn(table::kUb3Rows, "staAuth").reply.span.offset;
inline constexpr FieldSpan kStaSsid = RowIn(table::kUb3Rows, "staSsid").reply.span;
inline constexpr FieldSpan kStaPassword = RowIn(table::kUb3Rows, "staPassword").reply.span;
inline constexpr FieldSpan kWifiMac = RowIn(table::kUb3Rows, "wifiMac").reply.span;
inline constexpr FieldSpan kWifiIp = RowIn(table::kUb3Rows, "wifiIp").reply.span;
inline constexpr FieldSpan kWifiNetmask = RowIn(table::kUb3Rows, "wifiNetmask").reply.span;
inline constexpr FieldSpan kWifiGateway = RowIn(table::kUb3Rows, "wifiGateway").reply.span;
inline constexpr std::size_t kWifiDhcp = RowIn(table::kUb3Rows, "wifiDhcp").reply.span.offset;
inline constexpr std::size_t kWifiPresent = RowIn(table::kUb3Rows, "wifiPresent").reply.span.offset;
} // namespace ub334_layout

// Wi-Fi authentication: the index of the item in the authentication combo boxes (the names
// and labels are the apAuth and staAuth rows').
enum class WifiAuth : Byte { Wpa2 = 0, Wpa = 1, Wep = 2, None = 3 };
inline constexpr Byte kNoSelection = field_table::kNothingChosen;

class Ub334Record : public UbRecordFields<ub334_layout::kPacketSize> {
public:
    using UbRecordFields::UbRecordFields;

    std::string name() const { return Utf8ToText(FieldBytes(m_bytes, ub_layout::kName)); }
    Byte group() const { return m_bytes[ub334_layout::kGroup]; }
    std::string deviceType(const CodePage& codePage = CodePage::Default()) const {
        return Text(ub334_layout::kDeviceType, codePage);
    }
    Byte apEnabled() const { return m_bytes[ub334_layout::kApEnabled]; }
    Byte apAuth() const { return m_bytes[ub334_layout::kApAuth]; }
    std::string apSsid(const CodePage& codePage = CodePage::Default()) const {
        return Text(ub334_layout::kApSsid, codePage);
    }
    std::string apPassword(const CodePage& codePage = CodePage::Default()) const {
        return Text(ub334_layout::kApPassword, codePage);
    }
    Byte staEnabled() const { return m_bytes[ub334_layout::kStaEnabled]; }
    Byte staAuth() const { return m_bytes[ub334_layout::kStaAuth]; }
    std::string staSsid(const CodePage& codePage = CodePage::Default()) const {
        return Text(ub334_layout::kStaSsid, codePage);
    }
    std::string staPassword(const CodePage& codePage = CodePage::Default()) const {
        return Text(ub334_layout::kStaPassword, codePage);
    }
    MacAddress wifiMac() const { return ReadArray<6>(m_bytes, ub334_layout::kWifiMac); }
    Ipv4Address wifiIp() const { return ReadArray<4>(m_bytes, ub334_layout::kWifiIp); }
    Ipv4Address wifiNetmask() const { return ReadArray<4>(m_bytes, ub334_layout::kWifiNetmask); }
    Ipv4Address wifiGateway() const { return ReadArray<4>(m_bytes, ub334_layout::kWifiGateway); }
    Byte wifiDhcp() const { return m_bytes[ub334_layout::kWifiDhcp]; }
    Byte wifiPresent() const { return m_bytes[ub334_layout::kWifiPresent]; }

private:
    std::string Text(FieldSpan field, const CodePage& codePage) const {
        return AnsiToText(FieldBytes(m_bytes, field), codePage);
    }
};

using Ub334Packet = std::array<Byte, ub334_layout::kPacketSize>;

struct WifiSettings {
    bool apEnabled = false;
    std::optional<Byte> apAuth; // no value: no item chosen
    FieldText apSsid;
    FieldText apPassword;
    bool staEnabled = false;
    std::optional<Byte> staAuth;
    FieldText staSsid;
    FieldText staPassword;
    MacAddress wifiMac{};
    Ipv4Address wifiIp{};
    Ipv4Address wifiNetmask{};
    Ipv4Address wifiGateway{};
    bool wifiDhcp = false;
};

struct Ub334Settings : UbSettings {
    std::optional<Byte> group; // UB Quin only; no value: no group chosen
    WifiSettings wifi;
};

// "FIND" or "QUIT" followed by zeros.
Ub334Packet MakeUb334Command(std::string_view tag);
std::optional<Ub334Record> ParseUb334Record(ByteView datagram);

// family is UB3 or UBQuin: UB3 leaves byte 61 at 0, UB Quin writes the group or 0xFF.
BuildResult<Ub334Packet> BuildUb334SetCommand(DeviceFamily family, const Ub334Settings& settings,
                                              const CodePage& codePage = CodePage::Default());
BuildResult<Ub334Packet> BuildUb334PassCommand(const MacAddress& mac, std::string_view newPassword,
                                               const CodePage& codePage = CodePage::Default());

} // namespace nimbrax::protocol
