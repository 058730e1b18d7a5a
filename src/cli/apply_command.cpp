/*
 * Carries plan entries to the devices, whether they come from a plan file, a backup with some MAC
 * addresses mapped to others, or an undo worked out from the journal. The three commands read
 * their own source and hand the entries to ApplyEntries, which checks them, reads the passwords,
 * opens the journal and the network, runs Apply and prints its report. A step that fails ends the
 * command with an exit code, so Apply starts only when everything before it succeeded.
 */
#include "cli/apply_output.h"
#include "cli/exit_codes.h"
#include "cli/fleet_commands.h"
#include "cli/interrupt_guard.h"
#include "cli/open_network.h"
#include "cli/progress_line.h"
#include "cli/secret_input.h"
#include "fleet/apply.h"
#include "fleet/secrets_file.h"
#include "fleet/undo_plan.h"
#include "protocol/display_format.h"
#include "report/terminal_text.h"

namespace nimbrax::cli {

using namespace fleet;

namespace {

// A cancelled run leaves the switch and gets 128 plus the signal's number, as shells report it:
// SIGTERM, 15, gives 143. When the guard holds no signal, SIGINT stands in, which gives 130.
int ExitCodeOf(const ApplyReport& report, const InterruptGuard& interrupt) {
    switch (report.status) {
    case ApplyStatus::Done:
        return kExitOk;
    case ApplyStatus::NetworkFailed:
        return kExitFailure;
    case ApplyStatus::BadPlan:
        return kExitUsage;
    case ApplyStatus::DoesNotFit:
        return kExitRefused;
    case ApplyStatus::WrongPassword:
        return kExitWrongPassword;
    case ApplyStatus::NoAnswer:
        return kExitNotFound;
    case ApplyStatus::NotAsAsked:
        return kExitNotVerified;
    case ApplyStatus::Cancelled:
        break;
    }
    return 128 + (interrupt.signal() != 0 ? interrupt.signal() : SIGINT);
}

// source stays empty when neither option names a file. secrets holds the passwords that
// source->byMac will point to, so it must live as long as source is used.
struct Passwords {
    std::optional<PasswordSource> source;
    Secrets secrets;
};

// The passwords the options name; the exit code, its error written, when a file is refused.
std::variant<Passwords, int> ReadPasswords(const CommandContext& context,
                                           const FleetOptions& options) {
    Passwords passwords;
    // The secrets file comes first: with both options given, the password file is not read.
    if (options.secretsFile) {
        auto read = ReadSecretsFile(*options.secretsFile);
        if (const auto* error = std::get_if<std::string>(&read)) {
            context.err << "error: --secrets: " << *error << "\n";
            return kExitUsage;
        }
        passwords.secrets = std::get<Secrets>(std::move(read));
        // byMac stays null here because returning moves the secrets to another address;
        // ApplyEntries sets it once they are in their final place.
        passwords.source = PasswordSource{std::nullopt, nullptr};
    } else if (options.passwordFile) {
        auto read = ReadSecretFile(*options.passwordFile);
        if (const auto* error = std::get_if<SecretError>(&read)) {
            context.err << "error: --password-file: " << error->message << "\n";
            return kExitUsage;
        }
        passwords.source = PasswordSource{std::get<std::string>(read), nullptr};
    }
    return passwords;
}

// Checks, and unless it is only a check, sends: the steps apply, restore and undo share.
int ApplyEntries(const CommandContext& context, const std::vector<PlanEntry>& entries,
                 const FleetOptions& options, const std::string& command) {
    // Done before the passwords, the journal and the network are touched, so a bad plan ends here
    // without opening any of them.
    auto planned = ReadPlannedDevices(entries);
    if (const auto* problems = std::get_if<std::vector<PlanProblem>>(&planned)) {
        PrintProblems(*problems, options.json, context.out, context.err);
        return kExitUsage;
    }
    auto passwords = ReadPasswords(context, options);
    if (const int* code = std::get_if<int>(&passwords)) {
        return *code;
    }
    Passwords& given = std::get<Passwords>(passwords);
    // Points into the local variant, which lives until Apply has returned. It must be set before
    // given.source is copied into applyOptions, or the copy would keep the null pointer.
    if (given.source && options.secretsFile) {
        given.source->byMac = &given.secrets;
    }
    std::optional<Journal> journal;
    // A check opens no journal, so it works even when the journal cannot be opened. A real run
    // needs it open before anything goes out, since undo reads the journal to plan its entries.
    if (!options.check) {
        auto opened = Journal::Open(JournalPath());
        if (const auto* error = std::get_if<JournalError>(&opened)) {
            context.err << "error: " << *error << "; nothing was sent\n";
            return kExitFailure;
        }
        journal.emplace(std::get<Journal>(std::move(opened)));
    }
    auto network = OpenFleetNetwork(context, false);
    if (const int* code = std::get_if<int>(&network)) {
        return *code;
    }
    ApplyOptions applyOptions;
    applyOptions.wait = context.wait;
    applyOptions.check = options.check;
    applyOptions.passwords = given.source;
    applyOptions.run = NewRun(command);

    ProgressLine progress(context.err, context.showProgress);
    std::optional<std::string> promptError;
    // Must outlive Apply and the printing: the hooks hold a pointer to its flag, and ExitCodeOf
    // reads its signal at the very end.
    const InterruptGuard interrupt;
    ApplyHooks hooks;
    hooks.progress = [&](const ApplyProgress& step) {
        progress.Show(step);
    };
    hooks.cancel = &interrupt.flag();
    // The hook can only hand back a password or nothing, so the reason for a failed prompt is kept
    // in promptError and becomes the error and exit code after Apply returns.
    hooks.askPassword = [&]() -> std::optional<std::string> {
        progress.Clear();
        auto typed = ReadSecret(std::nullopt, std::nullopt,
                                "device password (every device): ", "--password-file or --secrets");
        if (const auto* error = std::get_if<SecretError>(&typed)) {
            promptError = error->message;
            return std::nullopt;
        }
        return std::get<std::string>(typed);
    };
    const ApplyReport report = Apply(std::get<fleet::SearchNetwork>(network),
                                     std::get<std::vector<PlannedDevice>>(planned), applyOptions,
                                     journal ? &*journal : nullptr, hooks);
    progress.Clear();
    if (promptError) {
        context.err << "error: " << *promptError << "; nothing was sent\n";
        return kExitUsage;
    }
    // With --json, out carries just the JSON object. Problems and errors are repeated on err,
    // while device notes are found in the JSON alone.
    if (options.json) {
        context.out << ApplyJson(report);
        for (const PlanProblem& problem : report.problems) {
            context.err << "error: " << report::EscapeControls(DescribeProblem(problem)) << "\n";
        }
        for (const std::string& error : report.errors) {
            context.err << "error: " << report::EscapeControls(error) << "\n";
        }
    } else {
        PrintApplyText(report, options.diff, context.out, context.err);
    }
    if (report.cancelled) {
        context.err << "interrupted: the devices not yet sent their command were left as they "
                       "were\n";
    }
    return ExitCodeOf(report, interrupt);
}

// "OLD=NEW" onto the entries: the backup's device OLD is the device NEW now.
std::optional<std::string> MapMacs(std::vector<PlanEntry>& entries,
                                   const std::vector<std::string>& maps) {
    // Maps are applied in turn, each seeing the result of those before it: with only A in the
    // backup, A=B and then B=C end with C. When A and B are both held, a swap is refused, because
    // B is still taken when A=B is reached. An error leaves the earlier maps applied, so the
    // caller must not use the entries after one.
    for (const std::string& map : maps) {
        const auto equals = map.find('=');
        const auto from =
            equals == std::string::npos ? std::nullopt : protocol::ParseMac(map.substr(0, equals));
        const auto to =
            equals == std::string::npos ? std::nullopt : protocol::ParseMac(map.substr(equals + 1));
        if (!from || !to) {
            return "--map: '" + map + "' is not OLD=NEW with two MAC addresses";
        }
        const auto entry = std::ranges::find(entries, *from, &PlanEntry::mac);
        if (entry == entries.end()) {
            return "--map: the backup holds no device " + protocol::FormatMacUpper(*from);
        }
        const auto taken = std::ranges::find(entries, *to, &PlanEntry::mac);
        // Mapping a device to its own address finds the entry itself, which is allowed.
        if (taken != entries.end() && taken != entry) {
            return "--map: the backup holds " + protocol::FormatMacUpper(*to) +
                   " already: two entries would name one device";
        }
        entry->mac = *to;
        // The entry holds its address twice, as mac and among its values; changing one alone would
        // make it contradict itself.
        entry->values["mac"] = protocol::FormatMacUpper(*to);
    }
    return std::nullopt;
}

int ReadFailed(const CommandContext& context, const std::vector<PlanProblem>& problems, bool json) {
    PrintProblems(problems, json, context.out, context.err);
    return kExitUsage;
}

} // namespace

int RunApply(const CommandContext& context, const std::string& plan, const FleetOptions& options) {
    auto read = ReadPlanFile(plan);
    if (const auto* problems = std::get_if<std::vector<PlanProblem>>(&read)) {
        return ReadFailed(context, *problems, options.json);
    }
    return ApplyEntries(context, std::get<std::vector<PlanEntry>>(read), options, "apply");
}

int RunRestore(const CommandContext& context, const std::string& file,
               const std::vector<std::string>& maps, const FleetOptions& options) {
    auto read = ReadPlanFile(file);
    if (const auto* problems = std::get_if<std::vector<PlanProblem>>(&read)) {
        return ReadFailed(context, *problems, options.json);
    }
    auto& entries = std::get<std::vector<PlanEntry>>(read);
    if (const auto error = MapMacs(entries, maps)) {
        context.err << "error: " << *error << "\n";
        return kExitUsage;
    }
    return ApplyEntries(context, entries, options, "restore");
}

int RunUndo(const CommandContext& context, const std::string& run, const FleetOptions& options) {
    auto read = ReadJournal(JournalPath());
    if (const auto* error = std::get_if<JournalError>(&read)) {
        context.err << "error: " << *error << "\n";
        return kExitFailure;
    }
    const JournalReading& journal = std::get<JournalReading>(read);
    for (const std::string& warning : journal.warnings) {
        context.err << "warning: " << warning << "\n";
    }
    auto undo = PlanUndo(journal, run);
    if (const auto* error = std::get_if<std::string>(&undo)) {
        context.err << "error: " << *error << "\n";
        return kExitUsage;
    }
    const UndoPlan& plan = std::get<UndoPlan>(undo);
    for (const std::string& note : plan.notes) {
        context.err << "note: " << note << "\n";
    }
    // Left out with --json, since an extra line on out would spoil the JSON for a script.
    if (!options.json) {
        context.out << "undoing run " << plan.run << "\n";
    }
    return ApplyEntries(context, plan.entries, options, "undo");
}

} // namespace nimbrax::cli
