/*
 * Registers a sink that appends each debug line to a list, and sets an empty sink at the end.
 * Writers and readers share the list under one mutex.
 */
#pragma once

#include "platform/debug_output.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrax::testing {

// Collects the debug lines written while it lives, from any thread.
class DebugCapture {
public:
    DebugCapture() {
        platform::SetDebugSink([this](std::string_view line) {
            const std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    // The sink holds `this`, so it is replaced before the members are destroyed.
    ~DebugCapture() { platform::SetDebugSink({}); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    std::vector<std::string> lines() const {
        const std::lock_guard lock(m_mutex);
        // Returns a copy, which the caller can walk without the lock.
        return m_lines;
    }
    std::size_t count(std::string_view line) const {
        // Counts lines equal to the whole text, not those containing it.
        const std::lock_guard lock(m_mutex);
        return static_cast<std::size_t>(std::count(m_lines.begin(), m_lines.end(), line));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace nimbrax::testing
