/*
 * Changes a device's password, with every local check made before the command is sent. RunPasswd
 * picks the adapters, obtains the old and new passwords, checks that the new one fits, finds the
 * device, compares the old password, and only then encodes the command and leaves sending and
 * verification to SendAndVerify. Each step returns either its value or an error, and an error ends
 * the command with its own exit code.
 */
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/secret_input.h"
#include "cli/write_steps.h"
#include "protocol/device_settings.h"
#include "protocol/display_format.h"

namespace nimbrax::cli {

using namespace protocol;

namespace {

// The new password twice when it is typed, as the password-change dialog asks.
std::variant<std::string, SecretError> ReadNewPassword(const SecretSource& source) {
    auto first = ReadSecret(source.value, source.file, "new password: ", "--new or --new-file");
    // A password given as a value or a file cannot be mistyped at a prompt, so it is taken after
    // one read; only a typed one is asked for again.
    if (source.value || source.file || std::holds_alternative<SecretError>(first)) {
        return first;
    }
    auto again = ReadSecret(std::nullopt, std::nullopt, "new password again: ", "--new");
    if (std::holds_alternative<SecretError>(again)) {
        return again;
    }
    if (std::get<std::string>(again) != std::get<std::string>(first)) {
        return SecretError{"the two new passwords differ"};
    }
    return first;
}

} // namespace

int RunPasswd(const CommandContext& context, const WriteOptions& write,
              const SecretSource& oldPassword, const SecretSource& newPassword) {
    // Picked before any prompt, so nobody types passwords only to learn that the adapters cannot
    // be used.
    auto picked = PickAdapters(context);
    if (const int* code = std::get_if<int>(&picked)) {
        return *code;
    }
    auto old = ReadSecret(oldPassword.value, oldPassword.file,
                          "current password: ", "--old or --old-file");
    if (const auto* error = std::get_if<SecretError>(&old)) {
        context.err << "error: " << error->message << "\n";
        return kExitUsage;
    }
    auto fresh = ReadNewPassword(newPassword);
    if (const auto* error = std::get_if<SecretError>(&fresh)) {
        context.err << "error: " << error->message << "\n";
        return kExitUsage;
    }
    const std::string& newText = std::get<std::string>(fresh);
    const std::vector<AskedField> asked = {{"password", "--new", FieldText(newText)}};
    // Needs only the family and the text, so an unsuitable password is refused before the network
    // is searched.
    if (const auto problem = FitProblem(context.family, Message::PassCommand, asked.front())) {
        context.err << "error: " << *problem << "; nothing was sent\n";
        return kExitRefused;
    }
    auto found = OpenAndFind(context, std::get<std::vector<fleet::AdapterPick>>(picked), write.mac);
    if (const int* code = std::get_if<int>(&found)) {
        return *code;
    }
    // These names refer into `found`, which must therefore live until SendAndVerify returns.
    auto& [search, device] = std::get<FoundTarget>(found);
    // The comparison happens here, against the password ReportedPassword gets from the found
    // device, so a mismatch ends without a command being sent.
    if (std::get<std::string>(old) != ReportedPassword(device)) {
        context.err << "error: the current password does not match; nothing was sent\n";
        return kExitWrongPassword;
    }
    DeviceSettings change(context.family);
    change.put("mac", FormatMacUpper(write.mac));
    change.put("password", FieldText(newText));
    const Encoded command = EncodeMessage(change, Message::PassCommand);
    // A password that passed the earlier fit check can still fail here, when one of its characters
    // has no form in the device's code page.
    if (!command) {
        context.err << "error: the new password holds a character the device code page cannot "
                       "represent; nothing was sent\n";
        return kExitRefused;
    }
    return SendAndVerify(context, search, write, device, *command.bytes, asked, "the new password",
                         "passwd");
}

} // namespace nimbrax::cli
