#include "cli/write_steps.h"

#include "cli/exit_codes.h"
#include "cli/send_failure.h"
#include "protocol/display_format.h"
#include "protocol/ub334_protocol.h"

#include <thread>

namespace nimbrax::cli {

using namespace protocol;

namespace {

std::string SeveralHosts(const MacAddress& mac) {
    return "more than one host answers for " + FormatMacUpper(mac) +
           " with different settings (a second device with that MAC, or a host forging its "
           "replies)";
}

} // namespace

std::variant<FoundTarget, int> OpenAndFind(const CommandContext& context,
                                           const std::vector<AdapterPick>& adapters,
                                           const MacAddress& mac) {
    auto opened = OpenSearch(context, adapters);
    if (const int* code = std::get_if<int>(&opened)) {
        return *code;
    }
    auto& search = std::get<DeviceSearch>(opened);
    auto device = search.FindOne(mac, context.wait);
    if (!device) {
        if (ReportSendFailures(context, search)) {
            return kExitFailure;
        }
        context.err << "error: device " << FormatMacUpper(mac) << " did not answer\n";
        return kExitNotFound;
    }
    if (device->conflict) {
        context.err << "error: " << SeveralHosts(mac) << "; nothing was sent\n";
        return kExitRefused;
    }
    return FoundTarget{std::move(search), std::move(*device)};
}

std::string ReportedPassword(const FoundDevice& device) {
    return RecordFrom<UbRecord>(device.record).password();
}

int SendAndVerify(const CommandContext& context, DeviceSearch& search, const WriteOptions& write,
                  const FoundDevice& device, const std::vector<Byte>& command,
                  const std::vector<AskedField>& asked, std::string_view secrets) {
    if (write.dryRun) {
        context.out << FormatHex(command) << "\n";
        if (!secrets.empty()) {
            context.err << "note: the hex holds, in the clear, the password bytes the device "
                           "will receive ("
                        << secrets << ")\n";
        }
        return kExitOk;
    }
    if (const auto sent = search.Send(device, command); !sent) {
        context.err << "error: the command could not be sent from " << device.adapter << ": "
                    << SendFailureText(sent) << "\n";
        return kExitFailure;
    }
    context.out << "sent to " << FormatMacUpper(write.mac) << " from " << device.adapter << "\n";
    if (!write.verify) {
        return kExitOk;
    }
    if (context.family == DeviceFamily::Server) {
        // A server-family device acknowledges; the window searches 30 ms after that.
        search.WaitForServerAcknowledgement(kDeviceSettleTime);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } else {
        Progress(context, "waiting for the device to take the command");
        std::this_thread::sleep_for(kDeviceSettleTime);
    }
    const auto after = search.FindOne(write.mac, context.wait);
    if (!after) {
        if (!search.sendFailures().empty()) {
            context.err << "not verified: the find afterwards could not be sent: "
                        << SendFailureText(search.sendFailures().front().result) << "\n";
        } else {
            context.err << "not verified: the device did not answer afterwards\n";
        }
        return kExitNotVerified;
    }
    // Whichever reply came first, a second host's could be the one that tells the truth.
    if (after->conflict) {
        context.err << "not verified: " << SeveralHosts(write.mac) << "\n";
        return kExitNotVerified;
    }
    const auto differences = UnappliedFields(context.family, asked, after->record);
    if (!differences.empty()) {
        context.err << "not verified:\n";
        for (const std::string& line : differences) {
            context.err << "  " << line << "\n";
        }
        return kExitNotVerified;
    }
    context.out << "verified: the device reports what was sent\n";
    return kExitOk;
}

} // namespace nimbrax::cli
