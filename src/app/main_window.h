#pragma once

#include "app/adapter_picker.h"
#include "app/batch_actions.h"
#include "app/device_list_menu.h"
#include "app/device_selection.h"
#include "app/device_writes.h"
#include "app/find_flow.h"
#include "app/fleet_files.h"
#include "app/status_line.h"
#include "app/step_sequencer.h"
#include "app/window_services.h"
#include "discovery/discovery_engine.h"
#include "protocol/device_family.h"
#include "ui/language.h"
#include "ui/template_dialog.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace nimbrax::ui {
class ControlAnchors;
}

namespace nimbrax::app {

// The whole user interface: adapter choice, family radios, device list, detail form, and a
// status line. It owns the discovery engine; receiver notifications reach it as posted events
// on its own thread. It connects the window's parts and dispatches its message map to them:
// the adapter picker, the find flow, the selection, the device writes and the editor, which
// shapes the form. Work with prescribed waits (finds, saves, the acknowledgement path, closing)
// runs as steps on the event loop, one sequence after the other, never sleeping on the
// window's thread; while one waits, the controls that would start another are disabled.
class CNimbraxDetectorNewDlg : public ui::TemplateDialog {
    Q_OBJECT

public:
    // The system menu's about command.
    static constexpr int kAboutCommand = 16;

    explicit CNimbraxDetectorNewDlg(const WindowServices& services, QWidget* parent = nullptr);
    ~CNimbraxDetectorNewDlg() override;

    // Prepares the controls, starts discovery on the remembered adapter and arms the first
    // find. False when discovery cannot start (the message was shown); the window stays
    // usable then, without sockets.
    bool OnInitDialog();

    // Finds the devices of the family whose radio button is on: at once, or after the
    // sequence that runs now.
    void FindDevices();
    // One timer, the child named "RefindTimer": arming it again restarts it. When it fires, a
    // find runs and the save button and the list are enabled again.
    void ArmRefindTimer(std::chrono::milliseconds delay);

    void SelectFamily(protocol::DeviceFamily family);
    void SetupDeviceListColumns();
    void ResetDetailForm();
    void EnableWifiSetControl(bool enable);
    void OnModeClient();
    void OnModeStandalone();
    void OnModeServer();
    void OnDhcpToggle();
    void OnStaToggle();
    void OnWifiDhcpToggle();

    // The save button: the selected device takes the form's settings.
    void OnSaveSettings();
    // The password change button, for the selected I/O device.
    void ChangeDevicePassword();

    // Lists the adapters again and selects the remembered one, or the first; of several
    // with the remembered address, the picked interface's, else the last. "모든 어댑터" ends
    // the list when an adapter has an IPv4 address; it is selected while every adapter is
    // searched.
    void EnumerateAdapters(const std::string& remembered, const std::string& pickedInterface = {});
    // The user picked an adapter: remember it and move every family socket to it. "모든
    // 어댑터" binds them to every interface, so finds go out on every adapter with an IPv4
    // address and each device is shown with the adapter it answered on.
    void ChangeAdapter();
    bool isEveryAdapter() const { return m_adapters.isEveryAdapter(); }

    // Saves the devices the list shows as CSV, to a file the user names in the desktop's
    // file dialog.
    void SaveDeviceList();
    DeviceListMenu& listMenu() { return *m_listMenu; }
    BatchActions& batchActions() { return *m_batch; }
    // The list menu's backup, restore and journal.
    FleetFiles& fleetFiles() { return *m_fleetFiles; }

    // A system-menu command: the about command opens the about box.
    void OnSysCommand(int command);
    // The system menu's language choice: the window closes, to open again in that language.
    void OnLanguageChosen(ui::Language language);
    // The language the window closed to open again in; nothing when it closed for good.
    std::optional<ui::Language> languageChosen() const { return m_reopenIn; }
    QMenu& systemMenu() { return m_systemMenu; }
    // How the controls follow the window as it grows; a control added later anchors itself here.
    ui::ControlAnchors& anchors() { return *m_anchors; }

    const StatusLine& statusLine() const { return *m_status; }
    const std::string& adapterIp() const { return m_adapters.ip(); }
    const std::string& adapterInterface() const { return m_adapters.interfaceName(); }
    int selectedItem() const { return m_selection.row(); }
    discovery::DiscoveryEngine& engine() { return m_engine; }

    // Ends discovery with the waits of closing (every receiver ends, every socket closes), then
    // the dialog.
    void done(int result) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ui::MessageMap MessageMapOf();
    void AddAboutToSystemMenu();
    void ShowSocketFailure(const discovery::SocketFailure& failure);

    // Receiver thread: hands the notification to the window's thread, never waiting for it.
    void PostNotification(protocol::DeviceFamily family, int lParam);
    void OnReceiverNotification(protocol::DeviceFamily family, int lParam);
    void OnServerAcknowledged();
    void RefindTimer();
    // A command went out: saving waits until the window has looked again.
    void HoldForRefind(std::chrono::milliseconds delay);
    void CountDown(int holdSeconds, int secondsLeft);
    // Enables what neither a waiting sequence nor a hold keeps disabled.
    void RefreshControls();
    void OnCloseButton();
    // A batch run lets go of the window's sockets, and afterwards binds them again and finds.
    void ReleaseForBatch();
    void ResumeAfterBatch();
    // Planned devices to the preview, and on the user's word to the devices.
    void StartBatch(std::vector<fleet::PlannedDevice> planned, const QString& title,
                    std::string command);
    // The waits of closing as steps, then `close` ends the dialog.
    void CloseSteps(std::chrono::milliseconds closeWait, std::function<void()> close);

    WindowServices m_services;
    // Per family: a list rebuild is posted and not yet run. A burst of replies posts one.
    std::array<std::atomic<bool>, 4> m_listRebuildPosted{};
    discovery::DiscoveryEngine m_engine;
    QTimer m_refindTimer;
    // A child, so that Wayland places it against this window; a popup of no window goes anywhere.
    QMenu m_systemMenu{this};
    StatusLine* m_status;
    DeviceListMenu* m_listMenu;
    ui::ControlAnchors* m_anchors;
    StepSequencer m_steps;   // finds, saves, the acknowledgement path, closing
    StepSequencer m_display; // paces the status line: the find's listening, the countdown
    bool m_stepsWaiting = false;
    QPointer<QWidget> m_focusBeforeSteps;
    // The family a command went out to; saving waits until the window has looked again.
    std::optional<protocol::DeviceFamily> m_heldFor;
    AdapterPicker m_adapters;
    DeviceSelection m_selection;
    FindFlow m_finding;
    DeviceWrites m_writes;
    BatchActions* m_batch = nullptr;
    FleetFiles* m_fleetFiles;
    enum class Closing { No, Running, Done } m_closing = Closing::No;
    std::optional<ui::Language> m_reopenIn;
};

} // namespace nimbrax::app
