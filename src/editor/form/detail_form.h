#pragma once

namespace nimbrax::ui {
class TemplateDialog;
}

// The detail form below the device list, shared by every family.
namespace nimbrax::editor {

// Empties the form: addresses 0.0.0.0, texts empty, boxes off, client mode, group 0, both
// authentication types "NONE". Leaves shown, enabled and read-only states and labels alone.
void ResetDetailForm(ui::TemplateDialog& window);

// Enables or disables the Wi-Fi settings together (the Wi-Fi MAC box is not one of them).
void EnableWifiSetControl(ui::TemplateDialog& window, bool enable);

} // namespace nimbrax::editor
