#include "editor/list/list_export.h"

#include "discovery/device_table.h"
#include "protocol/display_format.h"
#include "report/devices_csv.h"
#include "ui/device_list_view.h"

namespace nimbrax::editor {

std::string DeviceListCsv(const ui::DeviceListView& list, protocol::DeviceFamily family,
                          const discovery::DeviceTable& table, std::string_view adapterIp,
                          const std::vector<protocol::Ipv4Address>& pcAddresses) {
    if (list.rowsSource() != table.contents()) {
        return {};
    }
    std::vector<report::ReportedDevice> devices;
    devices.reserve(static_cast<std::size_t>(list.shownRowCount()));
    for (int shown = 0; shown < list.shownRowCount(); ++shown) {
        // Listed row i shows record i.
        const auto index = static_cast<std::size_t>(list.listedRowAt(shown));
        const auto origin = table.origin(index);
        if (!origin) {
            continue;
        }
        const bool known = origin->localAddress != platform::Ipv4{};
        devices.push_back(
            {known ? protocol::FormatIpv4(origin->localAddress) : std::string(adapterIp), family,
             table.record(index), table.conflicted(index)});
    }
    return report::DevicesCsv(devices, pcAddresses);
}

} // namespace nimbrax::editor
