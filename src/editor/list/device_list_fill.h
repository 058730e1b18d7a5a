#pragma once

#include "protocol/device_family.h"

#include <QString>
#include <cstddef>
#include <optional>

namespace nimbrax::discovery {
class DeviceTable;
struct ReplyOrigin;
} // namespace nimbrax::discovery
namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// The PC's address a reply came in on, dotted; empty when it is not known.
QString AdapterText(const std::optional<discovery::ReplyOrigin>& origin);

// Brings the device list up to the family's table as it stands: listed row i shows record i
// (and, last, the adapter it answered on). Rows
// already listed from the same table stay and only new records are added (and records
// rewritten since are shown anew); a list made from anything else is rebuilt. The selection is
// gone afterwards. One fill lists at most kRowsPerFill new rows, so that a burst of thousands
// never holds the window for long: false when records are left for another fill.
inline constexpr std::size_t kRowsPerFill = 1000;
bool FillDeviceList(ui::TemplateDialog& window, protocol::DeviceFamily family,
                    const discovery::DeviceTable& table);

} // namespace nimbrax::editor
