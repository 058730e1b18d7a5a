#include "platform/debug_output.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace nimbrax::platform {
namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

DebugSink& CurrentSink() {
    static DebugSink sink;
    return sink;
}

} // namespace

void WriteDebugLine(std::string_view line) {
    // Held while the sink runs, so that a sink being replaced is never still in use.
    const std::lock_guard lock(SinkMutex());
    if (CurrentSink()) {
        CurrentSink()(line);
        return;
    }
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void SetDebugSink(DebugSink sink) {
    const std::lock_guard lock(SinkMutex());
    CurrentSink() = std::move(sink);
}

} // namespace nimbrax::platform
