#pragma once

#include "protocol/device_family.h"

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// A family radio button was clicked: the list is emptied and gets the family's columns, the
// form is reset, and its controls are shown, enabled and labelled for the family. The
// family's device table and receiver are left alone; no find starts.
void SelectFamily(ui::TemplateDialog& window, protocol::DeviceFamily family);

} // namespace nimbrax::editor
