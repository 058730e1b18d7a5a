/*
 * Turns the simulator's command line into a SimulatorOptions, or into an exit code when the
 * program should stop at once. ParseOptions lets CLI11 fill the options, maps the family keys
 * through FamiliesOf, then checks the rules that span several options. Each refusal prints its
 * reason to standard error and returns no options with exit code 2. The caller must look at the
 * optional first, because an exit code of 0 also comes with help and version output.
 */
#include "devsim/simulator_options.h"

#include "devsim/device_defaults.h"
#include "resources/project_info.h"

#include <CLI/CLI.hpp>

namespace nimbrax::devsim {
namespace {

// One unknown key rejects the whole list. No keys at all gives an empty list rather than nullopt,
// so the caller can tell "none given" from "mistyped". Order and duplicates are kept.
std::optional<std::vector<protocol::DeviceFamily>>
FamiliesOf(const std::vector<std::string>& keys) {
    std::vector<protocol::DeviceFamily> families;
    for (const std::string& key : keys) {
        const auto family = protocol::FamilyFromKey(key);
        if (!family) {
            return std::nullopt;
        }
        families.push_back(*family);
    }
    return families;
}

} // namespace

ParsedOptions ParseOptions(int argc, char** argv) {
    CLI::App app{"Answers like Nimbrax devices of one or more families, for tests and demos.",
                 "nimbrax-devsim"};
    app.set_version_flag("--version", std::string("nimbrax-devsim ") + resources::kProjectVersion);
    // CLI11 holds references to these variables and writes them during parse, so they must outlive
    // it. Their initial values are the defaults that capture_default_str puts into the help text.
    SimulatorOptions options;
    std::vector<std::string> familyKeys;
    std::string reply = "broadcast";
    unsigned delayMs = 0;
    unsigned jitterMs = 0;
    // With the delimiter, "--family server,ub" arrives as two keys.
    app.add_option("--family", familyKeys, "families to simulate: server, ub, ub3, quin")
        ->delimiter(',');
    app.add_option("--count", options.count, "deterministic devices per family")
        ->capture_default_str();
    app.add_option("--first-index", options.firstIndex, "number of the first deterministic device")
        ->capture_default_str();
    // Exactly one of the two options must be given: neither or both is a parse error.
    auto* where = app.add_option_group("where", "where the devices are");
    where->add_option("--interface", options.interfaceName, "network interface, e.g. eth0");
    where->add_option("--address", options.address, "IPv4 address of a local interface");
    where->require_option(1);
    app.add_option("--source", options.source,
                   "answer from this address of the interface (it must already be there)");
    app.add_option("--records", options.recordsPath, "JSON file of further devices");
    app.add_option("--reply", reply, "answer by broadcast or unicast to the sender")
        ->check(CLI::IsMember({"broadcast", "unicast"}))
        ->capture_default_str();
    app.add_option("--delay", delayMs, "milliseconds before each answer")->capture_default_str();
    app.add_option("--jitter", jitterMs, "up to this many further milliseconds, at random")
        ->capture_default_str();
    app.add_option("--seed", options.seed, "seed of the jitter")->capture_default_str();
    app.add_flag("--ack-only", options.ackOnly,
                 "acknowledge set and password commands but never apply them");
    app.add_flag("--quiet-after-command", options.quietAfterCommand,
                 "a device that takes a set or password command answers no find afterwards, as "
                 "one that does not come back from its restart");
    app.add_option("--keep-field", options.keptFields,
                   "MAC=FIELD: the device with this MAC acknowledges and applies set commands but "
                   "keeps this field as it was (repeatable)");
    app.add_flag("--forge", options.forge,
                 "simulate no devices: after a set or password command for a MAC, answer finds "
                 "for that MAC claiming what the command carried, as a hostile host would");
    // CLI11 also throws for --help and --version; app.exit prints the matching text and returns
    // the exit code, which is 0 for those two.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, app.exit(error)};
    }
    const auto families = FamiliesOf(familyKeys);
    if (!families) {
        std::cerr << "--family: use server, ub, ub3 or quin, separated by commas\n";
        return {std::nullopt, 2};
    }
    // Tested before the --records rule, so that --forge with only a records file is refused too.
    if (options.forge && families->empty()) {
        std::cerr << "--forge: give --family, the families whose commands are forged\n";
        return {std::nullopt, 2};
    }
    if (families->empty() && options.recordsPath.empty()) {
        std::cerr << "give --family or --records: there is nothing to simulate\n";
        return {std::nullopt, 2};
    }
    // The first test keeps the subtraction in the second from wrapping around, as both numbers are
    // unsigned. Adding firstIndex and count instead could overflow. Were the limit 256, a first
    // index of 250 would allow a count of up to 6.
    if (options.firstIndex > kDeterministicDevices ||
        options.count > kDeterministicDevices - options.firstIndex) {
        std::cerr << "--first-index and --count: deterministic devices go from 0 to "
                  << kDeterministicDevices - 1 << " (their MACs would repeat beyond)\n";
        return {std::nullopt, 2};
    }
    options.families = *families;
    // The IsMember check has already limited the text to two values, so whatever is not "unicast"
    // is "broadcast".
    options.reply = reply == "unicast" ? ReplyMode::Unicast : ReplyMode::Broadcast;
    options.delay = std::chrono::milliseconds(delayMs);
    options.jitter = std::chrono::milliseconds(jitterMs);
    return {options, 0};
}

} // namespace nimbrax::devsim
