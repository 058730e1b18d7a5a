/*
 * Turns found devices into the text of the chosen output format. RenderDevices first converts them
 * with Reported, then passes the same list and the PC's addresses to the writer for that format.
 */
#include "cli/report_output.h"

#include "report/devices_csv.h"
#include "report/devices_json.h"
#include "report/devices_table.h"

namespace nimbrax::cli {

// Keeps the order and the number of devices, those marked as conflicting included.
std::vector<report::ReportedDevice> Reported(const std::vector<FoundDevice>& devices) {
    std::vector<report::ReportedDevice> reported;
    reported.reserve(devices.size());
    for (const FoundDevice& device : devices) {
        reported.push_back({device.adapter, device.family, device.record, device.conflict});
    }
    return reported;
}

std::string RenderDevices(const std::vector<FoundDevice>& devices, OutputFormat format,
                          const std::vector<protocol::Ipv4Address>& pcAddresses) {
    const std::vector<report::ReportedDevice> reported = Reported(devices);
    switch (format) {
    case OutputFormat::Json:
        return report::DevicesJson(reported, pcAddresses);
    case OutputFormat::Csv:
        return report::DevicesCsv(reported, pcAddresses);
    case OutputFormat::Table:
        // Leaves the switch for the return below it, so every path returns a text.
        break;
    }
    return report::DevicesTable(reported, pcAddresses);
}

} // namespace nimbrax::cli
