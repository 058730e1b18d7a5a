/*
 * Finds the devices, keeps those of the wanted family and writes what they reported to a backup
 * file. The file is written last, after the sends and the number of devices have been checked, so
 * those failures leave an existing backup as it was.
 */
#include "cli/exit_codes.h"
#include "cli/fleet_commands.h"
#include "cli/open_network.h"
#include "cli/report_output.h"
#include "fleet/backup_file.h"
#include "protocol/display_format.h"

namespace nimbrax::cli {

int RunBackup(const CommandContext& context, const std::string& file,
              std::optional<protocol::DeviceFamily> family) {
    auto network = OpenFleetNetwork(context, true);
    if (const int* code = std::get_if<int>(&network)) {
        return *code;
    }
    fleet::FleetFind find = std::get<fleet::SearchNetwork>(network).Find(context.wait);
    for (const std::string& failure : find.sendFailures) {
        context.err << "error: the find could not be sent from " << failure << "\n";
    }
    // Some devices may not have been asked, so a backup made now could lack them without showing
    // it.
    if (!find.sendFailures.empty()) {
        context.err << "nothing was written\n";
        return kExitFailure;
    }
    // Filtered before the empty check and the warnings: a family from which nothing answered ends
    // as not found, and conflicts in other families are not mentioned. Without a family the whole
    // list stays.
    std::erase_if(find.devices,
                  [&](const FoundDevice& device) { return family && device.family != *family; });
    if (find.devices.empty()) {
        // An empty backup written over a good one would be a loss.
        context.err << "error: no device answered; nothing was written\n";
        return kExitNotFound;
    }
    for (const FoundDevice& device : find.devices) {
        if (device.conflict) {
            context.err << "warning: more than one host answers for "
                        << protocol::FormatMacUpper(device.mac())
                        << "; the backup holds the first answer, which a "
                           "restore will not send\n";
        }
    }
    if (const auto error = fleet::WriteBackup(file, Reported(find.devices))) {
        context.err << "error: " << *error << "\n";
        return kExitFailure;
    }
    context.out << find.devices.size() << (find.devices.size() == 1 ? " device" : " devices")
                << " written to " << file << "\n";
    return kExitOk;
}

} // namespace nimbrax::cli
