#include "app/main_window.h"

#include "adapters/adapter_list.h"
#include "adapters/adapter_profile.h"
#include "adapters/adapter_query.h"
#include "app/about_dlg.h"
#include "discovery/notification.h"
#include "editor/addressing_boxes.h"
#include "editor/control_ids.h"
#include "editor/detail_form.h"
#include "editor/device_list_fill.h"
#include "editor/family_controls.h"
#include "editor/family_radios.h"
#include "editor/family_selection.h"
#include "editor/form_fill.h"
#include "editor/list_columns.h"
#include "editor/mode_states.h"
#include "editor/password_change.h"
#include "editor/save_command.h"
#include "editor/start_state.h"
#include "platform/debug_output.h"
#include "platform/pause.h"
#include "resources/debug_lines.h"
#include "resources/dialog_templates.h"
#include "resources/string_ids.h"
#include "ui/device_list_view.h"
#include "ui/dialog_runner.h"
#include "ui/message_boxes.h"
#include "ui/resource_text.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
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
constexpr auto kCloseButtonWait = 100ms;
constexpr auto kDestructionWait = 200ms;
constexpr int kSystemCommandMask = 0xFFF0;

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
    , m_engine([this](DeviceFamily family, int lParam) { PostNotification(family, lParam); },
               services.pause) {
    setMessageMap(MessageMapOf());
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
    EnumerateAdapters(m_strAdapterIP);
    m_engine.BindFamilySockets(m_strAdapterIP, m_strAdapterInterface);
    platform::WriteDebugLine(debug_lines::kSocketsBound);
    for (int id : ids::kWifiSetControls) {
        setControlEnabled(id, false);
    }
    platform::WriteDebugLine(debug_lines::kWifiControlsDisabled);
    ArmRefindTimer(kFirstFindDelay);
    return true;
}

void CNimbraxDetectorNewDlg::AddAboutToSystemMenu() {
    const QString about = ui::ResourceText(resources::string_ids::kAboutMenuItem);
    if (about.isEmpty()) {
        return;
    }
    m_systemMenu.addSeparator();
    connect(m_systemMenu.addAction(about), &QAction::triggered, this,
            [this] { OnSysCommand(kAboutCommand); });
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
    ResetDetailForm();
    for (DeviceFamily family : protocol::kFamilyOrder) {
        if (!editor::IsFamilyChecked(*this, family)) {
            continue;
        }
        if (!m_engine.IsSocketOpen(family)) {
            return;
        }
        deviceList(ids::kDeviceList)->clearRows();
        m_engine.FindDevices(family);
    }
}

void CNimbraxDetectorNewDlg::ArmRefindTimer(std::chrono::milliseconds delay) {
    m_refindTimer.start(delay);
}

void CNimbraxDetectorNewDlg::RefindTimer() {
    m_refindTimer.stop();
    FindDevices();
    setControlEnabled(ids::kSaveButton, true);
    setControlEnabled(ids::kDeviceList, true);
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
    if (!editor::IsFamilyChecked(*this, family)) {
        return;
    }
    if (!editor::FillDeviceList(*this, family, m_engine.Table(family))) {
        // The rest on a later turn: a burst of thousands never holds the window for long.
        PostNotification(family, discovery::kFindReplyArrived);
    }
    platform::WriteDebugLine(FindReplyLine(family));
}

void CNimbraxDetectorNewDlg::OnServerAcknowledged() {
    // A device took new settings: look again, and once more a little later if the first
    // look found the list empty.
    m_services.pause.Sleep(kAcknowledgedSettle);
    FindDevices();
    if (deviceList(ids::kDeviceList)->rowCount() == 0) {
        m_services.pause.Sleep(kAcknowledgedRetry);
        FindDevices();
    }
    platform::WriteDebugLine(debug_lines::kServerAcknowledged);
    setControlEnabled(ids::kSaveButton, true);
    setControlEnabled(ids::kDeviceList, true);
}

// --- family and form states -----------------------------------------------------------------

void CNimbraxDetectorNewDlg::SelectFamily(DeviceFamily family) {
    editor::SelectFamily(*this, family);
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
    if (const auto family = editor::CheckedFamily(*this)) {
        // A row the table does not hold (emptied by a find meanwhile) shows as no row.
        const std::span<protocol::Byte> record =
            row < 0 ? std::span<protocol::Byte>()
                    : m_engine.Table(*family).mutableRecord(static_cast<std::size_t>(row));
        editor::FillDetailForm(*this, *family, record, m_formSnapshot);
    }
    edit(ids::kMacAddress)->setReadOnly(true);
}

// --- saving ---------------------------------------------------------------------------------

editor::WriteContext CNimbraxDetectorNewDlg::WriteContextOf() {
    return {*this,
            m_engine,
            m_services.messageBoxes,
            m_services.dialogRunner,
            m_services.pause,
            [this](std::chrono::milliseconds delay) { ArmRefindTimer(delay); },
            SelectedOrigin()};
}

void CNimbraxDetectorNewDlg::OnSaveSettings() {
    editor::SaveSettings(WriteContextOf(), m_strAdapterIP, m_nSelectedItem, m_formSnapshot);
}

void CNimbraxDetectorNewDlg::ChangeDevicePassword() {
    editor::ChangeDevicePassword(WriteContextOf(), m_nSelectedItem);
}

std::optional<protocol::ByteView> CNimbraxDetectorNewDlg::SelectedRecord() const {
    const auto family = editor::CheckedFamily(*this);
    if (!family || m_nSelectedItem < 0) {
        return std::nullopt;
    }
    // A find since the selection may have emptied the table: then there is nothing to show.
    const protocol::ByteView record =
        m_engine.Table(*family).record(static_cast<std::size_t>(m_nSelectedItem));
    return record.empty() ? std::nullopt : std::optional(record);
}

std::optional<discovery::ReplyOrigin> CNimbraxDetectorNewDlg::SelectedOrigin() const {
    const auto family = editor::CheckedFamily(*this);
    if (!family || m_nSelectedItem < 0) {
        return std::nullopt;
    }
    return m_engine.Table(*family).origin(static_cast<std::size_t>(m_nSelectedItem));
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
    for (std::size_t i = 0; i < choice.items.size(); ++i) {
        // The item names its interface: two interfaces may hold the same address.
        combo->insertItem(static_cast<int>(i), ui::FromUtf8(choice.items[i]),
                          ui::FromUtf8(listed[i].description));
    }
    combo->setCurrentIndex(static_cast<int>(choice.selected.value_or(0)));
    m_strAdapterIP = choice.adapterIp;
    m_strAdapterInterface = choice.adapterInterface;
}

void CNimbraxDetectorNewDlg::ChangeAdapter() {
    const QComboBox* combo = comboBox(ids::kAdapterCombo);
    const std::string address = adapters::AdapterAddressOf(combo->currentText().toStdString());
    if (address.empty()) {
        return;
    }
    EnumerateAdapters(address, combo->currentData().toString().toStdString());
    m_services.profile.SaveRememberedAdapter(m_strAdapterIP);
    if (const auto failure = m_engine.RecreateFamilySockets()) {
        ShowSocketFailure(*failure);
    }
    m_engine.BindFamilySockets(m_strAdapterIP, m_strAdapterInterface);
}

// --- closing --------------------------------------------------------------------------------

void CNimbraxDetectorNewDlg::OnCloseButton() {
    m_engine.ShutdownDiscovery(kCloseButtonWait);
    accept();
}

void CNimbraxDetectorNewDlg::done(int result) {
    TemplateDialog::done(result);
    m_refindTimer.stop();
    // After the close button every socket is already closed and this waits for nothing.
    m_engine.ShutdownDiscovery(kDestructionWait);
}

} // namespace nimbrax::app
