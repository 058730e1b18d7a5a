#pragma once

#include "app/step_clock.h"

#include <QPointer>
#include <chrono>
#include <functional>
#include <vector>

namespace nimbrax::app::testing {

// The window's clock in tests: no step ever waits for real time. A prescribed wait is kept
// (its length, in order) and, unless the test holds such waits, spent at once. Display waits
// and held prescribed waits fall due only as the test moves the clock on.
class ManualStepClock final : public StepClock {
public:
    void After(std::chrono::milliseconds delay, WaitKind kind, QObject& context,
               std::function<void()> step) override;

    // The prescribed waits asked for, in milliseconds, in order.
    const std::vector<long>& waits() const { return m_waits; }
    void Clear() { m_waits.clear(); }

    // From now on prescribed waits fall due with the clock, as display waits do.
    void HoldPrescribedWaits() { m_holdPrescribed = true; }
    // Moves the clock on, running every step that falls due meanwhile, in order of its time.
    void Advance(std::chrono::milliseconds by);
    // Moves the clock on to the next step due and runs it; false when none is pending.
    bool RunNext();
    // Runs the pending steps until none is left (every sequence of the window ends).
    void RunAll();
    std::size_t pending() const { return m_pending.size(); }

private:
    struct Pending {
        std::chrono::milliseconds due;
        unsigned order;
        QPointer<QObject> context;
        std::function<void()> step;
    };
    void RunDue(std::chrono::milliseconds until);

    std::vector<long> m_waits;
    bool m_holdPrescribed = false;
    std::chrono::milliseconds m_now{0};
    unsigned m_order = 0;
    std::vector<Pending> m_pending;
};

} // namespace nimbrax::app::testing
