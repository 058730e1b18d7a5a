#pragma once

#include "protocol/bytes.h"
#include "report/device_report.h"

#include <string>
#include <vector>

namespace nimbrax::report {

// Every field of every device, one line each after a line of field names (every family's
// fields when the devices are of several), then whether the device's IP address clashes and
// whether more than one host answers for its MAC; nothing at all for no devices. Control
// characters in texts are escaped (see EscapeControls); cells holding a comma or a quote are
// quoted. A text cell that a spreadsheet program would run as a formula (one beginning with =,
// +, -, @, a tab or a carriage return) or that begins with a ' begins with a ' more; numbers
// stay numbers.
std::string DevicesCsv(const std::vector<ReportedDevice>& devices,
                       const std::vector<protocol::Ipv4Address>& pcAddresses);

// One text as a CSV cell by the rule above (its control characters already escaped): a ' more
// where a spreadsheet program would run it as a formula or where it begins with a ', quoted
// when it holds a comma, a quote or a line break. For every table the tools save as CSV.
std::string CsvTextCell(std::string text);

} // namespace nimbrax::report
