#pragma once

#include "editor/form_snapshot.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <span>

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// The selected row changed: the form of the family shows the device's stored find reply, or
// is reset when the record is empty (no row, or a row the table no longer holds). The server
// family's fill also notes the snapshot its save compares against.
void FillDetailForm(ui::TemplateDialog& window, protocol::DeviceFamily family,
                    std::span<protocol::Byte> record, FormSnapshot& serverSnapshot);

} // namespace nimbrax::editor
