#pragma once

#include "app/step_clock.h"

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

class QObject;

namespace nimbrax::app {

// Runs sequences of steps one after the other, each step after its wait on the clock, so that
// a long piece of work with prescribed waits never blocks the window's thread. A step decides
// at run time which steps follow it. A sequence asked for while another runs (also from inside
// a step that shows a dialog) waits its turn.
class StepSequencer {
public:
    using Step = std::function<void()>;

    StepSequencer(StepClock& clock, WaitKind kind, QObject& context);

    // Queues a sequence that begins with `first`; it begins at once when no other runs.
    void Start(Step first);
    // From inside a step: the next step of its sequence, run after `wait` (at once when zero).
    // The steps one step asks for run in the order asked, before the rest of the sequence.
    void Then(std::chrono::milliseconds wait, Step step);
    // Drops the rest of the running sequence and every queued one. A step still running (one
    // showing a dialog, say) ends as it would, but nothing follows it.
    void Cancel();
    bool IsIdle() const { return !m_running; }
    // Told true when a sequence starts waiting for the clock, false once no sequence is left
    // after such a wait. Sequences whose waits the clock spends at once report nothing.
    void OnWaitingChanged(std::function<void(bool waiting)> handler);

private:
    struct Pending {
        std::chrono::milliseconds wait;
        Step step;
    };

    void BeginNext();
    void Continue();
    // False when the sequence was cancelled while the step ran.
    bool Run(const Step& step);
    void SetWaiting(bool waiting);

    StepClock& m_clock;
    WaitKind m_kind;
    QObject& m_context;
    std::deque<Pending> m_sequence; // the rest of the running sequence
    std::deque<Step> m_queued;      // sequences waiting for their turn
    std::vector<Pending> m_asked;   // what the running step asked for
    bool m_running = false;
    bool m_waiting = false;
    unsigned m_generation = 0; // a cancel makes every pending wait and running step stale
    std::function<void(bool)> m_onWaitingChanged;
};

} // namespace nimbrax::app
