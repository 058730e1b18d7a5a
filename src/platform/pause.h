#pragma once

#include <chrono>

namespace nimbrax::platform {

// The waits the tool's behaviour prescribes go through here, so tests can make them instant.
class Pause {
public:
    virtual ~Pause() = default;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

class RealPause final : public Pause {
public:
    void Sleep(std::chrono::milliseconds duration) override;
};

// The process-wide real pause.
Pause& SystemPause();

} // namespace nimbrax::platform
