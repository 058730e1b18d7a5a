#pragma once

#include "ui/device_list_view.h"

#include <vector>

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// The device list's columns: twelve, or thirteen with the UB Quin device type in column 1;
// then the adapter the device answered on, shown only while every adapter is searched.
std::vector<ui::ListColumn> DeviceListColumns(bool withDeviceType);

// Replaces the list's columns: the UB Quin set while its radio button is on, else the other.
void SetupDeviceListColumns(ui::TemplateDialog& window);

} // namespace nimbrax::editor
