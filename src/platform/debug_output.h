#pragma once

#include <functional>
#include <string_view>

// Diagnostics: single lines, no levels. They go to stderr unless a sink is installed (the
// window's log view, a test capturing them).
namespace nimbrax::platform {

using DebugSink = std::function<void(std::string_view line)>;

// Safe from any thread; a sink must not write debug lines itself.
void WriteDebugLine(std::string_view line);
// An empty sink restores stderr.
void SetDebugSink(DebugSink sink);

} // namespace nimbrax::platform
