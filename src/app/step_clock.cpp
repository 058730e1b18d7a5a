/*
 * Hands each delayed step to a precise single-shot Qt timer tied to its context object, through
 * one clock shared process-wide.
 */
#include "app/step_clock.h"

#include <QTimer>

namespace nimbrax::app {

void EventLoopClock::After(std::chrono::milliseconds delay, WaitKind, QObject& context,
                           std::function<void()> step) {
    QTimer::singleShot(delay, Qt::PreciseTimer, &context, std::move(step));
}

StepClock& SystemStepClock() {
    static EventLoopClock clock;
    return clock;
}

} // namespace nimbrax::app
