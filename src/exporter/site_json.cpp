/*
 * Writes the site as two JSON documents: the list of known devices, and the targets for
 * Prometheus's service discovery. Both turn the snapshot into the report layer's device array
 * through Reported, add or pick what they need, and end in Written, which makes the text. Silent
 * devices are in both, from their last reply, so a target does not vanish just because its device
 * went down.
 */
#include "exporter/site_json.h"

#include "fleet/journal.h"
#include "report/devices_json.h"
#include "report/terminal_text.h"

#include <nlohmann/json.hpp>

namespace nimbrax::exporter {
namespace {

constexpr std::string_view kLastSeenKey = "lastSeen";

std::string Written(const nlohmann::ordered_json& document) {
    // Texts from devices may hold bytes that are not UTF-8; replace rather than throw.
    return report::EscapeJsonControls(
               document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)) +
           "\n";
}

std::vector<report::ReportedDevice> Reported(const SiteSnapshot& site) {
    std::vector<report::ReportedDevice> devices;
    devices.reserve(site.devices.size());
    // Keeps the snapshot's order, which DevicesDocument relies on to match its array by index.
    for (const SiteDevice& device : site.devices) {
        const fleet::FoundDevice& found = device.found();
        devices.push_back({found.adapter, found.family, found.record, found.conflict});
    }
    return devices;
}

} // namespace

std::string DevicesDocument(const SiteSnapshot& site) {
    nlohmann::ordered_json array = report::DevicesJsonArray(Reported(site), {});
    for (std::size_t i = 0; i < site.devices.size(); ++i) {
        const SiteDevice& device = site.devices[i];
        // The marks of the last find: a device that did not answer clashes with nothing now.
        array[i][report::kIpConflictKey] = device.addressClash;
        // The last reply keeps its conflict flag after the device falls silent, so up decides
        // whether it still counts.
        array[i][report::kMacConflictKey] = device.up && device.found().conflict;
        array[i][kLastSeenKey] =
            fleet::FormatUtc(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 device.lastSeen.time_since_epoch())
                                 .count());
    }
    return Written(array);
}

std::string ServiceDiscoveryDocument(const SiteSnapshot& site) {
    nlohmann::ordered_json groups = nlohmann::ordered_json::array();
    const nlohmann::ordered_json devices = report::DevicesJsonArray(Reported(site), {});
    for (const nlohmann::ordered_json& device : devices) {
        // A missing address reads as empty and is skipped like an unset one.
        const std::string ip = device.value("ip", "");
        if (ip.empty() || ip == "0.0.0.0") {
            continue; // waiting for DHCP: nothing to probe
        }
        nlohmann::ordered_json labels;
        for (const char* key : {"family", "mac", "name", "adapter"}) {
            labels[std::string("__meta_nimbrax_") + key] =
                report::EscapeControlsOnly(device.value(key, ""));
        }
        // One group per device, because labels apply to a whole group.
        groups.push_back({{"targets", {ip}}, {"labels", std::move(labels)}});
    }
    return Written(groups);
}

} // namespace nimbrax::exporter
