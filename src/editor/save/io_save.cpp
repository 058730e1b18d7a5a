#include "editor/save/io_save.h"

#include "discovery/discovery_engine.h"
#include "editor/save/after_write.h"
#include "editor/save/io_device.h"
#include "editor/save/io_form_checks.h"
#include "editor/save/io_set_command.h"
#include "editor/save/write_context.h"
#include "password/pass_dlg.h"
#include "ui/dialog_runner.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {
namespace {

// The typed password is compared with the one the device reported; nothing is sent for it.
bool DevicePasswordConfirmed(const WriteContext& context, const std::string& expected) {
    password::CPassDlg prompt(context.messageBoxes, &context.window);
    prompt.SetExpectedPassword(expected);
    return context.dialogRunner.run(prompt) == QDialog::Accepted;
}

} // namespace

void SaveIoSettings(const WriteContext& context, protocol::DeviceFamily family,
                    protocol::ByteView record, const ReportedTexts& filled) {
    // Read before the prompt: a find may run while it is open and empty the table.
    const auto device = IoDeviceOf(family, record);
    if (!device || !DevicePasswordConfirmed(context, device->password)) {
        return;
    }
    const auto texts = CheckIoForm(context.window, context.messageBoxes, filled);
    if (!texts || !context.engine.IsSocketOpen(family)) {
        return;
    }
    SendAndHold(context, family,
                BuildIoSetCommand(context.window, family, *device, *texts, filled));
}

} // namespace nimbrax::editor
