#pragma once

#include "report/device_report.h"

#include <optional>
#include <string>
#include <vector>

// A backup is a plan of every field of the devices, as `find --json` lists them, so a restore
// applies it as it would any plan. The one writer of the command line and the window.
namespace nimbrax::fleet {

// The devices as a backup's text.
std::string BackupText(const std::vector<report::ReportedDevice>& devices);

// Writes the backup whole or not at all, readable by its owner only (it shows a site's
// layout). No devices is refused: an empty backup written over a good one would be a loss. The
// error text when nothing was written (the path is then as it was).
std::optional<std::string> WriteBackup(const std::string& path,
                                       const std::vector<report::ReportedDevice>& devices);

} // namespace nimbrax::fleet
