/*
 * Ties the main window together: control notifications, the refind timer and the engine's notices
 * are passed on to the helpers for finding, writing, batches and files. Find and shutdown work
 * with waits runs as steps on m_steps, while the hold's countdown has its own sequencer,
 * m_display. Which controls are usable follows from m_stepsWaiting, m_heldFor and the batch's
 * state, and m_closing shuts out new work once closing has begun. Sockets are started and then
 * bound to the picked adapter before the first find; an adapter change or a batch recreates them.
 * Closing stops receivers and closes sockets step by step before the dialog may end.
 */
#include "app/main_window.h"

#include "app/about_dlg.h"
#include "app/language_choice.h"
#include "app/list_filter_box.h"
#include "app/window_layout.h"
#include "discovery/notification.h"
#include "editor/family/family_controls.h"
#include "editor/family/family_radios.h"
#include "editor/family/family_selection.h"
#include "editor/form/addressing_boxes.h"
#include "editor/form/detail_form.h"
#include "editor/form/mode_states.h"
#include "editor/list/list_columns.h"
#include "editor/list/list_export.h"
#include "editor/start_state.h"
#include "editor/window_controls.h"
#include "platform/debug_output.h"
#include "resources/debug_lines.h"
#include "resources/dialog_templates.h"
#include "resources/string_ids.h"
#include "ui/device_list_view.h"
#include "ui/dialog_runner.h"
#include "ui/language.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QShortcut>

namespace nimbrax::app {
namespace {

using namespace std::chrono_literals;
using protocol::DeviceFamily;
using protocol::UbMode;
namespace ids = editor::ids;
namespace debug_lines = resources::debug_lines;

constexpr auto kFirstFindDelay = 30ms;
constexpr auto kAcknowledgedSettle = 30ms;
constexpr auto kAcknowledgedRetry = 1000ms;
// These two are the pause for each open socket between stopping its receiver and closing it: the
// first after the close button, the second when the dialog ends another way.
constexpr auto kCloseButtonWait = 100ms;
constexpr auto kDestructionWait = 200ms;
constexpr auto kCountdownTick = 1000ms;
// Windows uses the low four bits of a system command internally, so they are masked off before
// comparing: 0xF012 is compared as 0xF010.
constexpr int kSystemCommandMask = 0xFFF0;

// The controls a waiting sequence disables; the hold keeps the last two disabled.
constexpr std::array kStepControls{ids::kFindButton, ids::kAdapterCombo, ids::kChangePasswordButton,
                                   ids::kSaveButton, ids::kDeviceList};

// For a step whose wait is all that matters.
void NoStep() {}

} // namespace

// The engine is given PostNotification rather than the handler itself, so its notices reach the
// window through the event queue. The lambdas handed to the helpers read window state such as
// m_heldFor when called, not now. The batch and the fleet files are made in the body, because they
// add to or depend on parts built before them.
CNimbraxDetectorNewDlg::CNimbraxDetectorNewDlg(const WindowServices& services, QWidget* parent)
    : TemplateDialog(resources::MainWindowTemplate(), parent)
    , m_services(services)
    , m_engine([this](DeviceFamily family, int lParam) { PostNotification(family, lParam); })
    , m_status(new StatusLine(*this))
    , m_listMenu(new DeviceListMenu(*deviceList(ids::kDeviceList), [this] { SaveDeviceList(); }))
    , m_steps(services.clock, WaitKind::Prescribed, *this)
    , m_display(services.clock, WaitKind::Display, *this)
    , m_adapters(*this, services.adapterQuery, services.profile)
    , m_selection(*this, m_engine)
    , m_finding(*this, m_engine, m_steps, m_display, *m_status, m_adapters,
                [this] { return m_heldFor.has_value(); })
    , m_writes(*this, m_engine, services, m_steps, m_selection, m_adapters,
               [this](std::chrono::milliseconds delay) { HoldForRefind(delay); })
    , m_fleetFiles(nullptr) {
    setMessageMap(MessageMapOf());
    // The two callbacks bracket a run: the first takes the window's own finding off the sockets,
    // the second binds them again for the window.
    m_batch = new BatchActions(
        *this, m_engine, services, m_adapters, [this] { ReleaseForBatch(); },
        [this] { ResumeAfterBatch(); });
    m_batch->setParent(this);
    // Once a run is over the window finds again: the list shows what the devices took.
    connect(&m_batch->flow(), &batch::BatchFlow::finished, this, [this] {
        RefreshControls();
        FindDevices();
    });
    // The menu's order is the order of these lines: FleetFiles appends its separator and entries
    // in its constructor, so they land below the batch settings.
    m_listMenu->addSeparator();
    m_listMenu->addAction(&m_batch->settingsAction());
    m_fleetFiles = new FleetFiles(
        *this, *m_listMenu, m_engine, services, m_adapters, *m_status,
        [this](std::vector<fleet::PlannedDevice> planned, const QString& title,
               std::string command) { StartBatch(std::move(planned), title, std::move(command)); });
    // The summary and the buttons follow every selection, also the one a re-find's rebuild
    // clears without a notification.
    const auto selectionChanged = [this] {
        // The batch hears of the selection first, because RefreshControls asks it whether several
        // rows are selected.
        m_batch->SelectionChanged();
        RefreshControls();
    };
    connect(deviceList(ids::kDeviceList)->selectionModel(), &QItemSelectionModel::selectionChanged,
            this, selectionChanged);
    connect(deviceList(ids::kDeviceList), &ui::DeviceListView::selectionCleared, this,
            selectionChanged);
    // Last: every control the window has by now follows its edges as it grows.
    m_anchors = &LetWindowGrow(*this, *m_status, *new ListFilterBox(*this));
    m_steps.OnWaitingChanged([this](bool waiting) {
        // Kept in a member because RefreshControls also runs for selection, batch and hold
        // changes, when no sequencer callback supplies the value.
        m_stepsWaiting = waiting;
        RefreshControls();
    });
    m_refindTimer.setParent(this);
    m_refindTimer.setObjectName(QStringLiteral("RefindTimer"));
    // One find per arming. Starting the timer while it runs restarts it, so a new hold replaces
    // the earlier due time.
    m_refindTimer.setSingleShot(true);
    connect(&m_refindTimer, &QTimer::timeout, this, &CNimbraxDetectorNewDlg::RefindTimer);
    // Windows opens a window's system menu with Alt+Space; the menu also opens on a right click.
    auto* systemMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(systemMenuKey, &QShortcut::activated, this,
            [this] { m_systemMenu.popup(mapToGlobal(QPoint(0, 0))); });
}

CNimbraxDetectorNewDlg::~CNimbraxDetectorNewDlg() = default;

ui::MessageMap CNimbraxDetectorNewDlg::MessageMapOf() {
    using enum ui::Notification;
    using Self = CNimbraxDetectorNewDlg;
    // Binds a member function to this window as a plain callback. The handlers capture `this`, so
    // the map must not be used after the window is gone.
    const auto call = [this](void (Self::*handler)()) {
        return std::function<void()>([this, handler] { (this->*handler)(); });
    };
    const auto select = [this](DeviceFamily family) {
        return std::function<void()>([this, family] { SelectFamily(family); });
    };
    const auto radio = [](DeviceFamily family) {
        return editor::ControlsOf(family).radioId;
    };
    return {
        {ids::kFindButton, Clicked, call(&Self::FindDevices)},
        {ids::kDeviceList, ItemChanged,
         std::function<void(int)>([this](int row) { m_selection.Select(row); })},
        {ids::kCloseButton, Clicked, call(&Self::OnCloseButton)},
        {ids::kSaveButton, Clicked, call(&Self::OnSaveSettings)},
        {ids::kChangePasswordButton, Clicked, call(&Self::ChangeDevicePassword)},
        {radio(DeviceFamily::Server), Clicked, select(DeviceFamily::Server)},
        {radio(DeviceFamily::UB), Clicked, select(DeviceFamily::UB)},
        {radio(DeviceFamily::UB3), Clicked, select(DeviceFamily::UB3)},
        {radio(DeviceFamily::UBQuin), Clicked, select(DeviceFamily::UBQuin)},
        {ids::kClientMode, Clicked, call(&Self::OnModeClient)},
        {ids::kStandaloneMode, Clicked, call(&Self::OnModeStandalone)},
        {ids::kServerMode, Clicked, call(&Self::OnModeServer)},
        {ids::kDhcp, Clicked, call(&Self::OnDhcpToggle)},
        {ids::kAdapterCombo, SelectionChange, call(&Self::ChangeAdapter)},
        {ids::kStaEnabled, Clicked, call(&Self::OnStaToggle)},
        {ids::kWifiDhcp, Clicked, call(&Self::OnWifiDhcpToggle)},
    };
}

bool CNimbraxDetectorNewDlg::OnInitDialog() {
    AddAboutToSystemMenu();
    setWindowIcon(QApplication::windowIcon());
    editor::PrepareStartState(*this);
    // A failed start shows its message and returns before adapters are listed or a find is armed,
    // so no later step here works on sockets that did not start.
    if (const auto failure = m_engine.Startup()) {
        ShowSocketFailure(*failure);
        return false;
    }
    // The list comes before the binding, which takes its address and interface name from the
    // adapter picked there.
    m_adapters.ListRemembered();
    m_engine.BindFamilySockets(m_adapters.ip(), m_adapters.interfaceName());
    m_adapters.UpdateList();
    platform::WriteDebugLine(debug_lines::kSocketsBound);
    for (int id : ids::kWifiSetControls) {
        setControlEnabled(id, false);
    }
    platform::WriteDebugLine(debug_lines::kWifiControlsDisabled);
    // The first find goes through the timer, so it begins only after this function has returned to
    // the event loop.
    ArmRefindTimer(kFirstFindDelay);
    return true;
}

void CNimbraxDetectorNewDlg::AddAboutToSystemMenu() {
    AddLanguageMenu(m_systemMenu, [this](ui::Language language) { OnLanguageChosen(language); });
    const QString about = ui::ResourceText(resources::string_ids::kAboutMenuItem);
    // With no text for the entry the separator is left out as well, and the menu holds only the
    // language choice.
    if (about.isEmpty()) {
        return;
    }
    m_systemMenu.addSeparator();
    connect(m_systemMenu.addAction(about), &QAction::triggered, this,
            [this] { OnSysCommand(kAboutCommand); });
}

void CNimbraxDetectorNewDlg::OnLanguageChosen(ui::Language language) {
    if (m_closing != Closing::No) {
        return;
    }
    // A language that cannot be loaded leaves the window open and m_reopenIn unset. The menu then
    // puts its check back on the language still spoken.
    if (!ui::UseLanguage(language)) {
        m_services.messageBoxes.show(
            this, QCoreApplication::translate("MainWindow", "영어 번역을 읽지 못했습니다: %1")
                      .arg(ui::EnglishTranslationFile()));
        return;
    }
    // Every text of the window is made in its language: it opens again, as at a start.
    m_reopenIn = language;
    OnCloseButton();
}

void CNimbraxDetectorNewDlg::contextMenuEvent(QContextMenuEvent* event) {
    m_systemMenu.popup(event->globalPos());
}

void CNimbraxDetectorNewDlg::OnSysCommand(int command) {
    // The menu entry comes this way too, so the About box has a single place where it is opened.
    if ((command & kSystemCommandMask) == kAboutCommand) {
        CAboutDlg about(this);
        m_services.dialogRunner.run(about);
    }
}

void CNimbraxDetectorNewDlg::ShowSocketFailure(const discovery::SocketFailure& failure) {
    // The text travels as UTF-8: toStdString encodes the family's words that way and FromUtf8
    // reads the finished message back, so Hangul survives the trip.
    const QString familyText =
        ui::ResourceText(editor::ControlsOf(failure.family).socketFailureString);
    m_services.messageBoxes.show(this, ui::FromUtf8(discovery::SocketFailureMessage(
                                           familyText.toStdString(), failure.errorCode)));
}

// --- finding --------------------------------------------------------------------------------

void CNimbraxDetectorNewDlg::FindDevices() {
    if (m_closing != Closing::No) {
        return;
    }
    m_steps.Start([this] { m_finding.Steps(); });
}

void CNimbraxDetectorNewDlg::ArmRefindTimer(std::chrono::milliseconds delay) {
    m_refindTimer.start(delay);
}

void CNimbraxDetectorNewDlg::RefindTimer() {
    m_refindTimer.stop();
    // The hold ends before the find begins. Left set, it would make RefreshControls keep the save
    // button and the device list disabled after the find.
    m_heldFor.reset();
    FindDevices();
    m_steps.Start([this] { RefreshControls(); });
}

void CNimbraxDetectorNewDlg::HoldForRefind(std::chrono::milliseconds delay) {
    // The family is remembered, not just the fact of a hold, because OnServerAcknowledged ends
    // only a hold of the server family early.
    m_heldFor = editor::CheckedFamily(*this);
    ArmRefindTimer(delay);
    // Rounded up so that a part of a second still counts: 2500 ms is shown as 3, and a delay below
    // one second as 1 rather than 0.
    const int seconds = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(delay).count());
    m_finding.ForgetOutcome();
    m_display.Start([this, seconds] { CountDown(seconds, seconds); });
}

// Each call shows one number and queues the next, so the window stays responsive in between. From
// 3 it shows 3, 2 and 1 and then queues nothing; the hold itself is ended by the refind timer or
// an acknowledgement, not by this count.
void CNimbraxDetectorNewDlg::CountDown(int holdSeconds, int secondsLeft) {
    m_status->ShowHold(holdSeconds, secondsLeft);
    if (secondsLeft > 1) {
        m_display.Then(kCountdownTick, [this, holdSeconds, secondsLeft] {
            CountDown(holdSeconds, secondsLeft - 1);
        });
    }
}

// Works out each control's state afresh from the current conditions instead of switching on or off
// what changed. Callers can therefore run it after any change, in any order, and overlapping
// reasons do not undo one another: a save button held after a save stays disabled when the steps
// stop waiting.
void CNimbraxDetectorNewDlg::RefreshControls() {
    if (m_closing != Closing::No) {
        return;
    }
    for (int id : kStepControls) {
        const bool held = m_heldFor && (id == ids::kSaveButton || id == ids::kDeviceList);
        // Single-device writes are not offered for several rows; nothing finds during a batch.
        const bool several = m_batch != nullptr && m_batch->several() &&
                             (id == ids::kSaveButton || id == ids::kChangePasswordButton);
        const bool enabled =
            !m_stepsWaiting && !held && !several && (m_batch == nullptr || !m_batch->running());
        QWidget* widget = control(id);
        QWidget* focused = focusWidget();
        // Qt would hand the focus of a disabled control to the next one, where a second Space
        // would change the family: nothing holds it meanwhile, and it comes back afterwards.
        if (!enabled && focused != nullptr &&
            (focused == widget || widget->isAncestorOf(focused))) {
            m_focusBeforeSteps = focused;
            focused->clearFocus();
        }
        setControlEnabled(id, enabled);
    }
    // The focus returns only once its old holder is usable and nothing else has taken it. Until
    // then the holder stays remembered for a later refresh.
    if (m_focusBeforeSteps && m_focusBeforeSteps->isEnabled() && focusWidget() == nullptr) {
        m_focusBeforeSteps->setFocus(Qt::OtherFocusReason);
        m_focusBeforeSteps.clear();
    }
}

void CNimbraxDetectorNewDlg::PostNotification(DeviceFamily family, int lParam) {
    // One posted rebuild covers every reply stored before it runs: it reads the count then.
    if (lParam == discovery::kFindReplyArrived &&
        m_listRebuildPosted[protocol::FamilyIndex(family)].exchange(true)) {
        // exchange returns the flag's former value. Of three replies before the rebuild, the first
        // finds false and posts, while the other two find true and stop here. Other notices never
        // touch the flag, because the comparison before it fails first.
        return;
    }
    // Queued even when called from the window's own thread, so the handler never runs inside the
    // caller. Qt drops calls still waiting when the window is destroyed.
    QMetaObject::invokeMethod(
        this, [this, family, lParam] { OnReceiverNotification(family, lParam); },
        Qt::QueuedConnection);
}

void CNimbraxDetectorNewDlg::OnReceiverNotification(DeviceFamily family, int lParam) {
    if (lParam == discovery::kFindReplyArrived) {
        // Cleared before the replies are listed. A reply stored during the listing then posts a
        // new rebuild; clearing afterwards could swallow that post and leave the reply unlisted.
        m_listRebuildPosted[protocol::FamilyIndex(family)].store(false);
        if (!m_finding.ListReplies(family)) {
            // Posting again instead of looping lets other events, such as painting and clicks,
            // have their turn between portions.
            PostNotification(family, discovery::kFindReplyArrived);
        }
    } else if (lParam == discovery::kServerAcknowledged && family == DeviceFamily::Server) {
        OnServerAcknowledged();
    }
}

void CNimbraxDetectorNewDlg::OnServerAcknowledged() {
    // Only a save of the server family waits for an acknowledgement; any other is noise.
    if (m_heldFor != DeviceFamily::Server || m_closing != Closing::No) {
        return;
    }
    m_heldFor.reset();
    // The acknowledgement takes the timer's place. Left running, it would start another find when
    // the hold's original time was up.
    m_refindTimer.stop();
    // A device took new settings: look again, and once more a little later if the first
    // look found the list empty.
    m_steps.Start([this] {
        m_steps.Then(kAcknowledgedSettle, [this] { m_finding.Steps(); });
        // The row count is read inside a step because the find above is only queued at this point;
        // tested directly, the list would still be the one from before it.
        m_steps.Then(0ms, [this] {
            if (deviceList(ids::kDeviceList)->rowCount() == 0) {
                m_steps.Then(kAcknowledgedRetry, [this] { m_finding.Steps(); });
            }
        });
        m_steps.Then(0ms, [this] {
            platform::WriteDebugLine(debug_lines::kServerAcknowledged);
            RefreshControls();
        });
    });
}

// --- family and form states -----------------------------------------------------------------

void CNimbraxDetectorNewDlg::SelectFamily(DeviceFamily family) {
    editor::SelectFamily(*this, family);
    // The list is another family's now, found by no find yet.
    if (!m_heldFor) {
        m_finding.ForgetOutcome();
        m_status->Clear();
    }
}

void CNimbraxDetectorNewDlg::SetupDeviceListColumns() {
    editor::SetupDeviceListColumns(*this);
}

void CNimbraxDetectorNewDlg::ResetDetailForm() {
    editor::ResetDetailForm(*this);
}

void CNimbraxDetectorNewDlg::EnableWifiSetControl(bool enable) {
    editor::EnableWifiSetControl(*this, enable);
}

void CNimbraxDetectorNewDlg::OnModeClient() {
    editor::OnModeChosen(*this, UbMode::Client);
}

void CNimbraxDetectorNewDlg::OnModeStandalone() {
    editor::OnModeChosen(*this, UbMode::Standalone);
}

void CNimbraxDetectorNewDlg::OnModeServer() {
    editor::OnModeChosen(*this, UbMode::Server);
}

void CNimbraxDetectorNewDlg::OnDhcpToggle() {
    editor::OnDhcpToggle(*this, m_selection.WiredAddressing());
}

void CNimbraxDetectorNewDlg::OnStaToggle() {
    editor::OnStaToggle(*this);
}

void CNimbraxDetectorNewDlg::OnWifiDhcpToggle() {
    editor::OnWifiDhcpToggle(*this, m_selection.WifiAddressing());
}

// --- saving and the password ----------------------------------------------------------------

void CNimbraxDetectorNewDlg::OnSaveSettings() {
    if (m_closing == Closing::No) {
        m_writes.Save();
    }
}

void CNimbraxDetectorNewDlg::ChangeDevicePassword() {
    if (m_closing == Closing::No) {
        m_writes.ChangePassword();
    }
}

// --- adapters -------------------------------------------------------------------------------

void CNimbraxDetectorNewDlg::EnumerateAdapters(const std::string& remembered,
                                               const std::string& pickedInterface) {
    m_adapters.List(remembered, pickedInterface);
}

void CNimbraxDetectorNewDlg::ChangeAdapter() {
    if (!m_adapters.TakePicked()) {
        return;
    }
    m_finding.ForgetOutcome();
    m_status->Clear();
    // A bound socket cannot be bound to a second address, so the sockets are made anew before they
    // are bound to the adapter just picked.
    if (const auto failure = m_engine.RecreateFamilySockets()) {
        ShowSocketFailure(*failure);
    }
    m_engine.BindFamilySockets(m_adapters.ip(), m_adapters.interfaceName());
    m_adapters.UpdateList();
}

// --- batches --------------------------------------------------------------------------------

void CNimbraxDetectorNewDlg::ReleaseForBatch() {
    // The timer and the waiting steps are stopped before the sockets are replaced, so no find left
    // over from the window starts in the middle of the run.
    m_refindTimer.stop();
    m_steps.Cancel();
    m_finding.ForgetOutcome();
    // Unbound sockets hold no port: the run binds its own on them.
    if (const auto failure = m_engine.RecreateFamilySockets()) {
        ShowSocketFailure(*failure);
    }
    RefreshControls();
}

void CNimbraxDetectorNewDlg::ResumeAfterBatch() {
    // Closing shuts the sockets one by one; binding them again now would work against it.
    if (m_closing != Closing::No) {
        return;
    }
    m_engine.BindFamilySockets(m_adapters.ip(), m_adapters.interfaceName());
}

// --- the list's export ----------------------------------------------------------------------

void CNimbraxDetectorNewDlg::SaveDeviceList() {
    const auto family = editor::CheckedFamily(*this);
    if (!family) {
        return;
    }
    // The text is made before the file dialog opens, so the file holds the list as it was when
    // saving was chosen, even if replies arrive while the dialog is open.
    const std::string csv =
        editor::DeviceListCsv(*deviceList(ids::kDeviceList), *family, m_engine.Table(*family),
                              m_adapters.ip(), m_adapters.PcAddresses());
    if (const auto path = SaveCsvAs(*this, m_services, *family, csv)) {
        m_status->ShowListSaved(deviceList(ids::kDeviceList)->shownRowCount(), *path);
    }
}

// --- many devices at once --------------------------------------------------------------------

void CNimbraxDetectorNewDlg::StartBatch(std::vector<fleet::PlannedDevice> planned,
                                        const QString& title, std::string command) {
    if (m_closing != Closing::No) {
        return;
    }
    m_batch->flow().Start(std::move(planned), title, std::move(command));
}

// --- closing --------------------------------------------------------------------------------

void CNimbraxDetectorNewDlg::OnCloseButton() {
    // Once the steps are through, accept() reaches done(), which by then finds the closing
    // finished and lets the dialog end.
    CloseSteps(kCloseButtonWait, [this] { accept(); });
}

// Entered twice for one closing. The first call, for example from Escape, only starts the closing
// steps and returns with the window still open; their last step calls it again with the same
// result, and that call ends the dialog. Calls in between change nothing, because CloseSteps
// accepts only the first.
void CNimbraxDetectorNewDlg::done(int result) {
    if (m_closing == Closing::Done) {
        TemplateDialog::done(result);
        return;
    }
    // After the close button every socket is already closed and this waits for nothing.
    CloseSteps(kDestructionWait, [this, result] { done(result); });
}

void CNimbraxDetectorNewDlg::CloseSteps(std::chrono::milliseconds closeWait,
                                        std::function<void()> close) {
    if (m_closing != Closing::No) {
        return;
    }
    // Set before anything else so that clicks, acknowledgements and refreshes arriving during the
    // waits are turned away by their own checks.
    m_closing = Closing::Running;
    m_refindTimer.stop();
    // A find still waiting is dropped first; otherwise it could start a fresh receiver on a socket
    // about to be closed.
    m_steps.Cancel();
    m_finding.ForgetOutcome();
    setEnabled(false);
    m_status->ShowClosing();
    m_steps.Start([this, closeWait, close = std::move(close)] {
        for (DeviceFamily family : protocol::kFamilyOrder) {
            m_steps.Then(0ms, [this, family, closeWait] {
                // A socket that is not open adds no wait. With two open sockets, no running
                // receivers and the close button's 100 ms, the pauses come to 200 ms.
                if (!m_engine.IsSocketOpen(family)) {
                    return;
                }
                // Asked before the stop, since afterwards the answer may have changed and the
                // receiver's own wait would be skipped.
                const bool running = m_engine.IsReceiverRunning(family);
                m_engine.StopReceiver(family, 0ms);
                if (running) {
                    // The receiver's wait comes before the socket is closed, which gives it time
                    // to leave the socket it reads from.
                    m_steps.Then(discovery::DiscoveryEngine::kShutdownStopWait, NoStep);
                }
                m_steps.Then(closeWait, [this, family] { m_engine.CloseSocket(family); });
            });
        }
        m_steps.Then(0ms, [this, close] {
            // Must precede close(): with the state still Running, done() would go to CloseSteps,
            // be turned away there, and the window would never end.
            m_closing = Closing::Done;
            close();
        });
    });
}

} // namespace nimbrax::app
