#pragma once

#include "fleet/found_device.h"
#include "protocol/bytes.h"
#include "report/device_report.h"

#include <string>
#include <vector>

namespace nimbrax::cli {

// One found device as the command line holds it: the reply, the adapter it answered on and
// where it came in.
using FoundDevice = fleet::FoundDevice;

// The devices as the reports read them; they refer to the devices' records.
std::vector<report::ReportedDevice> Reported(const std::vector<FoundDevice>& devices);

enum class OutputFormat { Table, Csv, Json };

// The found devices in one of the output formats, ending with a newline. A device whose IP is
// one of the PC's addresses clashes, as one whose IP another device reports.
std::string RenderDevices(const std::vector<FoundDevice>& devices, OutputFormat format,
                          const std::vector<protocol::Ipv4Address>& pcAddresses = {});

} // namespace nimbrax::cli
