#pragma once

#include "editor/form/form_snapshot.h"
#include "protocol/bytes.h"

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// Shows a server-family device (its find reply) in the form, or resets the form when there is
// none, and returns the snapshot its save compares against. The name and MAC are shown only.
FormSnapshot FillServerForm(ui::TemplateDialog& window, protocol::ByteView record);

} // namespace nimbrax::editor
