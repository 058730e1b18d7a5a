#pragma once

#include "devsim/simulated_device.h"

#include <string>
#include <string_view>
#include <vector>

namespace nimbrax::devsim {

struct LoadedRecords {
    std::vector<SimulatedDevice> devices;
    std::string error; // empty on success; names the record and the field at fault
};

// A JSON array of devices. Each entry names its "family" and either "hex" (a reply sent
// byte for byte, any length) or overrides of the deterministic device "index" (default: its
// position in the file), one for any field of the family's find reply by its key: "mac",
// "ip", "netmask", "gateway", "dhcp", "name", "password", "relayAddress", "relayPort",
// "mode", "group", "deviceType", "apSsid", "wifiPresent"…
// A text field may be given as {"hex": "..."}: its bytes as they are.
LoadedRecords ParseRecords(std::string_view json);
LoadedRecords LoadRecordsFile(const std::string& path);

} // namespace nimbrax::devsim
