/*
 * Turns the command line into one call of a command function. RunCli declares the subcommands with
 * CLI11, binding their options to RawOptions and a few other locals, then parses and runs the one
 * that was named. The Add helpers declare groups of options; after parsing, ContextOf,
 * FleetContextOf, WriteOf and SettingsOf turn the typed text into what the commands take. These
 * conversions can throw UsageError, which is caught only around the dispatch at the end of RunCli,
 * so they have to run there.
 */
#include "cli/cli_app.h"

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/fleet_commands.h"
#include "cli/secret_input.h"
#include "platform/debug_output.h"
#include "protocol/display_format.h"
#include "protocol/message_fields.h"
#include "protocol/setting_values.h"
#include "resources/project_info.h"

#include <CLI/CLI.hpp>
#include <map>

namespace nimbrax::cli {

using namespace protocol;

namespace {

// Shown as the footer of the main help, spacing included. The text is separate from the constants
// in exit_codes.h, so a changed code has to be changed in both.
constexpr const char* kExitCodes = R"(Exit codes:
  0  done (for set, passwd, apply, restore and undo: every device reports what was sent, or
     already reported it; with --check the plan is valid)
  1  the network could not be used (adapter, socket, bind, or a send the system refused), the
     journal could not be written, or the output could not be written (a full disk, a closed
     descriptor)
  2  bad options or a bad plan (nothing was sent)
  3  a device did not answer
  4  a password does not match the device's (nothing was sent)
  5  a value that does not fit its field, an address clash, a device missing, or a MAC more
     than one host answers for (nothing was sent)
  6  sent, but a device does not report what was sent, or more than one host answers
  7  doctor: a problem was found that keeps replies from being listed
  130 apply, restore or undo interrupted: the devices not yet sent were left as they were)";

// The names --family accepts, matched exactly. "all" is no entry: find and backup test for it
// before they look here, and elsewhere it is refused like an unknown name.
const std::map<std::string, DeviceFamily> kFamilies = {{"server", DeviceFamily::Server},
                                                       {"ub", DeviceFamily::UB},
                                                       {"ub3", DeviceFamily::UB3},
                                                       {"quin", DeviceFamily::UBQuin}};

// A shorter wait hardly listens, and the hint after it would blame the PC for the silence.
constexpr int kMinWaitMs = 100;
constexpr int kMaxWaitMs = 600000;

// Thrown when an option parsed well but its value cannot be used; RunCli prints the message after
// "error: " and returns kExitUsage.
struct UsageError {
    std::string message;
};

// Options as typed, turned into values once parsing is done.
struct RawOptions {
    // Stays text until ContextOf looks it up, since find also takes "all", which is no
    // DeviceFamily.
    std::string family;
    std::optional<std::string> adapter;
    bool allAdapters = false;
    int waitMs = 2000;
    int rounds = 1;
    std::optional<std::size_t> expect;
    bool json = false;
    bool csv = false;
    std::string mac;
    bool dryRun = false;
    bool noVerify = false;
    SecretSource password, oldPassword, newPassword;
    // By option name ("ip", "ap-password"): the setting options of the field table's rows.
    std::map<std::string, std::optional<std::string>, std::less<>> settings;
    // Kept apart from settings because a secret may also name a file to read it from.
    std::map<std::string, SecretSource, std::less<>> secretSettings;
};

// A missing key gives nullopt, a known one its value, and an unknown one throws, so a caller that
// passes a key can dereference the result. With kFamilies, "ub3" gives DeviceFamily::UB3, while
// "xyz" ends as "--family: 'xyz' is not one of the allowed values".
template <typename T>
std::optional<T> Lookup(const std::map<std::string, T>& table,
                        const std::optional<std::string>& key, const std::string& option) {
    if (!key) {
        return std::nullopt;
    }
    const auto found = table.find(*key);
    if (found == table.end()) {
        throw UsageError{option + ": '" + *key + "' is not one of the allowed values"};
    }
    return found->second;
}

// Gives the file's secret when a file was named, otherwise the value typed, or nullopt when
// neither was. The option is passed with its dashes, so "--ap-password" yields an error that
// starts with "--ap-password-file: ".
std::optional<std::string> Secret(const SecretSource& source, const std::string& option) {
    if (!source.file) {
        return source.value;
    }
    auto read = ReadSecretFile(*source.file);
    if (const auto* error = std::get_if<SecretError>(&read)) {
        throw UsageError{option + "-file: " + error->message};
    }
    return std::get<std::string>(read);
}

void AddAdapterOptions(CLI::App& command, RawOptions& raw) {
    auto* adapter =
        command.add_option("--adapter", raw.adapter, "adapter address or interface name");
    // CLI11 applies an exclusion both ways, so the two options clash in either order.
    command.add_flag("--all-adapters", raw.allAdapters, "every adapter with an IPv4 address")
        ->excludes(adapter);
    command.add_option("--wait", raw.waitMs, "milliseconds to collect replies of each find")
        ->capture_default_str()
        ->check(CLI::Range(0, 600000));
}

// The options apply, restore and undo share.
void AddFleetOptions(CLI::App& command, RawOptions& raw, FleetOptions& fleet) {
    // The adapter and the wait go to raw, where FleetContextOf reads them; the other options here
    // go to fleet, which is handed to the command as it is.
    AddAdapterOptions(command, raw);
    auto* passwordFile = command.add_option(
        "--password-file", fleet.passwordFile,
        "the device password of every I/O device, from the first line of a file or a pipe");
    command
        .add_option("--secrets", fleet.secretsFile,
                    "a file of lines 'MAC password', one password per device (mode 0600)")
        ->excludes(passwordFile);
    command.add_flag("--check", fleet.check,
                     "check the plan and show what would change; send "
                     "nothing");
    command.add_flag("--diff", fleet.diff, "show each field that changes: before → after");
    command.add_flag("--json", fleet.json, "one JSON object: every device with its result");
}

// The list of families is only help text and restricts nothing: ContextOf checks the name against
// kFamilies, and a command that takes fewer families has to refuse the others itself, as passwd
// does with server.
void AddSearchOptions(CLI::App& command, RawOptions& raw, const std::string& families) {
    command.add_option("--family", raw.family, "device family: " + families)->required();
    auto* adapter =
        command.add_option("--adapter", raw.adapter, "adapter address or interface name");
    command.add_flag("--all-adapters", raw.allAdapters, "every adapter with an IPv4 address")
        ->excludes(adapter);
    command.add_option("--wait", raw.waitMs, "milliseconds to collect replies")
        ->capture_default_str()
        ->check(CLI::Range(kMinWaitMs, kMaxWaitMs));
}

void AddWriteOptions(CLI::App& command, RawOptions& raw) {
    command.add_option("--mac", raw.mac, "the device's MAC address, 00:1A:2B:3C:4D:5E")->required();
    command.add_flag("--dry-run", raw.dryRun,
                     "print the command as hex and send nothing; the hex holds the password "
                     "bytes the device would receive");
    command.add_flag("--no-verify", raw.noVerify, "do not search again afterwards");
}

// Declares a pair such as --old and --old-file that fill the two halves of one SecretSource, and
// lets only one of them be given. CLI11 keeps references to both fields, so source must stay in
// place until parsing is over.
void AddSecret(CLI::App& command, SecretSource& source, const std::string& name,
               const std::string& what) {
    auto* value = command.add_option("--" + name, source.value, what);
    command
        .add_option("--" + name + "-file", source.file,
                    "the same, from the first line of a file or a pipe")
        ->excludes(value);
}

// One option for each setting the field table gives an option, its help from the row.
void AddSettingOptions(CLI::App& set, RawOptions& raw) {
    // Indexing the maps creates an entry for the row, and the option keeps a reference to it. That
    // works because std::map does not move its elements when more are inserted; a container that
    // relocates them would leave the earlier options with dangling references.
    for (const FieldRow* row : SettingOptionRows()) {
        const std::string option(row->option);
        if (row->secret) {
            AddSecret(set, raw.secretSettings[option], option, OptionHelp(*row));
        } else {
            set.add_option("--" + option, raw.settings[option], OptionHelp(*row));
        }
    }
}

// Collects the settings that were given, in the order of the field table and not of the command
// line. Secret files are read on the way, and the first value SetOptions refuses ends it with a
// UsageError. raw is not const because indexing a map may insert.
SetOptions SettingsOf(RawOptions& raw) {
    SetOptions s;
    for (const FieldRow* row : SettingOptionRows()) {
        const std::string option(row->option);
        const auto text =
            row->secret ? Secret(raw.secretSettings[option], "--" + option) : raw.settings[option];
        if (!text) {
            continue;
        }
        if (auto problem = s.give(option, *text)) {
            throw UsageError{*problem};
        }
    }
    return s;
}

// Only find sets allowAll; for other callers "all" goes to Lookup and is refused. With "all" the
// family is set to Server merely to fill the field: allFamilies is true, and OpenSearch then
// searches the whole of kFamilyOrder instead.
CommandContext ContextOf(const RawOptions& raw, std::ostream& out, std::ostream& err,
                         bool showProgress, bool allowAll = false) {
    const bool all = allowAll && raw.family == "all";
    const auto family = all ? std::optional(DeviceFamily::Server)
                            : Lookup(kFamilies, std::optional(raw.family), "--family");
    // The values follow the member order of CommandContext. Three members are bools, so swapping
    // showProgress and allAdapters, for instance, would still compile.
    return CommandContext{out,
                          err,
                          showProgress,
                          *family,
                          raw.adapter,
                          raw.allAdapters,
                          std::chrono::milliseconds(raw.waitMs),
                          all};
}

// A command of every family: the family is no option.
CommandContext FleetContextOf(const RawOptions& raw, std::ostream& out, std::ostream& err,
                              bool showProgress) {
    // Server merely fills the field, since allFamilies is true; backup and assign pass the family
    // they want beside the context.
    return CommandContext{out,
                          err,
                          showProgress,
                          DeviceFamily::Server,
                          raw.adapter,
                          raw.allAdapters,
                          std::chrono::milliseconds(raw.waitMs),
                          true};
}

// Checks the MAC before the command function starts, so a typing mistake ends the run before
// anything is searched or sent. --no-verify becomes verify = false; without it verify is true.
WriteOptions WriteOf(const RawOptions& raw) {
    const auto mac = ParseMac(raw.mac);
    if (!mac) {
        throw UsageError{"--mac: '" + raw.mac + "' is not a MAC address like 00:1A:2B:3C:4D:5E"};
    }
    return {*mac, raw.dryRun, !raw.noVerify};
}

} // namespace

// The locals that options are bound to must be declared before parsing and live through it,
// because CLI11 writes through references to them. Several subcommands share raw, fleet and
// planPath; since exactly one subcommand is accepted, they cannot overwrite each other's values.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           bool showProgress) {
    CLI::App app("Finds and configures Nimbrax devices on the local network.", "nimbrax-cli");
    app.footer(kExitCodes);
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("nimbrax-cli ") + resources::kProjectVersion);
    app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");
    RawOptions raw;
    bool debug = false;
    app.add_flag("--debug", debug, "write the engine's diagnostic lines to stderr");

    auto* find = app.add_subcommand("find", "list the devices of a family that answer");
    AddSearchOptions(*find, raw, "server, ub, ub3, quin, or all for every family in one listen");
    find->add_option("--rounds", raw.rounds, "finds to run and merge")->check(CLI::Range(1, 100));
    find->add_option("--expect", raw.expect,
                     "stop as soon as this many devices answered, not waiting the full --wait")
        ->check(CLI::Range(1, 1000000));
    auto* json = find->add_flag("--json", raw.json, "JSON array, one object per device");
    find->add_flag("--csv", raw.csv, "CSV with a header line")->excludes(json);

    auto* set = app.add_subcommand("set", "write settings to one device");
    AddSearchOptions(*set, raw, "server, ub, ub3 or quin");
    AddWriteOptions(*set, raw);
    AddSecret(*set, raw.password, "password", "the device password");
    AddSettingOptions(*set, raw);

    auto* passwd = app.add_subcommand("passwd", "change an I/O device's password");
    AddSearchOptions(*passwd, raw, "ub, ub3 or quin");
    AddWriteOptions(*passwd, raw);
    AddSecret(*passwd, raw.oldPassword, "old", "the current password");
    // The limit in the help comes from the UB row for every family passwd accepts. The row is
    // dereferenced without a test, so the field table must keep a "password" row for UB.
    AddSecret(*passwd, raw.newPassword, "new",
              "the new password" + LimitNote(*FindRow(DeviceFamily::UB, "password")));

    app.add_subcommand("adapters", "list the network adapters as the window shows them");

    FleetOptions fleet;
    std::string planPath;
    auto* apply = app.add_subcommand(
        "apply", "give many devices the settings of a plan: what find --json or --csv prints, "
                 "edited");
    apply->add_option("PLAN", planPath, "the plan file, or - for standard input")->required();
    AddFleetOptions(*apply, raw, fleet);

    auto* backup = app.add_subcommand(
        "backup", "write every device found, with all its settings, as a plan (mode 0600)");
    backup->add_option("FILE", planPath, "the file to write")->required();
    // Kept out of raw.family so that this default does not reach the commands that require
    // --family.
    std::string backupFamily = "all";
    backup->add_option("--family", backupFamily, "server, ub, ub3, quin or all")
        ->capture_default_str();
    AddAdapterOptions(*backup, raw);

    std::vector<std::string> maps;
    auto* restore = app.add_subcommand("restore", "apply a backup");
    restore->add_option("FILE", planPath, "the backup, or - for standard input")->required();
    restore->add_option("--map", maps,
                        "OLD=NEW: restore the backup's device OLD onto the device NEW");
    AddFleetOptions(*restore, raw, fleet);

    AssignOptions assign;
    std::string assignFamily;
    auto* assignCommand =
        app.add_subcommand("assign", "write a plan that gives devices free addresses from a range");
    assignCommand->add_option("--family", assignFamily, "server, ub, ub3 or quin")->required();
    assignCommand->add_option("--pool", assign.pool, "the range, 10.1.0.10-10.1.0.200")->required();
    assignCommand->add_option("--netmask", assign.netmask, "netmask to give them too");
    assignCommand->add_option("--gateway", assign.gateway, "gateway to give them too");
    assignCommand
        ->add_option("--only", assign.only,
                     "which devices: conflicting (their address is another's), outside (the "
                     "pool), unset (0.0.0.0) or all")
        ->capture_default_str();
    assignCommand->add_option("--output", assign.output,
                              "write the plan to this file (mode 0600), not to standard output");
    AddAdapterOptions(*assignCommand, raw);

    JournalOptions journalOptions;
    auto* journal = app.add_subcommand("journal", "show the writes to devices, newest last");
    journal->add_option("--mac", journalOptions.mac, "only the writes to this device");
    journal->add_option("--since", journalOptions.since,
                        "only writes since: 2025-03-04, 2025-03-04T10:00 (+09:00 or Z), 12h, 7d");
    journal->add_flag("--json", journalOptions.json, "a JSON array, one object per write");

    std::string undoRun;
    bool undoLast = false;
    auto* undo = app.add_subcommand("undo", "give the devices of one run their settings before it");
    auto* runOption = undo->add_option("RUN-ID", undoRun, "the run, as the journal shows it");
    undo->add_flag("--last", undoLast, "the last run that wrote")->excludes(runOption);
    AddFleetOptions(*undo, raw, fleet);

    auto* doctor = app.add_subcommand(
        "doctor", "explain why devices are not listed: adapter, kernel filters, firewall");
    // Optional here, unlike in the search options find, set and passwd share, which is why doctor
    // declares its own set.
    std::optional<std::string> doctorFamily;
    auto* doctorAdapter =
        doctor->add_option("--adapter", raw.adapter, "adapter address or interface name");
    doctor->add_flag("--all-adapters", raw.allAdapters, "every adapter but loopback")
        ->excludes(doctorAdapter);
    doctor->add_option("--family", doctorFamily, "one family only: server, ub, ub3 or quin");
    doctor->add_option("--wait", raw.waitMs, "milliseconds to collect replies")
        ->capture_default_str()
        ->check(CLI::Range(kMinWaitMs, kMaxWaitMs));
    doctor->add_flag("--json", raw.json, "the findings as JSON");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version arrive here too, as errors with code 0. The other codes of CLI11
        // are folded into kExitUsage, so its own numbers do not reach the shell.
        const int code = app.exit(error, out, err);
        return code == 0 ? kExitOk : kExitUsage;
    }
    // The receivers' lines are for diagnosing; on a shell they would drown the answer.
    if (!debug) {
        platform::SetDebugSink([](std::string_view) {});
    }
    try {
        if (find->parsed()) {
            // --json and --csv exclude each other, so the order of these tests does not matter.
            const auto format =
                raw.json ? OutputFormat::Json : (raw.csv ? OutputFormat::Csv : OutputFormat::Table);
            return RunFind(ContextOf(raw, out, err, showProgress, true), raw.rounds, raw.expect,
                           format);
        }
        if (apply->parsed()) {
            return RunApply(FleetContextOf(raw, out, err, showProgress), planPath, fleet);
        }
        if (restore->parsed()) {
            return RunRestore(FleetContextOf(raw, out, err, showProgress), planPath, maps, fleet);
        }
        if (undo->parsed()) {
            // Past this test an empty undoRun means --last, as undoLast itself is not handed on.
            // CLI11 has already refused a RUN-ID together with --last.
            if (undoRun.empty() && !undoLast) {
                throw UsageError{"undo: give a RUN-ID (nimbrax-cli journal shows them) or --last"};
            }
            return RunUndo(FleetContextOf(raw, out, err, showProgress), undoRun, fleet);
        }
        if (backup->parsed()) {
            // nullopt means every family, so "all" must not reach Lookup, which would refuse it.
            const auto family = backupFamily == "all"
                                    ? std::nullopt
                                    : Lookup(kFamilies, std::optional(backupFamily), "--family");
            return RunBackup(FleetContextOf(raw, out, err, showProgress), planPath, family);
        }
        if (assignCommand->parsed()) {
            assign.family = *Lookup(kFamilies, std::optional(assignFamily), "--family");
            return RunAssign(FleetContextOf(raw, out, err, showProgress), assign);
        }
        if (journal->parsed()) {
            return RunJournal(out, err, journalOptions);
        }
        if (set->parsed()) {
            // The device password is passed on unread, as text or file name, while SettingsOf has
            // read its files before RunSet begins. C++ does not fix the order in which these
            // arguments are evaluated, so with several mistakes any one of them may be the one
            // reported.
            return RunSet(ContextOf(raw, out, err, showProgress), WriteOf(raw), raw.password,
                          SettingsOf(raw));
        }
        if (passwd->parsed()) {
            // Built first, so that the family is checked before the MAC. "server" is a valid name
            // in kFamilies and passes Lookup, so it has to be refused here.
            const CommandContext context = ContextOf(raw, out, err, showProgress);
            if (context.family == DeviceFamily::Server) {
                throw UsageError{"--family: server-family devices have no password"};
            }
            return RunPasswd(context, WriteOf(raw), raw.oldPassword, raw.newPassword);
        }
        if (doctor->parsed()) {
            // An absent --family stays nullopt through Lookup. The brace list follows the member
            // order of DoctorOptions.
            return RunDoctor(out, err, showProgress,
                             {raw.adapter, raw.allAdapters,
                              Lookup(kFamilies, doctorFamily, "--family"),
                              std::chrono::milliseconds(raw.waitMs), raw.json});
        }
        // Only adapters is left: parsing fails unless exactly one subcommand was named, and the
        // others have returned above.
        return RunAdapters(out, err);
    } catch (const UsageError& error) {
        err << "error: " << error.message << "\n";
        return kExitUsage;
    }
}

} // namespace nimbrax::cli
