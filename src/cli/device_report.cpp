#include "cli/device_report.h"

#include "protocol/display_format.h"
#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

#include <algorithm>
#include <map>

namespace nimbrax::cli {

using namespace protocol;

namespace {

void AddAddressing(std::vector<ReportField>& fields, const MacAddress& mac, const Ipv4Address& ip,
                   const Ipv4Address& netmask, const Ipv4Address& gateway, std::int64_t dhcp) {
    fields.push_back({"mac", FormatMacUpper(mac)});
    fields.push_back({"ip", FormatIpv4(ip)});
    fields.push_back({"netmask", FormatIpv4(netmask)});
    fields.push_back({"gateway", FormatIpv4(gateway)});
    fields.push_back({"dhcp", dhcp});
}

template <std::size_t N>
void AddUbFields(std::vector<ReportField>& fields, const UbRecordFields<N>& record,
                 const std::string& name) {
    AddAddressing(fields, record.mac(), record.ip(), record.netmask(), record.gateway(),
                  record.dhcp());
    fields.push_back({"name", name});
    fields.push_back({"relayAddress", record.relayAddress()});
    fields.push_back({"mode", std::int64_t{record.mode()}});
    fields.push_back({"relayPort", std::int64_t{record.relayPort()}});
    fields.push_back({"passwordSet", !record.passwordBytes().empty()});
}

void AddWifiFields(std::vector<ReportField>& fields, const Ub334Record& r) {
    fields.push_back({"apEnabled", std::int64_t{r.apEnabled()}});
    fields.push_back({"apAuth", std::int64_t{r.apAuth()}});
    fields.push_back({"apSsid", r.apSsid()});
    fields.push_back({"apPasswordSet", !r.apPassword().empty()});
    fields.push_back({"staEnabled", std::int64_t{r.staEnabled()}});
    fields.push_back({"staAuth", std::int64_t{r.staAuth()}});
    fields.push_back({"staSsid", r.staSsid()});
    fields.push_back({"staPasswordSet", !r.staPassword().empty()});
    fields.push_back({"wifiMac", FormatMacUpper(r.wifiMac())});
    fields.push_back({"wifiIp", FormatIpv4(r.wifiIp())});
    fields.push_back({"wifiNetmask", FormatIpv4(r.wifiNetmask())});
    fields.push_back({"wifiGateway", FormatIpv4(r.wifiGateway())});
    fields.push_back({"wifiDhcp", std::int64_t{r.wifiDhcp()}});
    fields.push_back({"wifiPresent", std::int64_t{r.wifiPresent()}});
}

} // namespace

std::vector<ReportField> ReportFields(const FoundDevice& device) {
    std::vector<ReportField> fields;
    fields.push_back({"adapter", device.adapter});
    switch (device.family) {
    case DeviceFamily::Server: {
        const auto r = RecordFrom<ServerRecord>(device.record);
        AddAddressing(fields, r.mac(), r.ip(), r.netmask(), r.gateway(), r.dhcp());
        fields.push_back({"name", r.name()});
        break;
    }
    case DeviceFamily::UB: {
        const auto r = RecordFrom<UbRecord>(device.record);
        AddUbFields(fields, r, r.name());
        break;
    }
    case DeviceFamily::UB3:
    case DeviceFamily::UBQuin: {
        const auto r = RecordFrom<Ub334Record>(device.record);
        AddUbFields(fields, r, r.name());
        if (device.family == DeviceFamily::UBQuin) {
            fields.push_back({"group", std::int64_t{r.group()}});
            fields.push_back({"deviceType", r.deviceType()});
        }
        AddWifiFields(fields, r);
        break;
    }
    }
    return fields;
}

std::string FieldText(const FieldValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*number);
    }
    return std::get<bool>(value) ? "yes" : "no";
}

std::vector<bool> AddressConflicts(const std::vector<FoundDevice>& devices) {
    std::map<std::string, int> seen;
    std::vector<std::string> ips;
    for (const FoundDevice& device : devices) {
        const auto fields = ReportFields(device);
        const auto ip = std::find_if(fields.begin(), fields.end(),
                                     [](const ReportField& f) { return f.key == "ip"; });
        ips.push_back(FieldText(ip->value));
        ++seen[ips.back()];
    }
    std::vector<bool> conflicts;
    for (const std::string& ip : ips) {
        conflicts.push_back(seen[ip] > 1 && ip != "0.0.0.0");
    }
    return conflicts;
}

} // namespace nimbrax::cli
