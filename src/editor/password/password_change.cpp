/*
 * Takes a password change from the selected row to the command that is sent. Each check returns
 * early, so the dialog opens only for a single, readable I/O device, and a command is built only
 * after the dialog was accepted and the family's socket found open. A new password that cannot be
 * encoded travels on inside the command, and SendAndHold reports it.
 */
#include "editor/password/password_change.h"

#include "discovery/discovery_engine.h"
#include "editor/family/family_radios.h"
#include "editor/save/after_write.h"
#include "editor/save/io_device.h"
#include "editor/save/save_start.h"
#include "editor/save/write_context.h"
#include "editor/window_controls.h"
#include "password/changepass_dlg.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"
#include "resources/string_ids.h"
#include "ui/device_list_view.h"
#include "ui/dialog_runner.h"
#include "ui/message_boxes.h"

namespace nimbrax::editor {
namespace {

using protocol::DeviceFamily;

// Any record type other than Ub gets the UB334 command, so the server family must be turned away
// before, as ChangeDevicePassword does.
DeviceCommand BuildPassCommand(DeviceFamily family, const protocol::MacAddress& mac,
                               const std::string& newPassword) {
    if (protocol::Traits(family).recordType == protocol::RecordType::Ub) {
        return CommandOf(protocol::BuildUbPassCommand(mac, newPassword));
    }
    return CommandOf(protocol::BuildUb334PassCommand(mac, newPassword));
}

} // namespace

void ChangeDevicePassword(const WriteContext& context, int selectedIndex) {
    ui::TemplateDialog& window = context.window;
    if (IsFamilyChecked(window, DeviceFamily::Server)) {
        context.messageBoxes.showString(&window, resources::string_ids::kNotAnIoDevice);
        return;
    }
    if (window.deviceList(ids::kDeviceList)->selectedRow() < 0) {
        context.messageBoxes.showString(&window, resources::string_ids::kNothingSelected);
        return;
    }
    const auto family = CheckedFamily(window);
    // The order matters: the family is tested before it is dereferenced, and a negative index is
    // stopped before the cast to an unsigned one below.
    if (!family || selectedIndex < 0 || RefuseSeveralHosts(context, *family, selectedIndex)) {
        return;
    }
    const auto device = IoDeviceOf(
        *family, context.engine.Table(*family).record(static_cast<std::size_t>(selectedIndex)));
    if (!device) {
        return;
    }
    password::CChangepassDlg dialog(context.messageBoxes, &window);
    dialog.m_strCurrent = device->password;
    // The socket is asked about after the dialog closes, since its state may have changed while
    // the dialog was open.
    if (context.dialogRunner.run(dialog) != QDialog::Accepted ||
        !context.engine.IsSocketOpen(*family)) {
        return;
    }
    SendAndHold(context, *family, BuildPassCommand(*family, device->mac, dialog.m_strNew));
}

} // namespace nimbrax::editor
