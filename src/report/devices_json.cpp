/*
 * Turns each device's report fields into a JSON object and adds the two clash flags. The ordered
 * type keeps members in insertion order. Escaping is applied only to the written text, so
 * DevicesJsonArray hands out the strings unescaped.
 */
#include "report/devices_json.h"

#include "report/address_clash.h"
#include "report/terminal_text.h"

#include <nlohmann/json.hpp>

namespace nimbrax::report {

nlohmann::ordered_json DevicesJsonArray(const std::vector<ReportedDevice>& devices,
                                        const std::vector<protocol::Ipv4Address>& pcAddresses) {
    const std::vector<bool> conflicts = AddressConflicts(devices, pcAddresses);
    // A default-constructed value would be null; this way no devices gives an empty array.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        nlohmann::ordered_json object;
        for (const ReportField& field : ReportFields(devices[i])) {
            // Visiting keeps the type: texts, numbers and booleans stay such in the JSON.
            std::visit([&](const auto& v) { object[field.key] = v; }, field.value);
        }
        // The vector<bool> element is a proxy object, so it is made a plain bool first.
        object[kIpConflictKey] = static_cast<bool>(conflicts[i]);
        object[kMacConflictKey] = devices[i].macConflict;
        array.push_back(std::move(object));
    }
    return array;
}

std::string DevicesJson(const std::vector<ReportedDevice>& devices,
                        const std::vector<protocol::Ipv4Address>& pcAddresses) {
    const nlohmann::ordered_json array = DevicesJsonArray(devices, pcAddresses);
    // Texts from devices may hold bytes that are not UTF-8; replace rather than throw.
    return EscapeJsonControls(array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)) +
           "\n";
}

} // namespace nimbrax::report
