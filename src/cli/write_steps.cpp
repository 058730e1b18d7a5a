#include "cli/write_steps.h"

#include "cli/exit_codes.h"
#include "protocol/display_format.h"
#include "protocol/ub334_protocol.h"

#include <thread>

namespace nimbrax::cli {

using namespace protocol;

namespace {

std::string Hex(const std::vector<Byte>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (Byte b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

} // namespace

std::variant<FoundDevice, int> FindDevice(const CommandContext& context, DeviceSearch& search,
                                          const MacAddress& mac) {
    if (auto device = search.FindOne(mac, context.wait)) {
        return std::move(*device);
    }
    context.err << "error: device " << FormatMacUpper(mac) << " did not answer\n";
    return kExitNotFound;
}

std::string ReportedPassword(const FoundDevice& device) {
    UbRecordFields<ub_layout::kPacketSize>::Bytes head{};
    std::copy_n(device.record.begin(), head.size(), head.begin());
    return UbRecordFields<ub_layout::kPacketSize>(head).password();
}

int SendAndVerify(const CommandContext& context, DeviceSearch& search, const WriteOptions& write,
                  const FoundDevice& device, const std::vector<Byte>& command,
                  const std::function<std::vector<std::string>(const FoundDevice&)>& unapplied) {
    if (write.dryRun) {
        context.out << Hex(command) << "\n";
        return kExitOk;
    }
    if (!search.Send(device.adapter, command)) {
        context.err << "error: the command could not be sent from " << device.adapter << "\n";
        return kExitFailure;
    }
    context.out << "sent to " << FormatMacUpper(write.mac) << " from " << device.adapter << "\n";
    if (!write.verify) {
        return kExitOk;
    }
    if (context.family == DeviceFamily::Server) {
        // A server-family device acknowledges; the window searches 30 ms after that.
        search.WaitForServerAcknowledgement(kSettleAfterWrite);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } else {
        Progress(context, "waiting for the device to take the command");
        std::this_thread::sleep_for(kSettleAfterWrite);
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
