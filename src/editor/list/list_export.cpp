/*
 * Leads from rows of the device list back to the table records behind them, for reports and for
 * CSV text. A shown position is first mapped to a listed row, and the listed row number is then
 * the record index. That link holds only while the list was filled from this same table, which is
 * why its source is compared with the table's contents before a row is used.
 */
#include "editor/list/list_export.h"

#include "discovery/device_table.h"
#include "protocol/display_format.h"
#include "report/devices_csv.h"
#include "ui/device_list_view.h"

namespace nimbrax::editor {

std::vector<report::ReportedDevice> ListedDevices(const ui::DeviceListView& list,
                                                  const discovery::DeviceTable& table,
                                                  protocol::DeviceFamily family,
                                                  std::string_view adapterIp,
                                                  const std::vector<int>& listedRows) {
    std::vector<report::ReportedDevice> devices;
    if (list.rowsSource() != table.contents()) {
        return devices;
    }
    devices.reserve(listedRows.size());
    for (const int row : listedRows) {
        // Listed row i shows record i.
        const auto index = static_cast<std::size_t>(row);
        // A negative row never reaches the table, where -1 would have become a huge index. Rows
        // without an origin are skipped, so the result can be shorter than listedRows.
        const auto origin = row >= 0 ? table.origin(index) : std::nullopt;
        if (!origin) {
            continue;
        }
        const bool known = origin->localAddress != platform::Ipv4{};
        devices.push_back(
            {known ? protocol::FormatIpv4(origin->localAddress) : std::string(adapterIp), family,
             table.record(index), table.conflicted(index)});
    }
    return devices;
}

// If the first line shown is listed row 4, the result starts with 4.
std::vector<int> ShownRows(const ui::DeviceListView& list) {
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(list.shownRowCount()));
    for (int shown = 0; shown < list.shownRowCount(); ++shown) {
        rows.push_back(list.listedRowAt(shown));
    }
    return rows;
}

std::string DeviceListCsv(const ui::DeviceListView& list, protocol::DeviceFamily family,
                          const discovery::DeviceTable& table, std::string_view adapterIp,
                          const std::vector<protocol::Ipv4Address>& pcAddresses) {
    // Tested here too, so that a mismatch gives an empty string and not whatever DevicesCsv writes
    // for no devices.
    if (list.rowsSource() != table.contents()) {
        return {};
    }
    return report::DevicesCsv(ListedDevices(list, table, family, adapterIp, ShownRows(list)),
                              pcAddresses);
}

} // namespace nimbrax::editor
