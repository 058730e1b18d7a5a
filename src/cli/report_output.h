#pragma once

#include "cli/device_report.h"

#include <string>
#include <vector>

namespace nimbrax::cli {

enum class OutputFormat { Table, Csv, Json };

// The found devices in one of the output formats, ending with a newline. A device whose IP is
// one of the PC's addresses clashes, as one whose IP another device reports.
std::string RenderDevices(const std::vector<FoundDevice>& devices, OutputFormat format,
                          const std::vector<protocol::Ipv4Address>& pcAddresses = {});

// Terminal columns the text takes: two for Hangul, CJK and full-width characters.
std::size_t DisplayWidth(std::string_view text);

} // namespace nimbrax::cli
