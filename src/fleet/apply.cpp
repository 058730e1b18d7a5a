/*
 * Carries a plan through from the first find to the journaled verdicts. The checked plan, the
 * report's devices and the index lists (left out, send order, sent) share one numbering, the
 * plan's order, while a plan's `found` points into the first find's devices, so that find must
 * outlive the sending. Problems are gathered first and end the run before a command leaves.
 * Sending then goes in journaled batches, and whatever stops it midway still lets the commands
 * already sent be waited for, looked up by a second find and judged. The overall status is derived
 * last, from the filled report alone.
 */
#include "fleet/apply.h"

#include "fleet/send_failure.h"
#include "platform/network_interfaces.h"
#include "protocol/display_format.h"

#include <algorithm>
#include <map>
#include <thread>

namespace nimbrax::fleet {

using namespace protocol;
using Clock = std::chrono::steady_clock;

namespace {

// Between two rounds of commands (one per family): a device of modest means hears every
// broadcast of its family's port, and must not lose its own in a burst of its neighbours'.
constexpr std::chrono::milliseconds kSendGap{2};
// A server-family device is looked at this long after its acknowledgement, as by the window.
constexpr std::chrono::milliseconds kAfterAcknowledgement{30};
// The pause between two looks at the acknowledgements. It bounds how late the end of a wait is
// noticed, without spinning.
constexpr std::chrono::milliseconds kWaitStep{10};
// Commands journaled with one flush to disk (some milliseconds each) before they leave.
constexpr std::size_t kJournalBatch = 16;

// Does nothing without a progress hook. `device` points into the report being built, so a hook
// that wants to keep the outcome must copy it rather than hold the pointer.
void Report(const ApplyHooks& hooks, ApplyStage stage, std::size_t done, std::size_t total,
            const DeviceOutcome* device = nullptr) {
    if (hooks.progress) {
        hooks.progress({stage, done, total, device});
    }
}

// Why the device is as it is: the command line's words, joined, and the reasons.
void Explain(DeviceOutcome& outcome, const std::vector<Cause>& causes) {
    // Both are emptied first, so a later explanation replaces an earlier one instead of adding to
    // it. Causes "a" and "b" give the message "a; b" and two reasons in the same order.
    outcome.message.clear();
    outcome.reasons.clear();
    for (const Cause& cause : causes) {
        outcome.message += (outcome.message.empty() ? "" : "; ") + cause.why;
        outcome.reasons.push_back(cause.reason);
    }
}

// A front end that offers no cancel leaves the pointer null, which counts as not cancelled.
bool Cancelled(const ApplyHooks& hooks) {
    return hooks.cancel != nullptr && hooks.cancel->load();
}

// Index 0 names no interface and is not looked up. A lookup that fails gives the same empty name,
// so it never stops the journaling.
std::string InterfaceName(unsigned index) {
    return index == 0 ? "" : platform::InterfaceNameOf(index).value_or("");
}

// Needs `plan.found` to be set, as it is dereferenced unchecked. `found` must be the list of the
// find the plan was checked against, or the index would name another device.
JournalSend JournalLine(const DevicePlan& plan, const std::vector<FoundDevice>& found) {
    const FoundDevice& device = found[*plan.found];
    JournalSend line;
    line.adapter = device.adapter;
    line.interfaceName = InterfaceName(device.origin.interfaceIndex);
    line.family = plan.planned.family;
    line.mac = plan.planned.mac;
    line.before = plan.reported;
    line.asked = plan.changes;
    // Only the key is taken, so the journal line tells which passwords were set but not what they
    // were.
    for (const auto& [key, value] : plan.planned.secrets) {
        line.secretsAsked.push_back(key);
    }
    return line;
}

// The devices to send to, one of each family in turn, so the families go out side by side.
std::vector<std::size_t> SendOrder(const std::vector<DevicePlan>& plans) {
    // The map keeps the families in ascending index, so within a round the indices rise. The gap
    // after a round in Apply is found by that.
    std::map<std::size_t, std::vector<std::size_t>> byFamily;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        if (plans[i].changing()) {
            byFamily[FamilyIndex(plans[i].planned.family)].push_back(i);
        }
    }
    std::vector<std::size_t> order;
    // Round r takes the r-th changing device of each family that still has one. With devices 0, 1
    // and 4 in the first family and 2 in the second, the order is 0, 2, 1, 4.
    for (std::size_t round = 0;; ++round) {
        const std::size_t before = order.size();
        for (const auto& [family, indices] : byFamily) {
            if (round < indices.size()) {
                order.push_back(indices[round]);
            }
        }
        // A round that added nothing means the families are used up. With no device changing, the
        // first round already ends here and the order is empty.
        if (order.size() == before) {
            return order;
        }
    }
}

// The devices' time to take their commands, once for the whole batch: the I/O families'
// settle after the last of their commands, and the server family's acknowledgements, awaited
// together (any acknowledgement counts: it names no device).
void WaitForDevices(FleetNetwork& network, std::optional<Clock::time_point> lastIo,
                    std::optional<Clock::time_point> lastServer, int serverSent) {
    int acknowledged = 0;
    for (;;) {
        // Added up over the passes, as each call may bring only the ones that came in since the
        // last.
        acknowledged += network.TakeAcknowledgements();
        const auto now = Clock::now();
        // A group that was sent nothing has no time set and counts as done at once, so a batch of
        // I/O devices alone does not wait for acknowledgements.
        const bool ioDone = !lastIo || now >= *lastIo + kDeviceSettleTime;
        // Enough acknowledgements end the server wait early. Otherwise it ends one settle time
        // after the last server command, so a lost acknowledgement cannot hold the run forever.
        const bool serverDone =
            !lastServer || acknowledged >= serverSent || now >= *lastServer + kDeviceSettleTime;
        if (ioDone && serverDone) {
            break;
        }
        std::this_thread::sleep_for(kWaitStep);
    }
    // Slept once for the whole batch, also when the wait ended by time rather than by
    // acknowledgement.
    if (lastServer) {
        std::this_thread::sleep_for(kAfterAcknowledgement);
    }
}

// Sets the outcome of one device that was sent its command. The device is recognised by family and
// MAC, not by its IP address, because the command may have changed that address.
void Verify(DeviceOutcome& outcome, const DevicePlan& plan, const FleetFind& after) {
    std::vector<const FoundDevice*> matches;
    for (const FoundDevice& device : after.devices) {
        if (device.family == plan.planned.family && device.mac() == plan.planned.mac) {
            matches.push_back(&device);
        }
    }
    // Silence means something only if the find went out. When a send of it failed, the cause says
    // so instead of blaming the device.
    if (matches.empty()) {
        outcome.result = DeviceResult::NoAnswer;
        Explain(outcome,
                {after.sendFailures.empty()
                     ? Cause{"did not answer the find afterwards", {ProblemCode::NoAnswerAfter, {}}}
                     : Cause{"the find afterwards could not be sent",
                             {ProblemCode::FindAfterNotSent, {}}}});
        return;
    }
    // Whichever reply came first, a second host's could be the one that tells the truth.
    const bool several = std::ranges::any_of(matches, [&](const FoundDevice* device) {
        return AnswersClash(*matches.front(), *device);
    });
    if (several) {
        outcome.result = DeviceResult::NotAsAsked;
        Explain(outcome, {{"more than one host answers for it", {ProblemCode::SeveralHosts, {}}}});
        return;
    }
    // Replies that do not clash are interchangeable here, so the first one stands for them all.
    // What comes back is one cause for each thing not taken, and an empty list means verified.
    const auto unapplied =
        Unapplied(plan.planned.family, plan.changes, plan.planned.secrets, matches.front()->record);
    if (unapplied.empty()) {
        outcome.result = DeviceResult::Verified;
        return;
    }
    outcome.result = DeviceResult::NotAsAsked;
    Explain(outcome, unapplied);
}

// The device a problem of CheckPasswords names.
std::size_t DeviceOf(const CheckedPlan& checked, const PlanProblem& problem) {
    // Entry and family are compared together, and the family through its key, since that is the
    // form a problem carries. Without a match the result is the number of devices, which the
    // caller must test before using it as an index.
    for (std::size_t i = 0; i < checked.devices.size(); ++i) {
        const PlannedDevice& planned = checked.devices[i].planned;
        if (planned.entry == problem.entry && Traits(planned.family).key == problem.family) {
            return i;
        }
    }
    return checked.devices.size();
}

} // namespace

// These words are also written to the journal as results, so changing one changes what its readers
// find there.
std::string_view ResultKey(DeviceResult result) {
    switch (result) {
    case DeviceResult::Unchanged:
        return "unchanged";
    case DeviceResult::Verified:
        return "verified";
    case DeviceResult::NotAsAsked:
        return "not-as-asked";
    case DeviceResult::NoAnswer:
        return "no-answer";
    case DeviceResult::WouldChange:
        return "would-change";
    case DeviceResult::NotSent:
        // Leaves the switch for the return below, which also gives the function a value for a
        // number outside the enumeration.
        break;
    }
    return "not-sent";
}

// The first test that holds decides, so the order of the tests is the ranking. One device not as
// asked and another silent give NotAsAsked, and a network or journal error outweighs both.
ApplyStatus StatusOf(const ApplyReport& report) {
    if (const auto worst = WorstProblem(report.problems)) {
        switch (*worst) {
        case ProblemKind::BadPlan:
            return ApplyStatus::BadPlan;
        case ProblemKind::DoesNotFit:
            return ApplyStatus::DoesNotFit;
        case ProblemKind::WrongPassword:
            return ApplyStatus::WrongPassword;
        }
    }
    if (!report.errors.empty()) {
        return ApplyStatus::NetworkFailed;
    }
    const auto any = [&](DeviceResult result) {
        return std::ranges::any_of(report.devices,
                                   [&](const DeviceOutcome& d) { return d.result == result; });
    };
    if (any(DeviceResult::NotAsAsked)) {
        return ApplyStatus::NotAsAsked;
    }
    if (any(DeviceResult::NoAnswer)) {
        return ApplyStatus::NoAnswer;
    }
    // The cancel comes last: a cancelled run whose sent devices include a silent one reports
    // NoAnswer, not Cancelled.
    return report.cancelled ? ApplyStatus::Cancelled : ApplyStatus::Done;
}

ApplyReport Apply(FleetNetwork& network, std::vector<PlannedDevice> planned,
                  const ApplyOptions& options, Journal* journal, const ApplyHooks& hooks) {
    ApplyReport report;
    report.check = options.check;
    Report(hooks, ApplyStage::Finding, 0, planned.size());
    const FleetFind before = network.Find(options.wait);
    // The plan is moved away here, which is why its size was reported beforehand. From now on the
    // checked devices are the ones to use.
    CheckedPlan checked = CheckPlan(std::move(planned), before.devices, network.LocalNetworks());
    std::optional<PasswordSource> passwords = options.passwords;
    const bool needed = std::ranges::any_of(checked.devices, NeedsPassword);
    // The user is asked only when a password would decide something: not for a check, nor for a
    // run that a problem or a failed find stops anyway.
    if (!passwords && needed && !options.check && checked.problems.empty() &&
        before.sendFailures.empty()) {
        const auto asked = hooks.askPassword ? hooks.askPassword() : std::nullopt;
        // Built even when the hook is missing or gives nothing, so that CheckPasswords still runs
        // rather than being skipped for want of a source.
        passwords = PasswordSource{asked, nullptr};
    }
    std::map<std::size_t, Cause> leftOut; // device index: why
    if (passwords) {
        for (PlanProblem& problem : CheckPasswords(checked, before.devices, *passwords)) {
            const std::size_t device = DeviceOf(checked, problem);
            // A problem that matches no device cannot be left out, so it stops the run even with
            // the option on. For a device with several problems, `emplace` keeps the first cause.
            if (options.leaveOutWrongPasswords && device < checked.devices.size()) {
                leftOut.emplace(device, Cause{problem.why, problem.reason});
            } else {
                checked.problems.push_back(std::move(problem));
            }
        }
    }
    for (const auto& [i, why] : leftOut) {
        // Nothing of it is to leave: it is no longer changing.
        checked.devices[i].changes = Settings::object();
        checked.devices[i].planned.secrets.clear();
        checked.devices[i].command.clear();
    }
    // One outcome for each checked device in the same order, so index i means the same device in
    // both lists. NotSent is the starting value because the return just below may leave it
    // standing.
    for (const DevicePlan& plan : checked.devices) {
        DeviceOutcome outcome;
        outcome.mac = plan.planned.mac;
        outcome.family = plan.planned.family;
        outcome.adapter = plan.found ? before.devices[*plan.found].adapter : "";
        // Taken from the diff, which leaving a device out does not clear, so its report still
        // shows what the plan wanted of it.
        outcome.changes = plan.diff;
        outcome.notes = plan.notes;
        outcome.result = DeviceResult::NotSent;
        report.devices.push_back(std::move(outcome));
    }
    report.problems = std::move(checked.problems);
    report.errors = before.sendFailures;
    // One problem or failed send of the find ends the run for all devices, before the journal is
    // touched.
    if (!report.problems.empty() || !report.errors.empty()) {
        report.status = StatusOf(report);
        Report(hooks, ApplyStage::Done, 0, report.devices.size());
        return report;
    }
    const std::vector<std::size_t> order = SendOrder(checked.devices);
    for (std::size_t i = 0; i < checked.devices.size(); ++i) {
        // For now this is a forecast, which is the final answer of a check. In a real run the
        // sending and verifying below overwrite it.
        const bool changing = checked.devices[i].changing();
        report.devices[i].result = changing ? DeviceResult::WouldChange : DeviceResult::Unchanged;
        report.devices[i].changed = changing;
    }
    // Has to follow the loop above, which sees a left-out device as not changing and would mark it
    // Unchanged.
    for (const auto& [i, why] : leftOut) {
        report.devices[i].result = DeviceResult::NotSent;
        Explain(report.devices[i], {why});
    }
    // The journal is first used after this return, so a check, or a plan that changes nothing, may
    // pass a null one.
    if (options.check || order.empty()) {
        report.status = StatusOf(report);
        Report(hooks, ApplyStage::Done, report.devices.size(), report.devices.size());
        return report;
    }

    const RunInfo& run = options.run;
    std::optional<Clock::time_point> lastIo, lastServer;
    int serverSent = 0;
    std::vector<std::size_t> sent;
    // Takes back the forecast for the devices from position `from` of the send order onwards.
    // Those before it keep what their sending made of them.
    const auto leaveUnsent = [&](std::size_t from, const Cause& why) {
        for (std::size_t n = from; n < order.size(); ++n) {
            DeviceOutcome& outcome = report.devices[order[n]];
            outcome.changed = false;
            outcome.result = DeviceResult::NotSent;
            Explain(outcome, {why});
        }
    };
    // With 40 devices to send, the batches cover positions 0 to 15, 16 to 31 and 32 to 39.
    for (std::size_t first = 0; first < order.size(); first += kJournalBatch) {
        const std::size_t last = std::min(order.size(), first + kJournalBatch);
        // Looked at only between batches, so a batch that has been journaled is also sent whole.
        if (Cancelled(hooks)) {
            report.cancelled = true;
            leaveUnsent(first,
                        {"cancelled before it was sent", {ProblemCode::CancelledBeforeSent, {}}});
            break;
        }
        // A failed send stops the batches after it, while the rest of its own batch, already
        // journaled, is still tried.
        if (!report.errors.empty()) {
            leaveUnsent(first, {"not sent after an earlier command could not leave",
                                {ProblemCode::EarlierSendFailed, {}}});
            break;
        }
        std::vector<JournalSend> lines;
        for (std::size_t n = first; n < last; ++n) {
            lines.push_back(JournalLine(checked.devices[order[n]], before.devices));
        }
        // The lines must be written before the first command of the batch leaves. If they cannot
        // be, this batch and the later ones stay unsent, but earlier batches are still verified
        // after the loop.
        if (auto error = journal->Sent(run, lines)) {
            report.errors.push_back(*error);
            leaveUnsent(first, {"not sent: the journal could not be written",
                                {ProblemCode::JournalUnwritable, {}}});
            break;
        }
        // Set only once a batch is journaled, so a report without a run has no lines to look up.
        report.run = run.run;
        std::vector<JournalResult> failures;
        for (std::size_t n = first; n < last; ++n) {
            const std::size_t i = order[n];
            const DevicePlan& plan = checked.devices[i];
            DeviceOutcome& outcome = report.devices[i];
            const FoundDevice& device = before.devices[*plan.found];
            const discovery::SendResult result = network.Send(device, plan.command);
            if (!result) {
                outcome.changed = false;
                outcome.result = DeviceResult::NotSent;
                const std::string failure = SendFailureText(result);
                Explain(outcome,
                        {{"the command could not be sent from " + device.adapter + ": " + failure,
                          {ProblemCode::SendFailed, {device.adapter, failure}}}});
                report.errors.push_back(FormatMacUpper(outcome.mac) + ": " + outcome.message);
                // The journal already lists this device as sent to, so the failure is kept to be
                // written as its result.
                failures.push_back({outcome.family, outcome.mac, "not-sent", outcome.message});
                continue;
            }
            report.changed = true;
            sent.push_back(i);
            (outcome.family == DeviceFamily::Server ? lastServer : lastIo) = Clock::now();
            // Counted because acknowledgements name no device: the wait can only compare their
            // number with this one.
            serverSent += outcome.family == DeviceFamily::Server ? 1 : 0;
            Report(hooks, ApplyStage::Sending, sent.size(), order.size(), &outcome);
            // A round is one command per family; the gap comes after each round.
            if (n + 1 == order.size() ||
                FamilyIndex(checked.devices[order[n + 1]].planned.family) <=
                    FamilyIndex(plan.planned.family)) {
                // A family index that does not rise marks the start of a new round. For families
                // 0, 1, 0, 0 the pause comes after the second, third and fourth command.
                std::this_thread::sleep_for(kSendGap);
            }
        }
        if (!failures.empty()) {
            journal->Results(run, failures);
        }
    }
    // Without a command on its way there is nothing to wait for or verify, so the second find is
    // spared.
    if (sent.empty()) {
        report.status = StatusOf(report);
        Report(hooks, ApplyStage::Done, 0, order.size());
        return report;
    }
    Report(hooks, ApplyStage::Waiting, sent.size(), sent.size());
    WaitForDevices(network, lastIo, lastServer, serverSent);
    Report(hooks, ApplyStage::Verifying, 0, sent.size());
    const FleetFind after = network.Find(options.wait);
    // Recorded as errors, so the status becomes NetworkFailed even if the devices that could be
    // reached verified well.
    for (const std::string& failure : after.sendFailures) {
        report.errors.push_back("the find afterwards could not be sent from " + failure);
    }
    std::size_t verified = 0;
    std::vector<JournalResult> results;
    // Only devices whose send succeeded are judged. The others keep NotSent and the cause they
    // were given.
    for (std::size_t i : sent) {
        DeviceOutcome& outcome = report.devices[i];
        Verify(outcome, checked.devices[i], after);
        results.push_back(
            {outcome.family, outcome.mac, std::string(ResultKey(outcome.result)), outcome.message});
        // Counts the devices looked at, whatever the verdict, so the progress reaches the total.
        Report(hooks, ApplyStage::Verifying, ++verified, sent.size(), &outcome);
    }
    // Must come before the status is derived: results that could not be journaled turn even a
    // fully verified run into NetworkFailed.
    if (auto error = journal->Results(run, results)) {
        report.errors.push_back(*error);
    }
    report.status = StatusOf(report);
    Report(hooks, ApplyStage::Done, sent.size(), sent.size());
    return report;
}

} // namespace nimbrax::fleet
