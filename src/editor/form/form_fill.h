#pragma once

#include "editor/form/filled_form.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <span>

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// The selected row changed: the form of the family shows the device's stored find reply, or
// is reset when the record is empty (no row, or a row the table no longer holds). Notes what
// the form was filled with: the server family's snapshot, the I/O families' texts.
void FillDetailForm(ui::TemplateDialog& window, protocol::DeviceFamily family,
                    std::span<protocol::Byte> record, FilledForm& filled);

} // namespace nimbrax::editor
