/*
 * Drives queued sequences through one loop: it takes the next step off the front, runs it or hands
 * it to the clock, and puts whatever that step asked for back at the front. When the steps run
 * out, the next queued sequence begins. Cancelling raises a generation number, which is how a wait
 * or step from before the cancel finds that it must not carry on.
 */
#include "app/step_sequencer.h"

#include <iterator>
#include <memory>
#include <utility>

namespace nimbrax::app {

StepSequencer::StepSequencer(StepClock& clock, WaitKind kind, QObject& context)
    : m_clock(clock)
    , m_kind(kind)
    , m_context(context) {}

void StepSequencer::OnWaitingChanged(std::function<void(bool waiting)> handler) {
    m_onWaitingChanged = std::move(handler);
}

void StepSequencer::Start(Step first) {
    m_queued.push_back(std::move(first));
    if (!m_running) {
        BeginNext();
    }
}

void StepSequencer::Then(std::chrono::milliseconds wait, Step step) {
    m_asked.push_back({wait, std::move(step)});
}

void StepSequencer::Cancel() {
    ++m_generation;
    m_sequence.clear();
    m_queued.clear();
    m_asked.clear();
    m_running = false;
    SetWaiting(false);
}

void StepSequencer::BeginNext() {
    if (m_queued.empty()) {
        m_running = false;
        SetWaiting(false);
        return;
    }
    m_running = true;
    m_sequence.clear();
    m_sequence.push_back({std::chrono::milliseconds(0), std::move(m_queued.front())});
    m_queued.pop_front();
    Continue();
}

void StepSequencer::Continue() {
    while (!m_sequence.empty()) {
        Pending next = std::move(m_sequence.front());
        m_sequence.pop_front();
        if (next.wait > std::chrono::milliseconds(0)) {
            // Shared with the callback, which may run inside After itself; the nested Continue has
            // then done the rest, and reporting a wait here would be wrong.
            const auto ran = std::make_shared<bool>(false);
            m_clock.After(next.wait, m_kind, m_context,
                          [this, ran, generation = m_generation, step = std::move(next.step)] {
                              *ran = true;
                              // A cancel may have come while the clock held this step, so the
                              // generation is compared before it runs; Run compares it again
                              // afterwards.
                              if (generation == m_generation && Run(step)) {
                                  Continue();
                              }
                          });
            // A clock that spent the wait at once has run the rest already.
            if (!*ran) {
                SetWaiting(true);
            }
            return;
        }
        if (!Run(next.step)) {
            return;
        }
    }
    BeginNext();
}

bool StepSequencer::Run(const Step& step) {
    const unsigned generation = m_generation;
    // A dialog inside the step may let another sequence's steps run meanwhile: each step keeps
    // its own requests.
    std::vector<Pending> outer = std::exchange(m_asked, {});
    step();
    std::vector<Pending> asked = std::exchange(m_asked, std::move(outer));
    if (generation != m_generation) {
        return false;
    }
    // With D still to come, a step that asks for B and then C leaves B, C, D.
    m_sequence.insert(m_sequence.begin(), std::make_move_iterator(asked.begin()),
                      std::make_move_iterator(asked.end()));
    return true;
}

void StepSequencer::SetWaiting(bool waiting) {
    if (m_waiting == waiting) {
        return;
    }
    m_waiting = waiting;
    if (m_onWaitingChanged) {
        m_onWaitingChanged(waiting);
    }
}

} // namespace nimbrax::app
