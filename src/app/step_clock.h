#pragma once

#include <chrono>
#include <functional>

class QObject;

namespace nimbrax::app {

// What a wait of the window is for: one the tool's behaviour prescribes (a find's settling
// time, a save's pause, the waits of closing), or one that only paces what the window shows.
enum class WaitKind { Prescribed, Display };

// The window's waits go through here and never block its thread: the step runs later, on the
// context's thread, unless the context is gone by then. Tests decide when steps run.
class StepClock {
public:
    virtual ~StepClock() = default;
    virtual void After(std::chrono::milliseconds delay, WaitKind kind, QObject& context,
                       std::function<void()> step) = 0;
};

// Waits on the event loop with a precise timer.
class EventLoopClock final : public StepClock {
public:
    void After(std::chrono::milliseconds delay, WaitKind kind, QObject& context,
               std::function<void()> step) override;
};

// The process-wide event-loop clock.
StepClock& SystemStepClock();

} // namespace nimbrax::app
