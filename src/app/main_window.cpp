#include "app/main_window.h"

#include "adapters/adapter_list.h"
#include "adapters/adapter_profile.h"
#include "adapters/adapter_query.h"
#include "app/about_dlg.h"
#include "app/language_choice.h"
#include "app/list_filter_box.h"
#include "diagnosis/explain.h"
#include "diagnosis/kernel_counters.h"
#include "diagnosis/report_text.h"
#include "discovery/notification.h"
#include "editor/family/family_controls.h"
#include "editor/family/family_radios.h"
#include "editor/family/family_selection.h"
#include "editor/form/addressing_boxes.h"
#include "editor/form/detail_form.h"
#include "editor/form/form_fill.h"
#include "editor/form/mode_states.h"
#include "editor/list/device_list_fill.h"
#include "editor/list/list_columns.h"
#include "editor/list/list_export.h"
#include "editor/password/password_change.h"
#include "editor/save/save_command.h"
#include "editor/save/save_start.h"
#include "editor/start_state.h"
#include "editor/window_controls.h"
#include "platform/debug_output.h"
#include "protocol/display_format.h"
#include "resources/debug_lines.h"
#include "resources/dialog_templates.h"
#include "resources/string_ids.h"
#include "ui/device_list_view.h"
#include "ui/dialog_runner.h"
#include "ui/language.h"
#include "ui/list_values.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QLineEdit>
#include <QShortcut>
#include <algorithm>
#include <cstring>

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
constexpr auto kCloseButtonWait = 100ms;
constexpr auto kDestructionWait = 200ms;
// How long a find listens before the status line tells its outcome: as long as the command
// line listens by default. Later replies still update it.
constexpr auto kListenTime = 2000ms;
constexpr auto kCountdownTick = 1000ms;
constexpr int kSystemCommandMask = 0xFFF0;
// The adapter list's last item: every adapter with an IPv4 address at once, through the
// every-interface binding.
constexpr const char* kEveryAdapterItem = QT_TRANSLATE_NOOP("MainWindow", "모든 어댑터");
constexpr const char* kEveryAddress = "0.0.0.0";

// The controls a waiting sequence disables; the hold keeps the last two disabled.
constexpr std::array kStepControls{ids::kFindButton, ids::kAdapterCombo, ids::kChangePasswordButton,
                                   ids::kSaveButton, ids::kDeviceList};

void NoStep() {}

QString EveryAdapterText() {
    return QCoreApplication::translate("MainWindow", kEveryAdapterItem);
}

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
    return {};
}

} // namespace

CNimbraxDetectorNewDlg::CNimbraxDetectorNewDlg(const WindowServices& services, QWidget* parent)
    : TemplateDialog(resources::MainWindowTemplate(), parent)
    , m_services(services)
    , m_engine([this](DeviceFamily family, int lParam) { PostNotification(family, lParam); })
    , m_status(new StatusLine(*this))
    , m_listMenu(new DeviceListMenu(*deviceList(ids::kDeviceList), [this] { SaveDeviceList(); }))
    , m_steps(services.clock, WaitKind::Prescribed, *this)
    , m_display(services.clock, WaitKind::Display, *this) {
    setMessageMap(MessageMapOf());
    new ListFilterBox(*this);
    m_steps.OnWaitingChanged([this](bool waiting) {
        m_stepsWaiting = waiting;
        RefreshControls();
    });
    m_refindTimer.setParent(this);
    m_refindTimer.setObjectName(QStringLiteral("RefindTimer"));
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
         std::function<void(int)>([this](int row) { OnDeviceItemChanged(row); })},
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
    if (const auto failure = m_engine.Startup()) {
        ShowSocketFailure(*failure);
        return false;
    }
    m_strAdapterIP = m_services.profile.LoadRememberedAdapter();
    m_everyAdapter = m_services.profile.LoadEveryAdapter();
    EnumerateAdapters(m_strAdapterIP);
    m_engine.BindFamilySockets(m_strAdapterIP, m_strAdapterInterface);
    UpdateListAdapters();
    platform::WriteDebugLine(debug_lines::kSocketsBound);
    for (int id : ids::kWifiSetControls) {
        setControlEnabled(id, false);
    }
    platform::WriteDebugLine(debug_lines::kWifiControlsDisabled);
    ArmRefindTimer(kFirstFindDelay);
    return true;
}

void CNimbraxDetectorNewDlg::AddAboutToSystemMenu() {
    AddLanguageMenu(m_systemMenu, [this](ui::Language language) { OnLanguageChosen(language); });
    const QString about = ui::ResourceText(resources::string_ids::kAboutMenuItem);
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
    if ((command & kSystemCommandMask) == kAboutCommand) {
        CAboutDlg about(this);
        m_services.dialogRunner.run(about);
    }
}

void CNimbraxDetectorNewDlg::ShowSocketFailure(const discovery::SocketFailure& failure) {
    const QString familyText =
        ui::ResourceText(editor::ControlsOf(failure.family).socketFailureString);
    m_services.messageBoxes.show(this, ui::FromUtf8(discovery::SocketFailureMessage(
                                           familyText.toStdString(), failure.errorCode)));
}

// --- find cycle -----------------------------------------------------------------------------

void CNimbraxDetectorNewDlg::FindDevices() {
    if (m_closing != Closing::No) {
        return;
    }
    m_steps.Start([this] { FindSteps(); });
}

void CNimbraxDetectorNewDlg::FindSteps() {
    ResetDetailForm();
    RefreshAdapterItems();
    std::vector<DeviceFamily> families;
    for (DeviceFamily family : protocol::kFamilyOrder) {
        if (editor::IsFamilyChecked(*this, family)) {
            families.push_back(family);
        }
    }
    FindFamilySteps(std::move(families));
}

void CNimbraxDetectorNewDlg::FindFamilySteps(std::vector<DeviceFamily> families) {
    if (families.empty()) {
        return;
    }
    const DeviceFamily family = families.front();
    // A family without a socket ends the find; the list stays as it was.
    if (!m_engine.IsSocketOpen(family)) {
        return;
    }
    deviceList(ids::kDeviceList)->clearRows();
    ForgetFindOutcome();
    m_status->ShowFinding();
    m_settling = family;
    // The receiver is woken and joined at once; the waits keep their places after it.
    const bool running = m_engine.IsReceiverRunning(family);
    m_engine.StopReceiver(family, 0ms);
    if (running) {
        m_steps.Then(discovery::DiscoveryEngine::kFindStopWait, NoStep);
    }
    m_steps.Then(discovery::DiscoveryEngine::kFindSettle, [this, families]() mutable {
        StartFind(families.front());
        families.erase(families.begin());
        FindFamilySteps(std::move(families));
    });
}

void CNimbraxDetectorNewDlg::StartFind(DeviceFamily family) {
    using Outcome = discovery::SendResult::Outcome;
    m_settling.reset();
    m_countersBefore = diagnosis::ReadKernelCounters();
    const discovery::SendResult sent = m_engine.StartFind(family);
    if (sent.outcome == Outcome::NoSocket) {
        return;
    }
    if (!sent) {
        m_status->ShowSendFailure(SendFailureReason(sent));
        diagnosis::FamilyFind find;
        find.family = family;
        find.bound = sent.outcome == Outcome::SendFailed;
        find.sendFailed = sent.outcome == Outcome::SendFailed;
        ExplainFind(family, find, false);
        return;
    }
    m_listening = family;
    m_display.Start([this, family] {
        m_display.Then(kListenTime, [this, family] {
            m_listening.reset();
            ShowFindOutcome(family);
        });
    });
}

QString CNimbraxDetectorNewDlg::SendFailureReason(const discovery::SendResult& sent) const {
    using Outcome = discovery::SendResult::Outcome;
    switch (sent.outcome) {
    case Outcome::AdapterGone:
        return QCoreApplication::translate(
                   "MainWindow", "어댑터 %1이(가) 없습니다 — 뽑혔거나 꺼졌는지 확인하세요")
            .arg(AdapterText());
    case Outcome::SendFailed:
        return QCoreApplication::translate("MainWindow", "시스템이 찾기 명령을 거부했습니다 (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(sent.error)));
    case Outcome::NotBound:
    case Outcome::NoSocket:
    case Outcome::Sent:
        break;
    }
    return QCoreApplication::translate("MainWindow", "어댑터 %1에 연결된 소켓이 없습니다")
        .arg(AdapterText());
}

void CNimbraxDetectorNewDlg::ShowFindOutcome(DeviceFamily family) {
    if (!editor::IsFamilyChecked(*this, family)) {
        return;
    }
    const int devices = deviceList(ids::kDeviceList)->rowCount();
    const std::uint32_t lost = m_engine.LostReplies(family);
    diagnosis::FamilyFind find;
    find.family = family;
    find.devices = static_cast<std::size_t>(devices);
    find.lostReplies = lost;
    if (devices > 0) {
        ShowFound(family, devices);
        if (lost > 0) {
            m_status->ShowLostReplies(static_cast<int>(lost));
            ExplainFind(family, find, false);
        }
        return;
    }
    const QString familyText = controlText(editor::ControlsOf(family).radioId);
    m_status->ShowHint(QCoreApplication::translate("MainWindow", "응답한 장비가 없습니다 — %1 · %2")
                           .arg(familyText, AdapterText()),
                       QCoreApplication::translate("MainWindow", "원인을 살피는 중…"));
    ExplainFind(family, find, true);
}

void CNimbraxDetectorNewDlg::ShowFound(DeviceFamily family, int devices) {
    m_status->ShowFound(devices, controlText(editor::ControlsOf(family).radioId), AdapterText(),
                        m_engine.Table(family).overflowed());
}

void CNimbraxDetectorNewDlg::ExplainFind(DeviceFamily family, diagnosis::FamilyFind find,
                                         bool replaceText) {
    diagnosis::FindObservation observation;
    observation.families.push_back(find);
    observation.before = m_countersBefore;
    observation.after = diagnosis::ReadKernelCounters();
    m_explainer.Explain(
        m_strAdapterIP, observation, [this, family, replaceText](const diagnosis::Report& report) {
            if (!editor::IsFamilyChecked(*this, family)) {
                return;
            }
            // The doctor's words in the window's language.
            const bool korean = ui::CurrentLanguage() == ui::Language::Korean;
            const QString details = ui::FromUtf8(korean ? diagnosis::RenderReportKo(report)
                                                        : diagnosis::RenderReport(report));
            const diagnosis::Finding* cause = diagnosis::MostLikelyCause(report);
            if (replaceText && cause != nullptr) {
                m_status->ShowHint(ui::FromUtf8(korean ? diagnosis::StatusLineKo(report)
                                                       : diagnosis::StatusLine(report)),
                                   details);
            } else {
                m_status->ShowDetails(details);
            }
        });
}

void CNimbraxDetectorNewDlg::ForgetFindOutcome() {
    m_display.Cancel();
    m_listening.reset();
    m_explainer.Drop();
}

QString CNimbraxDetectorNewDlg::AdapterText() const {
    if (m_everyAdapter) {
        return EveryAdapterText();
    }
    // "<address>     <interface> [<MAC>]" without the MAC, one blank between the rest.
    const QString item = comboBox(ids::kAdapterCombo)->currentText();
    const QString shown = item.left(item.indexOf(QStringLiteral(" ["))).simplified();
    return shown.isEmpty() ? ui::FromUtf8(m_strAdapterIP) : shown;
}

void CNimbraxDetectorNewDlg::ArmRefindTimer(std::chrono::milliseconds delay) {
    m_refindTimer.start(delay);
}

void CNimbraxDetectorNewDlg::RefindTimer() {
    m_refindTimer.stop();
    m_heldFor.reset();
    FindDevices();
    m_steps.Start([this] { RefreshControls(); });
}

void CNimbraxDetectorNewDlg::HoldForRefind(std::chrono::milliseconds delay) {
    m_heldFor = editor::CheckedFamily(*this);
    ArmRefindTimer(delay);
    const int seconds = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(delay).count());
    ForgetFindOutcome();
    m_display.Start([this, seconds] { CountDown(seconds, seconds); });
}

void CNimbraxDetectorNewDlg::CountDown(int holdSeconds, int secondsLeft) {
    m_status->ShowHold(holdSeconds, secondsLeft);
    if (secondsLeft > 1) {
        m_display.Then(kCountdownTick, [this, holdSeconds, secondsLeft] {
            CountDown(holdSeconds, secondsLeft - 1);
        });
    }
}

void CNimbraxDetectorNewDlg::RefreshControls() {
    if (m_closing != Closing::No) {
        return;
    }
    for (int id : kStepControls) {
        const bool held = m_heldFor && (id == ids::kSaveButton || id == ids::kDeviceList);
        const bool enabled = !m_stepsWaiting && !held;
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
    if (m_focusBeforeSteps && m_focusBeforeSteps->isEnabled() && focusWidget() == nullptr) {
        m_focusBeforeSteps->setFocus(Qt::OtherFocusReason);
        m_focusBeforeSteps.clear();
    }
}

void CNimbraxDetectorNewDlg::PostNotification(DeviceFamily family, int lParam) {
    // One posted rebuild covers every reply stored before it runs: it reads the count then.
    if (lParam == discovery::kFindReplyArrived &&
        m_listRebuildPosted[protocol::FamilyIndex(family)].exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, family, lParam] { OnReceiverNotification(family, lParam); },
        Qt::QueuedConnection);
}

void CNimbraxDetectorNewDlg::OnReceiverNotification(DeviceFamily family, int lParam) {
    if (lParam == discovery::kFindReplyArrived) {
        m_listRebuildPosted[protocol::FamilyIndex(family)].store(false);
        OnFindReply(family);
    } else if (lParam == discovery::kServerAcknowledged && family == DeviceFamily::Server) {
        OnServerAcknowledged();
    }
}

void CNimbraxDetectorNewDlg::OnFindReply(DeviceFamily family) {
    if (!editor::IsFamilyChecked(*this, family) || m_settling == family) {
        return;
    }
    if (!editor::FillDeviceList(*this, family, m_engine.Table(family))) {
        // The rest on a later turn: a burst of thousands never holds the window for long.
        PostNotification(family, discovery::kFindReplyArrived);
    }
    platform::WriteDebugLine(FindReplyLine(family));
    // After the find has listened, a late reply updates the count.
    if (m_listening != family && !m_heldFor) {
        m_explainer.Drop();
        ShowFound(family, deviceList(ids::kDeviceList)->rowCount());
        m_status->ShowLostReplies(static_cast<int>(m_engine.LostReplies(family)));
    }
}

void CNimbraxDetectorNewDlg::OnServerAcknowledged() {
    // Only a save of the server family waits for an acknowledgement; any other is noise.
    if (m_heldFor != DeviceFamily::Server || m_closing != Closing::No) {
        return;
    }
    m_heldFor.reset();
    m_refindTimer.stop();
    // A device took new settings: look again, and once more a little later if the first
    // look found the list empty.
    m_steps.Start([this] {
        m_steps.Then(kAcknowledgedSettle, [this] { FindSteps(); });
        m_steps.Then(0ms, [this] {
            if (deviceList(ids::kDeviceList)->rowCount() == 0) {
                m_steps.Then(kAcknowledgedRetry, [this] { FindSteps(); });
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
        ForgetFindOutcome();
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
    editor::OnDhcpToggle(*this, SelectedWiredAddressing());
}

void CNimbraxDetectorNewDlg::OnStaToggle() {
    editor::OnStaToggle(*this);
}

void CNimbraxDetectorNewDlg::OnWifiDhcpToggle() {
    editor::OnWifiDhcpToggle(*this, SelectedWifiAddressing());
}

void CNimbraxDetectorNewDlg::OnDeviceItemChanged(int row) {
    m_nSelectedItem = row;
    m_bItemSelected = row >= 0;
    m_selectedMac.reset();
    if (const auto family = editor::CheckedFamily(*this)) {
        // A row the table does not hold (emptied by a find meanwhile) shows as no row.
        const std::span<protocol::Byte> record =
            row < 0 ? std::span<protocol::Byte>()
                    : m_engine.Table(*family).mutableRecord(static_cast<std::size_t>(row));
        const std::size_t keyOffset = protocol::Traits(*family).keyOffset;
        if (record.size() >= keyOffset + 6) {
            m_selectedMac.emplace();
            std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(keyOffset), 6,
                        m_selectedMac->begin());
        }
        editor::FillDetailForm(*this, *family, record, m_formSnapshot);
    }
    edit(ids::kMacAddress)->setReadOnly(true);
}

int CNimbraxDetectorNewDlg::SelectedDeviceIndex() const {
    const auto family = editor::CheckedFamily(*this);
    if (!family || m_nSelectedItem < 0 || !m_selectedMac) {
        return -1;
    }
    const discovery::DeviceTable& table = m_engine.Table(*family);
    const std::size_t keyOffset = protocol::Traits(*family).keyOffset;
    const auto holds = [&](std::size_t index) {
        const protocol::ByteView record = table.record(index);
        return record.size() >= keyOffset + 6 &&
               std::equal(m_selectedMac->begin(), m_selectedMac->end(),
                          record.begin() + static_cast<std::ptrdiff_t>(keyOffset));
    };
    const auto noted = static_cast<std::size_t>(m_nSelectedItem);
    if (holds(noted)) {
        return m_nSelectedItem;
    }
    // The table was refilled since the selection: the device may answer in another slot.
    for (std::size_t index = 0; index < table.count(); ++index) {
        if (holds(index)) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// --- saving ---------------------------------------------------------------------------------

editor::WriteContext CNimbraxDetectorNewDlg::WriteContextOf() {
    return {*this,
            m_engine,
            m_services.messageBoxes,
            m_services.dialogRunner,
            [this](std::chrono::milliseconds delay) { HoldForRefind(delay); },
            SelectedOrigin()};
}

// Saves and password changes are steps too: a find asked for while their prompt is open (the
// refind timer, an acknowledgement) waits until they are over, instead of resetting the form.
void CNimbraxDetectorNewDlg::OnSaveSettings() {
    if (m_closing != Closing::No) {
        return;
    }
    m_steps.Start([this] {
        // Asked for with a row selected: the device is kept by its MAC until the pause is over,
        // whatever a reply meanwhile does to the list and its selection.
        const bool selected = deviceList(ids::kDeviceList)->selectedRow() >= 0;
        // Every adapter at once names no interface: the selected device's does.
        const auto origin = SelectedOrigin();
        editor::ForgetAdapterNeighbours(
            m_everyAdapter && origin ? protocol::FormatIpv4(origin->localAddress) : m_strAdapterIP);
        m_steps.Then(editor::kNeighbourCacheSettle, [this, selected] {
            editor::SaveSettings(WriteContextOf(), selected ? SelectedDeviceIndex() : -1,
                                 m_formSnapshot);
        });
    });
}

void CNimbraxDetectorNewDlg::ChangeDevicePassword() {
    if (m_closing != Closing::No) {
        return;
    }
    m_steps.Start(
        [this] { editor::ChangeDevicePassword(WriteContextOf(), SelectedDeviceIndex()); });
}

std::optional<protocol::ByteView> CNimbraxDetectorNewDlg::SelectedRecord() const {
    const auto family = editor::CheckedFamily(*this);
    const int index = SelectedDeviceIndex();
    if (!family || index < 0) {
        return std::nullopt;
    }
    // A find since the selection may have emptied the table: then there is nothing to show.
    const protocol::ByteView record =
        m_engine.Table(*family).record(static_cast<std::size_t>(index));
    return record.empty() ? std::nullopt : std::optional(record);
}

std::optional<discovery::ReplyOrigin> CNimbraxDetectorNewDlg::SelectedOrigin() const {
    const auto family = editor::CheckedFamily(*this);
    const int index = SelectedDeviceIndex();
    if (!family || index < 0) {
        return std::nullopt;
    }
    return m_engine.Table(*family).origin(static_cast<std::size_t>(index));
}

std::optional<editor::Addressing> CNimbraxDetectorNewDlg::SelectedWiredAddressing() const {
    const auto record = SelectedRecord();
    return record ? editor::WiredAddressing(*editor::CheckedFamily(*this), *record) : std::nullopt;
}

std::optional<editor::Addressing> CNimbraxDetectorNewDlg::SelectedWifiAddressing() const {
    const auto record = SelectedRecord();
    return record ? editor::WifiAddressing(*editor::CheckedFamily(*this), *record) : std::nullopt;
}

// --- adapters -------------------------------------------------------------------------------

void CNimbraxDetectorNewDlg::EnumerateAdapters(const std::string& remembered,
                                               const std::string& pickedInterface) {
    QComboBox* combo = comboBox(ids::kAdapterCombo);
    combo->clear();
    const auto adapters = m_services.adapterQuery.ListAdapters();
    const auto listed = adapters.value_or(std::vector<adapters::AdapterEntry>{});
    const adapters::AdapterChoice choice =
        adapters::ChooseAdapter(listed, remembered, pickedInterface);
    m_localAddresses.clear();
    for (std::size_t i = 0; i < choice.items.size(); ++i) {
        // The item names its interface: two interfaces may hold the same address.
        combo->insertItem(static_cast<int>(i), ui::FromUtf8(choice.items[i]),
                          ui::FromUtf8(listed[i].description));
        const auto address = ui::Ipv4Value(ui::FromUtf8(listed[i].address));
        if (address && *address != 0) {
            m_localAddresses.push_back({*address,
                                        ui::Ipv4Value(ui::FromUtf8(listed[i].netmask)).value_or(0),
                                        ui::FromUtf8(listed[i].description)});
        }
    }
    // Every adapter at once means something only while one has an address.
    m_everyAdapter = m_everyAdapter && !m_localAddresses.empty();
    if (!m_localAddresses.empty()) {
        combo->insertItem(combo->count(), EveryAdapterText());
    }
    if (m_everyAdapter) {
        combo->setCurrentIndex(combo->count() - 1);
        m_strAdapterIP = kEveryAddress;
        m_strAdapterInterface.clear();
        return;
    }
    combo->setCurrentIndex(static_cast<int>(choice.selected.value_or(0)));
    m_strAdapterIP = choice.adapterIp;
    m_strAdapterInterface = choice.adapterInterface;
}

void CNimbraxDetectorNewDlg::RefreshAdapterItems() {
    const auto adapters = m_services.adapterQuery.ListAdapters();
    if (!adapters) {
        return;
    }
    QComboBox* combo = comboBox(ids::kAdapterCombo);
    for (int i = 0; i < combo->count(); ++i) {
        const std::string address = adapters::AdapterAddressOf(combo->itemText(i).toStdString());
        const QString interfaceName = combo->itemData(i).toString();
        for (const adapters::AdapterEntry& adapter : *adapters) {
            if (adapter.address == address && ui::FromUtf8(adapter.description) == interfaceName) {
                combo->setItemText(i, ui::FromUtf8(adapters::AdapterItemText(adapter)));
            }
        }
    }
}

void CNimbraxDetectorNewDlg::UpdateListAdapters() {
    ui::DeviceListView* list = deviceList(ids::kDeviceList);
    list->setAdapterColumnShown(m_everyAdapter);
    // A row names its adapter when its reply said where it came in; else it is the one picked.
    list->setLocalAddresses(m_localAddresses, m_everyAdapter
                                                  ? std::nullopt
                                                  : ui::Ipv4Value(ui::FromUtf8(m_strAdapterIP)));
}

void CNimbraxDetectorNewDlg::ChangeAdapter() {
    const QComboBox* combo = comboBox(ids::kAdapterCombo);
    const bool every =
        combo->currentText() == EveryAdapterText() && combo->currentIndex() == combo->count() - 1;
    const std::string address =
        every ? kEveryAddress : adapters::AdapterAddressOf(combo->currentText().toStdString());
    if (address.empty()) {
        return;
    }
    m_everyAdapter = every;
    EnumerateAdapters(address, combo->currentData().toString().toStdString());
    ForgetFindOutcome();
    m_status->Clear();
    // The address entry keeps the last single adapter: it reads as it always did.
    if (m_everyAdapter) {
        m_services.profile.SaveEveryAdapter(true);
    } else {
        m_services.profile.SaveRememberedAdapter(m_strAdapterIP);
        if (m_services.profile.LoadEveryAdapter()) {
            m_services.profile.SaveEveryAdapter(false);
        }
    }
    if (const auto failure = m_engine.RecreateFamilySockets()) {
        ShowSocketFailure(*failure);
    }
    m_engine.BindFamilySockets(m_strAdapterIP, m_strAdapterInterface);
    UpdateListAdapters();
}

// --- the list's export ----------------------------------------------------------------------

void CNimbraxDetectorNewDlg::SaveDeviceList() {
    const auto family = editor::CheckedFamily(*this);
    if (!family) {
        return;
    }
    std::vector<protocol::Ipv4Address> pcAddresses;
    for (const ui::LocalAddress& local : m_localAddresses) {
        const std::uint32_t a = local.address;
        pcAddresses.push_back(
            {static_cast<protocol::Byte>(a >> 24), static_cast<protocol::Byte>(a >> 16),
             static_cast<protocol::Byte>(a >> 8), static_cast<protocol::Byte>(a)});
    }
    const std::string csv =
        editor::DeviceListCsv(*deviceList(ids::kDeviceList), *family, m_engine.Table(*family),
                              m_strAdapterIP, pcAddresses);
    QFileDialog dialog(this, QCoreApplication::translate("MainWindow", "목록 저장"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("nimbrax-%1-%2.csv")
                          .arg(QLatin1String(protocol::Traits(*family).key),
                               QDate::currentDate().toString(Qt::ISODate)));
    if (m_services.dialogRunner.run(dialog) != QDialog::Accepted ||
        dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().constFirst();
    const QString error = WriteCsvFile(path, csv);
    if (!error.isEmpty()) {
        m_services.messageBoxes.show(
            this, QCoreApplication::translate("MainWindow", "목록을 저장하지 못했습니다: %1\n%2")
                      .arg(path, error));
        return;
    }
    m_status->ShowListSaved(deviceList(ids::kDeviceList)->shownRowCount(), path);
}

// --- closing --------------------------------------------------------------------------------

void CNimbraxDetectorNewDlg::OnCloseButton() {
    CloseSteps(kCloseButtonWait, [this] { accept(); });
}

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
    m_closing = Closing::Running;
    m_refindTimer.stop();
    m_steps.Cancel();
    ForgetFindOutcome();
    setEnabled(false);
    m_status->ShowClosing();
    m_steps.Start([this, closeWait, close = std::move(close)] {
        for (DeviceFamily family : protocol::kFamilyOrder) {
            m_steps.Then(0ms, [this, family, closeWait] {
                if (!m_engine.IsSocketOpen(family)) {
                    return;
                }
                const bool running = m_engine.IsReceiverRunning(family);
                m_engine.StopReceiver(family, 0ms);
                if (running) {
                    m_steps.Then(discovery::DiscoveryEngine::kShutdownStopWait, NoStep);
                }
                m_steps.Then(closeWait, [this, family] { m_engine.CloseSocket(family); });
            });
        }
        m_steps.Then(0ms, [this, close] {
            m_closing = Closing::Done;
            close();
        });
    });
}

} // namespace nimbrax::app
