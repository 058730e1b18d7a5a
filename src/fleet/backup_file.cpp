#include "fleet/backup_file.h"

#include "fleet/atomic_file.h"
#include "report/devices_json.h"

namespace nimbrax::fleet {

std::string BackupText(const std::vector<report::ReportedDevice>& devices) {
    // The PC's addresses only mark clashes, which a plan's reader ignores.
    return report::DevicesJson(devices, {});
}

std::optional<std::string> WriteBackup(const std::string& path,
                                       const std::vector<report::ReportedDevice>& devices) {
    if (devices.empty()) {
        return "no device to write; " + path + " was left as it was";
    }
    return WriteFileAtomically(path, BackupText(devices), 0600);
}

} // namespace nimbrax::fleet
