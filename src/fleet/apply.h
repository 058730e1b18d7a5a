#pragma once

#include "fleet/fleet_network.h"
#include "fleet/journal.h"
#include "fleet/plan_check.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Applies a plan: one find, every check before anything is sent, then only the devices whose
// settings differ are sent their command (each journaled before it leaves), the devices are
// given their time to take it once for the whole batch, and one more find verifies them.
namespace nimbrax::fleet {

enum class DeviceResult {
    Unchanged,   // it already reports what the plan asks
    Verified,    // sent, and it reports what was asked
    NotAsAsked,  // sent, but it reports otherwise (or several hosts answer for it)
    NoAnswer,    // sent, but it did not answer the find afterwards
    WouldChange, // a check: it would be sent a command
    NotSent,     // a problem, a refused send or a cancel kept its command from leaving
};
// "unchanged", "verified", "not-as-asked", "no-answer", "would-change", "not-sent".
std::string_view ResultKey(DeviceResult result);

struct DeviceOutcome {
    protocol::MacAddress mac{};
    protocol::DeviceFamily family = protocol::DeviceFamily::Server;
    std::string adapter; // empty when it did not answer
    DeviceResult result = DeviceResult::NotSent;
    bool changed = false; // a command was sent to it (with a check: would be)
    std::vector<FieldChange> changes;
    std::vector<std::string> notes;
    std::string message;         // why it is not as asked, not sent or did not answer
    std::vector<Reason> reasons; // the message's, for other front ends to word
};

enum class ApplyStatus {
    Done,          // every device unchanged or verified (with a check: the plan is valid)
    NetworkFailed, // a find or a command could not leave, or the journal could not be written
    BadPlan,
    DoesNotFit,
    WrongPassword,
    NoAnswer,   // a device sent its command did not answer afterwards
    NotAsAsked, // a device sent its command reports otherwise
    Cancelled,  // stopped before every command was sent
};

struct ApplyReport {
    std::optional<std::string> run; // when something was sent
    bool check = false;
    bool changed = false; // anything was sent
    std::vector<DeviceOutcome> devices;
    std::vector<PlanProblem> problems;
    std::vector<std::string> errors; // what kept the network or the journal from being used
    bool cancelled = false;          // the cancel came before every command was sent
    ApplyStatus status = ApplyStatus::Done;
};

enum class ApplyStage { Finding, Sending, Waiting, Verifying, Done };

struct ApplyProgress {
    ApplyStage stage = ApplyStage::Finding;
    std::size_t done = 0;                  // devices sent, or verified
    std::size_t total = 0;                 // devices to send, or to verify
    const DeviceOutcome* device = nullptr; // the device just sent or verified, when there is one
};

// How a front end follows and stops a run, all called on the thread that applies. `cancel`,
// set from anywhere, stops further sends: what was sent is journaled and verified.
// `askPassword` is asked for the one device password of the batch when I/O devices are to be
// sent a command and no password was given; none stops the run before anything is sent.
struct ApplyHooks {
    std::function<void(const ApplyProgress&)> progress;
    const std::atomic<bool>* cancel = nullptr;
    std::function<std::optional<std::string>()> askPassword;
};

struct ApplyOptions {
    std::chrono::milliseconds wait{2000}; // each find's listen
    bool check = false;                   // check and diff only: nothing is sent
    // None: asked through the hook when needed; a check without them does not check them.
    std::optional<PasswordSource> passwords;
    RunInfo run; // who writes, as what command
    // Devices whose password does not match are left out, reported as not sent with the
    // reason, and the others go on; else one such device stops the whole run.
    bool leaveOutWrongPasswords = false;
};

// Applies the planned devices over the network, journaling every command in `journal` (which
// a check does not need). The report lists every planned device in the plan's order.
ApplyReport Apply(FleetNetwork& network, std::vector<PlannedDevice> planned,
                  const ApplyOptions& options, Journal* journal, const ApplyHooks& hooks = {});

// The status that weighs most: what the devices' results, problems and errors make of a run.
ApplyStatus StatusOf(const ApplyReport& report);

} // namespace nimbrax::fleet
