/*
 * Carries a write through its steps: find the one device with the MAC, journal the command, send
 * it, wait, and find the device again to compare. OpenAndFind hands over the search with the
 * device, and SendAndVerify uses the same search for sending and for the second find. The journal
 * gets a line before the send and a result line after it, tied together by the same run. A dry run
 * ends before the journal is opened.
 */
#include "cli/write_steps.h"

#include "cli/exit_codes.h"
#include "fleet/journal.h"
#include "fleet/plan_values.h"
#include "fleet/send_failure.h"
#include "platform/network_interfaces.h"
#include "protocol/display_format.h"

#include <thread>

namespace nimbrax::cli {

using namespace protocol;

namespace {

// The journal's line for the command, the asked passwords by their names only.
fleet::JournalSend JournalLine(const FoundDevice& device, const std::vector<AskedField>& asked) {
    // Holds the settings as they were before the write beside the values asked for, so the line
    // shows both sides of the change.
    fleet::JournalSend line;
    line.adapter = device.adapter;
    // Index 0 stands for no known interface; that and a failed name lookup both leave the name
    // empty and do not stop the write.
    line.interfaceName = device.origin.interfaceIndex == 0
                             ? ""
                             : platform::InterfaceNameOf(device.origin.interfaceIndex).value_or("");
    line.family = device.family;
    line.mac = device.mac();
    line.before = fleet::ReportedSettings(device.family, device.record);
    for (const AskedField& field : asked) {
        // Whether a field is secret is read from its place in the find reply. An asked field that
        // the find reply does not carry appears in neither list.
        const MessageField* reported = FindField(device.family, Message::FindReply, field.key);
        if (reported != nullptr && reported->secret) {
            line.secretsAsked.emplace_back(field.key);
        } else if (reported != nullptr) {
            // A text as the user reads it: the journal is JSON text, never a device's bytes.
            line.asked[std::string(field.key)] = fleet::PlanValue(*reported->row, field.value);
        }
    }
    return line;
}

std::string SeveralHosts(const MacAddress& mac) {
    return "more than one host answers for " + FormatMacUpper(mac) +
           " (a second device with that MAC, or a host forging its replies)";
}

} // namespace

std::variant<FoundTarget, int> OpenAndFind(const CommandContext& context,
                                           const std::vector<fleet::AdapterPick>& adapters,
                                           const MacAddress& mac) {
    auto opened = OpenSearch(context, adapters);
    if (const int* code = std::get_if<int>(&opened)) {
        return *code;
    }
    auto& search = std::get<fleet::DeviceSearch>(opened);
    auto device = search.FindOne(mac, context.wait);
    if (!device) {
        // If the find could not be sent, the silence says nothing about the device, so this ends
        // as a failure and not as a device that was not found.
        if (ReportSendFailures(context, search)) {
            return kExitFailure;
        }
        context.err << "error: device " << FormatMacUpper(mac) << " did not answer\n";
        return kExitNotFound;
    }
    // Stops before the caller uses the record: the password check and the echoed settings would
    // otherwise rest on a reply that may be another host's.
    if (device->conflict) {
        context.err << "error: " << SeveralHosts(mac) << "; nothing was sent\n";
        return kExitRefused;
    }
    // The search moves out together with the device, because the caller goes on to send and verify
    // through it.
    return FoundTarget{std::move(search), std::move(*device)};
}

std::string ReportedPassword(const FoundDevice& device) {
    return fleet::ReportedPassword(device.family, device.record);
}

namespace {

// Each way out of this function calls result exactly once, so a journaled command gets one
// outcome. A new return path has to do the same.
int SendVerifyAndJournal(const CommandContext& context, fleet::DeviceSearch& search,
                         const WriteOptions& write, const FoundDevice& device,
                         const std::vector<Byte>& command, const std::vector<AskedField>& asked,
                         const std::function<void(const std::string&, const std::string&)>& result);

} // namespace

int SendAndVerify(const CommandContext& context, fleet::DeviceSearch& search,
                  const WriteOptions& write, const FoundDevice& device,
                  const std::vector<Byte>& command, const std::vector<AskedField>& asked,
                  std::string_view secrets, const std::string& commandName) {
    // Returns before the journal is opened, so a dry run leaves no line there. The hex goes to
    // stdout and the note to stderr, which keeps redirected output to the command alone.
    if (write.dryRun) {
        context.out << FormatHex(command) << "\n";
        if (!secrets.empty()) {
            context.err << "note: the hex holds, in the clear, the password bytes the device "
                           "will receive ("
                        << secrets << ")\n";
        }
        return kExitOk;
    }
    // Written and flushed before the command leaves, so that a killed run leaves a true record.
    auto opened = fleet::Journal::Open(fleet::JournalPath());
    if (const auto* error = std::get_if<fleet::JournalError>(&opened)) {
        context.err << "error: " << *error << "; nothing was sent\n";
        return kExitFailure;
    }
    fleet::Journal& journal = std::get<fleet::Journal>(opened);
    const fleet::RunInfo run = fleet::NewRun(commandName);
    // A command that cannot be journaled is not sent.
    if (const auto error = journal.Sent(run, JournalLine(device, asked))) {
        context.err << "error: " << *error << "; nothing was sent\n";
        return kExitFailure;
    }
    // By now the send has been tried, so a result that cannot be written is only a warning and
    // leaves the exit code to the outcome of the write itself.
    const auto result = [&](const std::string& outcome, const std::string& message) {
        if (const auto error = journal.Result(run, device.family, device.mac(), outcome, message)) {
            context.err << "warning: " << *error << "\n";
        }
    };
    return SendVerifyAndJournal(context, search, write, device, command, asked, result);
}

namespace {

int SendVerifyAndJournal(
    const CommandContext& context, fleet::DeviceSearch& search, const WriteOptions& write,
    const FoundDevice& device, const std::vector<Byte>& command,
    const std::vector<AskedField>& asked,
    const std::function<void(const std::string&, const std::string&)>& result) {
    // The journal already holds this command as sent, so the failure is written as its result to
    // correct the record.
    if (const auto sent = search.Send(device, command); !sent) {
        context.err << "error: the command could not be sent from " << device.adapter << ": "
                    << fleet::SendFailureText(sent) << "\n";
        result("not-sent", fleet::SendFailureText(sent));
        return kExitFailure;
    }
    context.out << "sent to " << FormatMacUpper(write.mac) << " from " << device.adapter << "\n";
    // Without the check the outcome is journaled as "sent", which claims no more than that the
    // command left, and the run counts as a success.
    if (!write.verify) {
        result("sent", "not verified (--no-verify)");
        return kExitOk;
    }
    // The wait only sets the time of the next find. Whether an acknowledgement came is not looked
    // at here: the values the device reports decide.
    if (context.family == DeviceFamily::Server) {
        // A server-family device acknowledges; the window searches 30 ms after that.
        search.WaitForServerAcknowledgement(kDeviceSettleTime);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } else {
        // For the other families no acknowledgement is awaited; the whole settle time passes
        // before the device is asked again.
        Progress(context, "waiting for the device to take the command");
        std::this_thread::sleep_for(kDeviceSettleTime);
    }
    // Looks for the MAC the command was addressed to, with the same wait as the first find.
    const auto after = search.FindOne(write.mac, context.wait);
    if (!after) {
        // Tells a find that never left this PC from a device that stayed silent. Both end as not
        // verified, since the command itself was sent and may have taken effect.
        if (!search.sendFailures().empty()) {
            context.err << "not verified: the find afterwards could not be sent: "
                        << fleet::SendFailureText(search.sendFailures().front().result) << "\n";
        } else {
            context.err << "not verified: the device did not answer afterwards\n";
        }
        result("no-answer", "did not answer the find afterwards");
        return kExitNotVerified;
    }
    // Whichever reply came first, a second host's could be the one that tells the truth.
    if (after->conflict) {
        context.err << "not verified: " << SeveralHosts(write.mac) << "\n";
        result("not-as-asked", "more than one host answers for it");
        return kExitNotVerified;
    }
    // Only the asked fields are compared; a change in another field does not fail the check.
    const auto differences = UnappliedFields(context.family, asked, after->record);
    if (!differences.empty()) {
        context.err << "not verified:\n";
        std::string message;
        for (const std::string& line : differences) {
            context.err << "  " << line << "\n";
            // The journal takes one text, so the lines printed one below the other are joined: "a"
            // and "b" become "a; b".
            message += (message.empty() ? "" : "; ") + line;
        }
        result("not-as-asked", message);
        return kExitNotVerified;
    }
    context.out << "verified: the device reports what was sent\n";
    result("verified", "");
    return kExitOk;
}

} // namespace

} // namespace nimbrax::cli
