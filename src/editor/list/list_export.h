#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"
#include "report/device_report.h"

#include <string>
#include <string_view>
#include <vector>

namespace nimbrax::discovery {
class DeviceTable;
}
namespace nimbrax::ui {
class DeviceListView;
}

namespace nimbrax::editor {

// The table's devices of the listed rows, each with the adapter it answered on (`adapterIp`
// when its row names none); they refer to the table's records. Nothing when the list does not
// show this table.
std::vector<report::ReportedDevice> ListedDevices(const ui::DeviceListView& list,
                                                  const discovery::DeviceTable& table,
                                                  protocol::DeviceFamily family,
                                                  std::string_view adapterIp,
                                                  const std::vector<int>& listedRows);
// Every row the list shows, in the order shown.
std::vector<int> ShownRows(const ui::DeviceListView& list);

// The devices the list shows, in the order it shows them, as nimbrax-cli find --csv writes
// them: the same columns and field names. A row that names no adapter answered on
// `adapterIp`; a device using one of the PC's addresses clashes. Nothing when the list does not
// show this table.
std::string DeviceListCsv(const ui::DeviceListView& list, protocol::DeviceFamily family,
                          const discovery::DeviceTable& table, std::string_view adapterIp,
                          const std::vector<protocol::Ipv4Address>& pcAddresses);

} // namespace nimbrax::editor
