#pragma once

#include "app/find_explainer.h"
#include "diagnosis/find_checks.h"
#include "diagnosis/kernel_counters.h"
#include "discovery/send_result.h"
#include "protocol/device_family.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace nimbrax::discovery {
class DiscoveryEngine;
}
namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::app {

class AdapterPicker;
class StatusLine;
class StepSequencer;

// Finding: the find as steps of the window's sequence, the replies listed as they come, and
// the status line's word on the outcome, with what stands in the way when nobody answered.
class FindFlow {
public:
    // `steps` runs the find with its prescribed waits, `display` paces the status line; `held`
    // tells whether a save's hold keeps the status line for its countdown.
    FindFlow(ui::TemplateDialog& window, discovery::DiscoveryEngine& engine, StepSequencer& steps,
             StepSequencer& display, StatusLine& status, AdapterPicker& adapters,
             std::function<bool()> held);

    // The find as steps of the running sequence: the form reset, then for each family whose
    // radio is on, in family order, the list emptied, its receiver ended, the waits, a fresh
    // receiver and the find command.
    void Steps();
    // Replies of the family arrived: the list shows them. False when some are left for a later
    // turn, so that a burst of thousands never holds the window for long.
    bool ListReplies(protocol::DeviceFamily family);
    // The status line no longer speaks of the last find: a hold, another family or adapter.
    void ForgetOutcome();

private:
    void FamilySteps(std::vector<protocol::DeviceFamily> families);
    void Start(protocol::DeviceFamily family);
    // Once the find has listened: how many answered, and what stands in the way when none did
    // or replies were lost.
    void ShowOutcome(protocol::DeviceFamily family);
    void ShowFound(protocol::DeviceFamily family, int devices);
    QString SendFailureReason(const discovery::SendResult& sent) const;
    void Explain(protocol::DeviceFamily family, diagnosis::FamilyFind find, bool replaceText);

    ui::TemplateDialog& m_window;
    discovery::DiscoveryEngine& m_engine;
    StepSequencer& m_steps;
    StepSequencer& m_display;
    StatusLine& m_status;
    AdapterPicker& m_adapters;
    std::function<bool()> m_held;
    // Between the list's emptying and the new receiver: rebuilds would list the old replies.
    std::optional<protocol::DeviceFamily> m_settling;
    // A find whose outcome the status line does not tell yet.
    std::optional<protocol::DeviceFamily> m_listening;
    // The kernel's drop counters when the last find was sent.
    std::optional<diagnosis::KernelCounters> m_countersBefore;
    FindExplainer m_explainer;
};

} // namespace nimbrax::app
