#include "editor/after_write.h"

#include "editor/control_ids.h"
#include "editor/write_context.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {

void HoldAfterWrite(const WriteContext& context) {
    context.window.setControlEnabled(ids::kSaveButton, false);
    context.window.setControlEnabled(ids::kDeviceList, false);
    context.armRefindTimer(kDeviceSettleTime);
}

} // namespace nimbrax::editor
