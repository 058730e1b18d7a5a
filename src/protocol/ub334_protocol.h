#pragma once

#include "protocol/device_family.h"
#include "protocol/ub_protocol.h"

// The 334-byte datagrams of the UB3 and UB Quin families: the UB positions in bytes 0-127
// (with a UTF-8 name and the UB Quin group in byte 61), then device type and Wi-Fi settings.
namespace nimbrax::protocol {

namespace ub334_layout {
inline constexpr std::size_t kPacketSize = 334;
inline constexpr std::size_t kGroup = 61;
inline constexpr FieldSpan kDeviceType{176, 64};
inline constexpr std::size_t kApEnabled = 240;
inline constexpr std::size_t kApAuth = 241;
inline constexpr FieldSpan kApSsid{242, 16};
inline constexpr FieldSpan kApPassword{258, 16};
inline constexpr std::size_t kStaEnabled = 274;
inline constexpr std::size_t kStaAuth = 275;
inline constexpr FieldSpan kStaSsid{276, 16};
inline constexpr FieldSpan kStaPassword{292, 16};
inline constexpr FieldSpan kWifiMac{308, 6};
inline constexpr FieldSpan kWifiIp{314, 4};
inline constexpr FieldSpan kWifiNetmask{318, 4};
inline constexpr FieldSpan kWifiGateway{322, 4};
inline constexpr std::size_t kWifiDhcp = 326;
inline constexpr std::size_t kWifiPresent = 333;
} // namespace ub334_layout

// Wi-Fi authentication: the index of the item in the authentication combo boxes.
enum class WifiAuth : Byte { Wpa2 = 0, Wpa = 1, Wep = 2, None = 3 };
inline constexpr Byte kNoSelection = 0xFF;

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
