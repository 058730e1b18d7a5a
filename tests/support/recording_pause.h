#pragma once

#include "platform/pause.h"

#include <chrono>
#include <vector>

namespace nimbrax::testing {

// Returns at once and keeps the lengths it was asked to wait, in order.
class RecordingPause final : public platform::Pause {
public:
    void Sleep(std::chrono::milliseconds duration) override { m_waits.push_back(duration.count()); }
    const std::vector<long>& waits() const { return m_waits; }
    void Clear() { m_waits.clear(); }

private:
    std::vector<long> m_waits;
};

} // namespace nimbrax::testing
