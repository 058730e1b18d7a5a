/*
 * Keeps steps in a list with the time each falls due and runs them on the caller's thread when a
 * test moves the time on. After either runs a prescribed step at once or queues it; Advance,
 * RunNext and RunAll all go through RunDue, which picks the steps and sets the time.
 */
#include "manual_step_clock.h"

#include <algorithm>

namespace nimbrax::app::testing {

void ManualStepClock::After(std::chrono::milliseconds delay, WaitKind kind, QObject& context,
                            std::function<void()> step) {
    if (kind == WaitKind::Prescribed) {
        m_waits.push_back(delay.count());
        if (!m_holdPrescribed) {
            step();
            return;
        }
    }
    m_pending.push_back({m_now + delay, m_order++, &context, std::move(step)});
}

void ManualStepClock::Advance(std::chrono::milliseconds by) {
    RunDue(m_now + by);
}

bool ManualStepClock::RunNext() {
    if (m_pending.empty()) {
        return false;
    }
    const auto next = std::ranges::min_element(m_pending, {}, &Pending::due);
    // Other steps due at this same time run too, in the order they were asked for.
    RunDue(next->due);
    return true;
}

void ManualStepClock::RunAll() {
    while (RunNext()) {
    }
}

void ManualStepClock::RunDue(std::chrono::milliseconds until) {
    for (;;) {
        // Earliest first; of equal times, the one asked for first. A step may ask for more.
        const auto next =
            std::ranges::min_element(m_pending, [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next == m_pending.end() || next->due > until) {
            break;
        }
        // Taken out before it runs: the step may call After, whose push_back can move the elements
        // and leave `next` dangling.
        Pending due = std::move(*next);
        m_pending.erase(next);
        m_now = due.due;
        // A step whose context object is gone is dropped, though the time still moves on to it.
        if (due.context) {
            due.step();
        }
    }
    m_now = std::max(m_now, until);
}

} // namespace nimbrax::app::testing
