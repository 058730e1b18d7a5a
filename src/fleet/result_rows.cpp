/*
 * Turns a finished run's report into one row per device, in the report's order, and tallies the
 * results.
 */
#include "fleet/result_rows.h"

#include "protocol/display_format.h"

namespace nimbrax::fleet {

Results ResultsOf(const ApplyReport& report) {
    Results results;
    for (const DeviceOutcome& device : report.devices) {
        ResultRow row{protocol::FormatMacUpper(device.mac),
                      std::string(protocol::Traits(device.family).key),
                      device.result,
                      {},
                      device.reasons};
        for (const FieldChange& change : device.changes) {
            row.changes.push_back(ShownChangeOf(device.family, change));
        }
        // A reason given only in words (a caller's own outcome) is shown in them.
        if (row.reasons.empty() && !device.message.empty()) {
            row.reasons.push_back(TextReason(device.message));
        }
        // The first device with a result creates its count at zero before the increment, so a
        // result no device came to has no entry; look it up with find or treat absence as 0.
        ++results.counts[device.result];
        results.rows.push_back(std::move(row));
    }
    return results;
}

} // namespace nimbrax::fleet
