#pragma once

#include "protocol/device_family.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace nimbrax::exporter {

inline constexpr std::chrono::milliseconds kShortestInterval = std::chrono::seconds(10);
inline constexpr std::chrono::milliseconds kLongestInterval = std::chrono::hours(1);

struct ExporterOptions {
    std::string listenAddress;
    std::optional<std::string> webConfigFile;
    std::chrono::milliseconds interval = std::chrono::minutes(1);
    std::vector<protocol::DeviceFamily> families; // in family order
    std::vector<std::string> adapters;            // empty: every adapter with an IPv4 address
    std::optional<std::string> planFile;
    std::chrono::milliseconds forgetAfter = std::chrono::hours(24);
};

// The options, or the exit code after --help, --version or a usage error (written to `out` or
// `err`).
std::variant<ExporterOptions, int> ParseExporterOptions(int argc, const char* const* argv,
                                                        std::ostream& out, std::ostream& err);

} // namespace nimbrax::exporter
