#pragma once

#include "cli/device_report.h"

#include <string>
#include <vector>

namespace nimbrax::cli {

enum class OutputFormat { Table, Csv, Json };

// The found devices in one of the output formats, ending with a newline.
std::string RenderDevices(const std::vector<FoundDevice>& devices, OutputFormat format);

// Terminal columns the text takes: two for Hangul, CJK and full-width characters.
std::size_t DisplayWidth(std::string_view text);

} // namespace nimbrax::cli
