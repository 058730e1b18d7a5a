/*
 * Tallies notifications in atomic counters, so the callback can run on one thread while a test
 * reads the counts on another.
 */
#pragma once

#include "discovery/notification.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace nimbrax::testing {

// Counts the notifications of an engine per family and lParam (0 or 1; others are counted
// as unexpected).
class NotificationLog {
public:
    discovery::Notify callback() {
        // Captures this, so the log must outlive every copy of the callback.
        return [this](protocol::DeviceFamily family, int lParam) {
            const std::size_t f = protocol::FamilyIndex(family);
            if (lParam == 0 || lParam == 1) {
                m_counts[f * 2 + static_cast<std::size_t>(lParam)].fetch_add(1);
            } else {
                m_unexpected.fetch_add(1);
            }
        };
    }
    // lParam must be 0 or 1 here, as it is not checked.
    std::size_t count(protocol::DeviceFamily family, int lParam) const {
        return m_counts[protocol::FamilyIndex(family) * 2 + static_cast<std::size_t>(lParam)]
            .load();
    }
    std::size_t unexpected() const { return m_unexpected.load(); }

private:
    // Two slots per family: family index 2 with lParam 1 lands in slot 2 * 2 + 1 = 5.
    std::array<std::atomic<std::size_t>, 8> m_counts{};
    std::atomic<std::size_t> m_unexpected{0};
};

} // namespace nimbrax::testing
