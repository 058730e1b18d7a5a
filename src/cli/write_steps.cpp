#include "cli/write_steps.h"

#include "cli/exit_codes.h"
#include "protocol/display_format.h"
#include "protocol/ub334_protocol.h"

#include <thread>

namespace nimbrax::cli {

using namespace protocol;

std::variant<FoundTarget, int> OpenAndFind(const CommandContext& context, const MacAddress& mac) {
    auto opened = OpenSearch(context);
    if (const int* code = std::get_if<int>(&opened)) {
        return *code;
    }
    auto& search = std::get<DeviceSearch>(opened);
    if (auto device = search.FindOne(mac, context.wait)) {
        return FoundTarget{std::move(search), std::move(*device)};
    }
    context.err << "error: device " << FormatMacUpper(mac) << " did not answer\n";
    return kExitNotFound;
}

std::string ReportedPassword(const FoundDevice& device) {
    return RecordFrom<UbRecord>(device.record).password();
}

int SendAndVerify(const CommandContext& context, DeviceSearch& search, const WriteOptions& write,
                  const FoundDevice& device, const std::vector<Byte>& command,
                  const std::function<std::vector<std::string>(const FoundDevice&)>& unapplied) {
    if (write.dryRun) {
        context.out << FormatHex(command) << "\n";
        return kExitOk;
    }
    if (!search.Send(device, command)) {
        context.err << "error: the command could not be sent from " << device.adapter << "\n";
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
        context.err << "not verified: the device did not answer afterwards\n";
        return kExitNotVerified;
    }
    const auto differences = unapplied(*after);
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
