#pragma once

#include "protocol/device_family.h"

namespace nimbrax::discovery {
class DeviceTable;
}
namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// Brings the device list up to the family's table as it stands: row i shows record i. Rows
// already listed from the same table stay and only the new records are added (and records
// rewritten since are shown anew), so a table of thousands costs no more per reply than a
// few rows; a list made from anything else is rebuilt. The selection is gone afterwards.
void FillDeviceList(ui::TemplateDialog& window, protocol::DeviceFamily family,
                    const discovery::DeviceTable& table);

} // namespace nimbrax::editor
