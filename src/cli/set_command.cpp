/*
 * Runs the set command from its options to an exit code. What needs no answer from a device is
 * checked first: a password given for the server family, the options, the adapters and the
 * password's source. Then the device is found, its reported password is compared with the given
 * one, and its find reply and the options together become the command bytes, which SendAndVerify
 * prints or sends. A step that fails ends the run with its exit code, so later steps can rely on
 * the earlier ones.
 */
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/secret_input.h"
#include "cli/write_steps.h"
#include "fleet/search_network.h"

namespace nimbrax::cli {

using namespace protocol;

namespace {

// The passwords a set command of the family carries.
std::string_view SecretsOf(DeviceFamily family) {
    // The text ends up in the dry run's note; an empty one, as for the server family, leaves the
    // note out.
    switch (family) {
    case DeviceFamily::Server:
        return {};
    case DeviceFamily::UB:
        return "the device password";
    case DeviceFamily::UB3:
    case DeviceFamily::UBQuin:
        break;
    }
    return "the device password and both Wi-Fi passwords";
}

} // namespace

int RunSet(const CommandContext& context, const WriteOptions& write, const SecretSource& password,
           const SetOptions& settings) {
    const bool guarded = context.family != DeviceFamily::Server;
    if (!guarded && (password.value || password.file)) {
        context.err << "error: server-family devices have no password\n";
        return kExitUsage;
    }
    if (const auto problem = CheckSetOptions(context.family, settings)) {
        context.err << "error: " << problem->message
                    << (problem->exitCode == kExitRefused ? "; nothing was sent\n" : "\n");
        return problem->exitCode;
    }
    auto picked = PickAdapters(context);
    if (const int* code = std::get_if<int>(&picked)) {
        return *code;
    }
    // Read before OpenAndFind, so a password that cannot be had ends the run before the device is
    // searched for.
    std::string given;
    if (guarded) {
        auto secret = ReadSecret(password.value, password.file,
                                 "device password: ", "--password or --password-file");
        if (const auto* error = std::get_if<SecretError>(&secret)) {
            context.err << "error: " << error->message << "\n";
            return kExitUsage;
        }
        given = std::get<std::string>(secret);
    }
    auto found = OpenAndFind(context, std::get<std::vector<fleet::AdapterPick>>(picked), write.mac);
    if (const int* code = std::get_if<int>(&found)) {
        return *code;
    }
    // Both names refer into found, which therefore has to live until SendAndVerify returns.
    auto& [search, device] = std::get<FoundTarget>(found);
    if (guarded && given != ReportedPassword(device)) {
        context.err << "error: wrong password for the device; nothing was sent\n";
        return kExitWrongPassword;
    }
    const SetPlan plan =
        PlanSetCommand(context.family, device.record, settings, fleet::PcNetworks());
    if (const auto* refusal = std::get_if<Refusal>(&plan)) {
        context.err << "error: " << refusal->message << "; nothing was sent\n";
        return kExitRefused;
    }
    return SendAndVerify(context, search, write, device, std::get<std::vector<Byte>>(plan),
                         AskedFields(settings), SecretsOf(context.family), "set");
}

} // namespace nimbrax::cli
