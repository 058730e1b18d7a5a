#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Durations as Prometheus writes them: units from years down to milliseconds, each at most
// once and largest first ("1h30m", "10s", "500ms"), or "0".
namespace nimbrax::exporter {

std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text);
std::string FormatDuration(std::chrono::milliseconds duration);

} // namespace nimbrax::exporter
