#include "batch/batch_flow.h"

namespace nimbrax::batch {

// One run from the check find to the results; filled in as the run's parts land.
class BatchRun {};

BatchFlow::BatchFlow(BatchWindow window, QObject* parent)
    : QObject(parent)
    , m_window(std::move(window)) {}

BatchFlow::~BatchFlow() = default;

void BatchFlow::Start(std::vector<fleet::PlannedDevice> planned, const QString& title) {
    (void)planned;
    (void)title;
}

bool BatchFlow::running() const {
    return m_run != nullptr;
}

} // namespace nimbrax::batch
