/*
 * Flattens the settings structs into keyed values: addresses become display text, switches and
 * numbers 64-bit integers. The Ub334Settings overload extends the result of the UbSettings one, so
 * a key added there reaches both. The key strings are not checked by the compiler, so a misspelt
 * one still builds.
 */
#include "protocol/ub_settings.h"

#include "protocol/display_format.h"

namespace nimbrax::protocol {
namespace {

std::int64_t Flag(bool on) {
    return on ? 1 : 0;
}

// Views the bytes in place with their explicit size, so a zero byte does not end the view early.
FieldText Echoed(const std::string& bytes) {
    return FieldText::Reported(ByteView(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
}

} // namespace

DeviceSettings KeyedSettings(DeviceFamily family, const UbSettings& s) {
    DeviceSettings settings(family);
    settings.put("mac", FormatMacUpper(s.mac));
    settings.put("ip", FormatIpv4(s.ip));
    settings.put("netmask", FormatIpv4(s.netmask));
    settings.put("gateway", FormatIpv4(s.gateway));
    settings.put("dhcp", Flag(s.dhcp));
    settings.put("newMac", FormatMacUpper(s.newMac));
    settings.put("relayAddress", s.relayAddress);
    // The braces make a narrowing conversion a compile error, should the field's type change.
    settings.put("mode", std::int64_t{s.mode});
    settings.put("relayPort", std::int64_t{s.relayPort});
    settings.put("name", s.name);
    settings.put("password", Echoed(s.password));
    return settings;
}

DeviceSettings KeyedSettings(DeviceFamily family, const Ub334Settings& s) {
    // The cast picks the base overload; passing s itself would select this function again and
    // recurse without end.
    DeviceSettings settings = KeyedSettings(family, static_cast<const UbSettings&>(s));
    // An empty optional puts no key at all, which keeps it distinct from a stored 0.
    if (s.group) {
        settings.put("group", std::int64_t{*s.group});
    }
    const WifiSettings& w = s.wifi;
    settings.put("apEnabled", Flag(w.apEnabled));
    if (w.apAuth) {
        settings.put("apAuth", std::int64_t{*w.apAuth});
    }
    settings.put("apSsid", w.apSsid);
    settings.put("apPassword", w.apPassword);
    settings.put("staEnabled", Flag(w.staEnabled));
    if (w.staAuth) {
        settings.put("staAuth", std::int64_t{*w.staAuth});
    }
    settings.put("staSsid", w.staSsid);
    settings.put("staPassword", w.staPassword);
    settings.put("wifiMac", FormatMacUpper(w.wifiMac));
    settings.put("wifiIp", FormatIpv4(w.wifiIp));
    settings.put("wifiNetmask", FormatIpv4(w.wifiNetmask));
    settings.put("wifiGateway", FormatIpv4(w.wifiGateway));
    settings.put("wifiDhcp", Flag(w.wifiDhcp));
    return settings;
}

DeviceSettings PassSettings(DeviceFamily family, const MacAddress& mac,
                            std::string_view newPassword) {
    DeviceSettings settings(family);
    settings.put("mac", FormatMacUpper(mac));
    settings.put("password", FieldText(newPassword));
    return settings;
}

} // namespace nimbrax::protocol
