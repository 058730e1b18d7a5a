#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/secret_input.h"
#include "cli/write_steps.h"

namespace nimbrax::cli {

using namespace protocol;

int RunSet(const CommandContext& context, const WriteOptions& write, const SecretSource& password,
           const SetOptions& settings) {
    const bool guarded = context.family != DeviceFamily::Server;
    std::string given;
    if (!guarded && (password.value || password.file)) {
        context.err << "error: server-family devices have no password\n";
        return kExitUsage;
    }
    if (guarded) {
        auto secret = ReadSecret(password.value, password.file,
                                 "device password: ", "--password or --password-file");
        if (const auto* error = std::get_if<SecretError>(&secret)) {
            context.err << "error: " << error->message << "\n";
            return kExitUsage;
        }
        given = std::get<std::string>(secret);
    }
    auto found = OpenAndFind(context, write.mac);
    if (const int* code = std::get_if<int>(&found)) {
        return *code;
    }
    auto& [search, device] = std::get<FoundTarget>(found);
    if (guarded && given != ReportedPassword(device)) {
        context.err << "error: wrong password for the device; nothing was sent\n";
        return kExitWrongPassword;
    }
    const SetPlan plan = PlanSetCommand(context.family, device.record, settings);
    if (const auto* refusal = std::get_if<Refusal>(&plan)) {
        context.err << "error: " << refusal->message << "; nothing was sent\n";
        return kExitRefused;
    }
    const auto& command = std::get<std::vector<Byte>>(plan);
    return SendAndVerify(context, search, write, device, command, [&](const FoundDevice& after) {
        return UnappliedSettings(context.family, command, after.record, settings);
    });
}

} // namespace nimbrax::cli
