/*
 * Draws the progress of a run on a single terminal line. Show drops updates that come too fast and
 * replaces the old text; Clear removes it.
 */
#include "cli/progress_line.h"

namespace nimbrax::cli {

using fleet::ApplyStage;

void ProgressLine::Show(const fleet::ApplyProgress& progress) {
    if (!m_shown) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    const bool last = progress.done == progress.total;
    // A new stage or the final count is drawn at once. For example, 3/50 arriving 40 ms after 2/50
    // in the same stage is skipped, but 50/50 is not.
    if (progress.stage == m_stage && !last && now - m_last < std::chrono::milliseconds(100)) {
        return;
    }
    m_stage = progress.stage;
    m_last = now;
    const std::string count = std::to_string(progress.done) + "/" + std::to_string(progress.total);
    std::string text;
    switch (progress.stage) {
    case ApplyStage::Finding:
        text = "finding the devices…";
        break;
    case ApplyStage::Sending:
        text = "sending " + count;
        break;
    case ApplyStage::Waiting:
        text = "waiting for " + std::to_string(progress.total) + " devices to take their commands…";
        break;
    case ApplyStage::Verifying:
        text = progress.done == 0 ? "verifying…" : "verified " + count;
        break;
    case ApplyStage::Done:
        Clear();
        return;
    }
    // Back to the line's start, the old text erased.
    m_err << "\r\x1b[K" << text << std::flush;
    m_written = true;
}

// Does nothing unless text is on the line, so the destructor can call it after the Done stage, and
// a hidden line never writes escape codes.
void ProgressLine::Clear() {
    if (m_written) {
        m_err << "\r\x1b[K" << std::flush;
        m_written = false;
    }
}

} // namespace nimbrax::cli
