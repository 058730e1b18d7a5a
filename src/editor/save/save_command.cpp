#include "editor/save/save_command.h"

#include "discovery/discovery_engine.h"
#include "editor/form/form_settings.h"
#include "editor/save/address_refusal.h"
#include "editor/save/after_write.h"
#include "editor/save/form_refusal.h"
#include "editor/save/save_start.h"
#include "editor/save/unencodable_text.h"
#include "editor/save/write_context.h"
#include "password/pass_dlg.h"
#include "protocol/address_rules.h"
#include "protocol/message_fields.h"
#include "protocol/message_layout.h"
#include "resources/string_ids.h"
#include "ui/dialog_runner.h"
#include "ui/message_boxes.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {
namespace {

// The server family goes on only when the form differs from what it was filled with (else
// 113). An I/O device's password is asked first: the typed one is compared with the one the
// device reported, and nothing is sent for it; a cancelled prompt says nothing more.
bool MayGoOn(const WriteContext& context, const FormSettings& form, const FilledForm& filled) {
    if (form.settings.family() == protocol::DeviceFamily::Server) {
        if (SnapshotOf(form) == filled.server) {
            context.messageBoxes.showString(&context.window,
                                            resources::string_ids::kNothingChanged);
            return false;
        }
        return true;
    }
    const auto* password = std::get_if<protocol::FieldText>(form.settings.find("password"));
    password::CPassDlg prompt(context.messageBoxes, &context.window);
    prompt.SetExpectedPassword(protocol::DisplayText(*password));
    return context.dialogRunner.run(prompt) == QDialog::Accepted;
}

} // namespace

void SaveSettings(const WriteContext& context, std::optional<protocol::DeviceFamily> family,
                  int selectedIndex, const FilledForm& filled) {
    // Refused before the form is read, which shows nothing: the same messages in the same order.
    if (family && RefuseSeveralHosts(context, *family, selectedIndex)) {
        return;
    }
    if (selectedIndex < 0) {
        context.messageBoxes.showString(&context.window, resources::string_ids::kNothingSelected);
        return;
    }
    if (!family) {
        return;
    }
    // Read before the prompt: a find may run while it is open and empty the table.
    const protocol::ByteView record =
        context.engine.Table(*family).record(static_cast<std::size_t>(selectedIndex));
    if (!protocol::Matches(*family, protocol::Message::FindReply, record)) {
        return;
    }
    const protocol::DeviceSettings reported = protocol::ReadSettings(*family, record);
    const FormSettings form = ReadFormSettings(context.window, reported, filled.texts);
    if (!MayGoOn(context, form, filled)) {
        return;
    }
    if (const auto refusal = FormRefusal(form)) {
        context.messageBoxes.show(&context.window, *refusal);
        return;
    }
    if (!context.engine.IsSocketOpen(*family)) {
        return;
    }
    const protocol::Encoded command =
        protocol::EncodeMessage(form.settings, protocol::Message::SetCommand);
    if (!command) {
        RefuseUnencodableText(
            context.messageBoxes, &context.window,
            protocol::TextFieldOf(command.refused->key).value_or(protocol::TextField::Name));
        return;
    }
    // After every check the window made before it knew them, so those keep their order.
    const auto problems = protocol::AddressingProblems(reported, form.settings, context.pcNetworks);
    if (!problems.empty()) {
        context.messageBoxes.show(&context.window, AddressRefusal(problems.front()));
        return;
    }
    SendCommandAndHold(context, *family, *command.bytes);
}

} // namespace nimbrax::editor
