#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/secret_input.h"
#include "cli/write_steps.h"
#include "protocol/ub334_protocol.h"

namespace nimbrax::cli {

using namespace protocol;

namespace {

// The new password twice when it is typed, as the password-change dialog asks.
std::variant<std::string, SecretError> ReadNewPassword(const SecretSource& source) {
    auto first = ReadSecret(source.value, source.file, "new password: ", "--new or --new-file");
    if (source.value || source.file || std::holds_alternative<SecretError>(first)) {
        return first;
    }
    auto again = ReadSecret(std::nullopt, std::nullopt, "new password again: ", "--new");
    if (std::get_if<std::string>(&again) &&
        std::get<std::string>(again) != std::get<std::string>(first)) {
        return SecretError{"the two new passwords differ"};
    }
    return first;
}

} // namespace

int RunPasswd(const CommandContext& context, const WriteOptions& write,
              const SecretSource& oldPassword, const SecretSource& newPassword) {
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
    if (CharacterCount(newText) > kPasswordMaxChars) {
        context.err << "error: the new password is longer than 15 characters; nothing was sent\n";
        return kExitRefused;
    }
    auto found = OpenAndFind(context, write.mac);
    if (const int* code = std::get_if<int>(&found)) {
        return *code;
    }
    auto& [search, device] = std::get<FoundTarget>(found);
    if (std::get<std::string>(old) != ReportedPassword(device)) {
        context.err << "error: the current password does not match; nothing was sent\n";
        return kExitWrongPassword;
    }
    std::optional<std::vector<Byte>> command;
    if (context.family == DeviceFamily::UB) {
        if (const auto built = BuildUbPassCommand(write.mac, newText)) {
            command.emplace(built.packet->begin(), built.packet->end());
        }
    } else if (const auto built = BuildUb334PassCommand(write.mac, newText)) {
        command.emplace(built.packet->begin(), built.packet->end());
    }
    if (!command) {
        context.err << "error: the new password holds a character the device code page cannot "
                       "represent; nothing was sent\n";
        return kExitRefused;
    }
    return SendAndVerify(context, search, write, device, *command, [&](const FoundDevice& after) {
        return ReportedPassword(after) == newText ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"password: not taken"};
    });
}

} // namespace nimbrax::cli
