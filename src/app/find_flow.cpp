/*
 * Runs a find for the checked families in turn: stop the receiver, wait, start the find, listen,
 * then tell the outcome on the status line. Two sequencers carry this: m_steps holds the waits
 * before each start, m_display only times the outcome and can be cancelled by the next find.
 * Replies enter separately through ListReplies, where m_settling and m_listening decide whether
 * they are skipped or may change the status line. Failed, empty or lossy finds go on to the
 * explainer, whose later answer is ignored once another family is checked.
 */
#include "app/find_flow.h"

#include "app/adapter_picker.h"
#include "app/status_line.h"
#include "app/step_sequencer.h"
#include "diagnosis/explain.h"
#include "diagnosis/report_text.h"
#include "discovery/discovery_engine.h"
#include "editor/family/family_controls.h"
#include "editor/family/family_radios.h"
#include "editor/form/detail_form.h"
#include "editor/list/device_list_fill.h"
#include "editor/window_controls.h"
#include "platform/debug_output.h"
#include "resources/debug_lines.h"
#include "ui/device_list_view.h"
#include "ui/language.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

#include <QCoreApplication>
#include <cstring>

namespace nimbrax::app {
namespace {

using namespace std::chrono_literals;
using protocol::DeviceFamily;
namespace ids = editor::ids;
namespace debug_lines = resources::debug_lines;

// How long a find listens before the status line tells its outcome: as long as the command
// line listens by default. Later replies still update it.
constexpr auto kListenTime = 2000ms;

// For a wait that has nothing to do at its end.
void NoStep() {}

std::string_view FindReplyLine(DeviceFamily family) {
    switch (family) {
    case DeviceFamily::Server:
        return debug_lines::kServerFindReplyShown;
    case DeviceFamily::UB:
        return debug_lines::kUbFindReplyShown;
    case DeviceFamily::UB3:
        return debug_lines::kUb3FindReplyShown;
    case DeviceFamily::UBQuin:
        return debug_lines::kQuinFindReplyShown;
    }
    // Reached only by a value outside the enumeration. With no default label, compilers can warn
    // when a new family is missing above.
    return {};
}

} // namespace

FindFlow::FindFlow(ui::TemplateDialog& window, discovery::DiscoveryEngine& engine,
                   StepSequencer& steps, StepSequencer& display, StatusLine& status,
                   AdapterPicker& adapters, std::function<bool()> held)
    : m_window(window)
    , m_engine(engine)
    , m_steps(steps)
    , m_display(display)
    , m_status(status)
    , m_adapters(adapters)
    , m_held(std::move(held)) {}

void FindFlow::Steps() {
    editor::ResetDetailForm(m_window);
    m_adapters.RefreshItems();
    std::vector<DeviceFamily> families;
    for (DeviceFamily family : protocol::kFamilyOrder) {
        if (editor::IsFamilyChecked(m_window, family)) {
            families.push_back(family);
        }
    }
    // The families are gathered before the waits, so a radio changed meanwhile does not alter
    // which ones this find goes through.
    FamilySteps(std::move(families));
}

void FindFlow::FamilySteps(std::vector<DeviceFamily> families) {
    if (families.empty()) {
        return;
    }
    const DeviceFamily family = families.front();
    // A family without a socket ends the find; the list stays as it was.
    if (!m_engine.IsSocketOpen(family)) {
        return;
    }
    m_window.deviceList(ids::kDeviceList)->clearRows();
    // The previous find's timer or explanation could otherwise still write over the text shown
    // next.
    ForgetOutcome();
    m_status.ShowFinding();
    // From here until Start, ListReplies skips this family, so a late reply does not refill the
    // list just cleared.
    m_settling = family;
    // The receiver is woken and joined at once; the waits keep their places after it.
    const bool running = m_engine.IsReceiverRunning(family);
    m_engine.StopReceiver(family, 0ms);
    // The running state was read before the stop, which would have changed it. The extra wait is
    // spent only when there was a receiver to stop.
    if (running) {
        m_steps.Then(discovery::DiscoveryEngine::kFindStopWait, NoStep);
    }
    // The step owns a copy of the list. With families A and B it starts A, removes it and calls
    // FamilySteps with B alone; the call after that gets an empty list and ends the chain.
    m_steps.Then(discovery::DiscoveryEngine::kFindSettle, [this, families]() mutable {
        Start(families.front());
        families.erase(families.begin());
        FamilySteps(std::move(families));
    });
}

void FindFlow::Start(DeviceFamily family) {
    using Outcome = discovery::SendResult::Outcome;
    // Cleared before the command goes out, so that even the first reply is listed.
    m_settling.reset();
    // The baseline for Explain, which reads the counters again; taken any later, it could miss
    // what this find itself caused.
    m_countersBefore = diagnosis::ReadKernelCounters();
    const discovery::SendResult sent = m_engine.StartFind(family);
    if (sent.outcome == Outcome::NoSocket) {
        return;
    }
    if (!sent) {
        m_status.ShowSendFailure(SendFailureReason(sent));
        diagnosis::FamilyFind find;
        find.family = family;
        // Of the failures that get here, only SendFailed counts as having a bound socket.
        // AdapterGone and NotBound leave both flags false.
        find.bound = sent.outcome == Outcome::SendFailed;
        find.sendFailed = sent.outcome == Outcome::SendFailed;
        // The reason just shown stays on the status line; the explanation only adds details.
        Explain(family, find, false);
        return;
    }
    m_listening = family;
    m_display.Start([this, family] {
        m_display.Then(kListenTime, [this, family] {
            // Reset before the outcome is shown, so later replies may update it. A reply after
            // 1500 ms only fills the list, one after 2500 ms also changes the count on the status
            // line.
            m_listening.reset();
            ShowOutcome(family);
        });
    });
}

QString FindFlow::SendFailureReason(const discovery::SendResult& sent) const {
    using Outcome = discovery::SendResult::Outcome;
    switch (sent.outcome) {
    case Outcome::AdapterGone:
        return QCoreApplication::translate(
                   "MainWindow", "어댑터 %1이(가) 없습니다 — 뽑혔거나 꺼졌는지 확인하세요")
            .arg(m_adapters.Text());
    case Outcome::SendFailed:
        return QCoreApplication::translate("MainWindow", "시스템이 찾기 명령을 거부했습니다 (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(sent.error)));
    // Only NotBound needs the text below: Start returns early on NoSocket and does not ask for a
    // reason after Sent.
    case Outcome::NotBound:
    case Outcome::NoSocket:
    case Outcome::Sent:
        break;
    }
    return QCoreApplication::translate("MainWindow", "어댑터 %1에 연결된 소켓이 없습니다")
        .arg(m_adapters.Text());
}

void FindFlow::ShowOutcome(DeviceFamily family) {
    // The user may have switched families while the find listened; the rows counted below would
    // then belong to another family.
    if (!editor::IsFamilyChecked(m_window, family)) {
        return;
    }
    const int devices = m_window.deviceList(ids::kDeviceList)->rowCount();
    const std::uint32_t lost = m_engine.LostReplies(family);
    diagnosis::FamilyFind find;
    find.family = family;
    find.devices = static_cast<std::size_t>(devices);
    find.lostReplies = lost;
    if (devices > 0) {
        ShowFound(family, devices);
        // With 3 devices and 1 lost reply, the count is shown first, then the loss, and the
        // explanation adds only details.
        if (lost > 0) {
            m_status.ShowLostReplies(static_cast<int>(lost));
            Explain(family, find, false);
        }
        return;
    }
    const QString familyText = editor::FamilyName(m_window, family);
    // A provisional text: the explainer's answer replaces the headline when it names a cause, and
    // otherwise only the details.
    m_status.ShowHint(QCoreApplication::translate("MainWindow", "응답한 장비가 없습니다 — %1 · %2")
                          .arg(familyText, m_adapters.Text()),
                      QCoreApplication::translate("MainWindow", "원인을 살피는 중…"));
    Explain(family, find, true);
}

void FindFlow::ShowFound(DeviceFamily family, int devices) {
    m_status.ShowFound(devices, editor::FamilyName(m_window, family), m_adapters.Text(),
                       m_engine.Table(family).overflowed());
}

void FindFlow::Explain(DeviceFamily family, diagnosis::FamilyFind find, bool replaceText) {
    diagnosis::FindObservation observation;
    observation.families.push_back(find);
    observation.before = m_countersBefore;
    observation.after = diagnosis::ReadKernelCounters();
    m_explainer.Explain(
        m_adapters.ip(), observation, [this, family, replaceText](const diagnosis::Report& report) {
            // Checked again because the answer arrives later, when another family may be on show.
            if (!editor::IsFamilyChecked(m_window, family)) {
                return;
            }
            // The doctor's words in the window's language.
            const bool korean = ui::CurrentLanguage() == ui::Language::Korean;
            const QString details = ui::FromUtf8(korean ? diagnosis::RenderReportKo(report)
                                                        : diagnosis::RenderReport(report));
            const diagnosis::Finding* cause = diagnosis::MostLikelyCause(report);
            if (replaceText && cause != nullptr) {
                m_status.ShowHint(ui::FromUtf8(korean ? diagnosis::StatusLineKo(report)
                                                      : diagnosis::StatusLine(report)),
                                  details);
            } else {
                m_status.ShowDetails(details);
            }
        });
}

// Stops both ways an earlier find can still reach the status line, the listening timer and a
// pending explanation. m_settling is left as it is.
void FindFlow::ForgetOutcome() {
    m_display.Cancel();
    m_listening.reset();
    m_explainer.Drop();
}

// Returns what FillDeviceList reports, and true for replies that are skipped because another
// family is checked or the find has not started yet.
bool FindFlow::ListReplies(DeviceFamily family) {
    if (!editor::IsFamilyChecked(m_window, family) || m_settling == family) {
        return true;
    }
    const bool whole = editor::FillDeviceList(m_window, family, m_engine.Table(family));
    platform::WriteDebugLine(FindReplyLine(family));
    // After the find has listened, a late reply updates the count.
    if (m_listening != family && !m_held()) {
        // A pending explanation rests on the counts from before this reply and could replace the
        // new count with its cause.
        m_explainer.Drop();
        ShowFound(family, m_window.deviceList(ids::kDeviceList)->rowCount());
        m_status.ShowLostReplies(static_cast<int>(m_engine.LostReplies(family)));
    }
    return whole;
}

} // namespace nimbrax::app
