#pragma once

#include "fleet/apply.h"

#include <chrono>
#include <ostream>
#include <string>

namespace nimbrax::cli {

// One line on a terminal that says how far a run is, written over and over in place, at most
// ten times a second, and cleared when the run is done. Nothing at all when `shown` is false
// (stderr is a pipe or a file).
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool shown)
        : m_err(err)
        , m_shown(shown) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const fleet::ApplyProgress& progress);
    void Clear();

private:
    std::ostream& m_err;
    bool m_shown;
    bool m_written = false;
    fleet::ApplyStage m_stage = fleet::ApplyStage::Done;
    std::chrono::steady_clock::time_point m_last{};
};

} // namespace nimbrax::cli
