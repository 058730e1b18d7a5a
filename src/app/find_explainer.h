#pragma once

#include "diagnosis/find_checks.h"
#include "diagnosis/finding.h"

#include <QFutureWatcher>
#include <functional>
#include <string>

namespace nimbrax::app {

// Asks the diagnosis layer why a find listed nothing or lost replies. It reads /proc, the
// interfaces and the firewall, which may take longer than a frame, so it runs on a pool
// thread; the report comes back on the window's thread. A newer question drops the answer to
// an older one.
class FindExplainer {
public:
    using Answer = std::function<void(const diagnosis::Report& report)>;

    FindExplainer();

    void Explain(const std::string& adapterText, const diagnosis::FindObservation& find,
                 Answer answer);
    void Drop();

private:
    QFutureWatcher<diagnosis::Report> m_watcher;
    Answer m_answer;
};

} // namespace nimbrax::app
