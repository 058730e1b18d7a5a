#pragma once

#include "cli/device_report.h"

#include <string>
#include <vector>

namespace nimbrax::cli {

enum class OutputFormat { Table, Csv, Json };

// The found devices in one of the output formats, ending with a newline.
std::string RenderDevices(const std::vector<FoundDevice>& devices, OutputFormat format);

} // namespace nimbrax::cli
