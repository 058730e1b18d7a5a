#pragma once

#include "protocol/device_family.h"

namespace nimbrax::discovery {
class DeviceTable;
}
namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// Rebuilds the device list from the family's table as it stands: row i shows record i. The
// selection is gone afterwards.
void FillDeviceList(ui::TemplateDialog& window, protocol::DeviceFamily family,
                    const discovery::DeviceTable& table);

} // namespace nimbrax::editor
