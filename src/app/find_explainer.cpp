/*
 * Runs the diagnosis on Qt's thread pool and hands its report to a stored callback, which is empty
 * when nobody waits for one.
 */
#include "app/find_explainer.h"

#include "diagnosis/explain.h"

#include <QtConcurrent/QtConcurrentRun>

namespace nimbrax::app {

FindExplainer::FindExplainer() {
    QObject::connect(&m_watcher, &QFutureWatcher<diagnosis::Report>::finished, &m_watcher, [this] {
        // The callback is taken out before it runs, so a new question asked from inside it is not
        // wiped afterwards.
        if (const Answer answer = std::exchange(m_answer, nullptr)) {
            answer(m_watcher.result());
        }
    });
}

void FindExplainer::Explain(const std::string& adapterText, const diagnosis::FindObservation& find,
                            Answer answer) {
    m_answer = std::move(answer);
    // The inputs are copied because the caller's references may be gone before the pool thread
    // reads them.
    m_watcher.setFuture(QtConcurrent::run(
        [adapterText, find] { return diagnosis::ExplainFind(adapterText, find); }));
}

void FindExplainer::Drop() {
    m_answer = nullptr;
}

} // namespace nimbrax::app
