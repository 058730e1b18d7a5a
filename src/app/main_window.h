#pragma once

#include "app/device_list_menu.h"
#include "app/find_explainer.h"
#include "app/status_line.h"
#include "app/step_sequencer.h"
#include "app/window_services.h"
#include "discovery/discovery_engine.h"
#include "editor/form/filled_form.h"
#include "editor/form/record_addressing.h"
#include "editor/save/write_context.h"
#include "protocol/device_family.h"
#include "ui/device_list_model.h"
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

namespace nimbrax::app {

// The whole user interface: adapter choice, family radios, device list, detail form, and a
// status line. It owns the discovery engine; receiver notifications reach it as posted events
// on its own thread. Its handlers dispatch: the editor shapes the form, the engine talks to
// the devices. Work with prescribed waits (finds, saves, the acknowledgement path, closing)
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
    bool isEveryAdapter() const { return m_everyAdapter; }

    // Saves the devices the list shows as CSV, to a file the user names in the desktop's
    // file dialog.
    void SaveDeviceList();
    DeviceListMenu& listMenu() { return *m_listMenu; }

    // A system-menu command: the about command opens the about box.
    void OnSysCommand(int command);
    // The system menu's language choice: the window closes, to open again in that language.
    void OnLanguageChosen(ui::Language language);
    // The language the window closed to open again in; nothing when it closed for good.
    std::optional<ui::Language> languageChosen() const { return m_reopenIn; }
    QMenu& systemMenu() { return m_systemMenu; }

    const StatusLine& statusLine() const { return *m_status; }
    const std::string& adapterIp() const { return m_strAdapterIP; }
    const std::string& adapterInterface() const { return m_strAdapterInterface; }
    int selectedItem() const { return m_nSelectedItem; }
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
    void OnFindReply(protocol::DeviceFamily family);
    void OnServerAcknowledged();
    void RefindTimer();
    // The find as steps of the running sequence: the form reset, then for each family whose
    // radio is on, in family order, the list emptied, its receiver ended, the waits, a fresh
    // receiver and the find command.
    void FindSteps();
    void FindFamilySteps(std::vector<protocol::DeviceFamily> families);
    void StartFind(protocol::DeviceFamily family);
    // Once the find has listened: how many answered, and what stands in the way when none did
    // or replies were lost.
    void ShowFindOutcome(protocol::DeviceFamily family);
    void ShowFound(protocol::DeviceFamily family, int devices);
    QString SendFailureReason(const discovery::SendResult& sent) const;
    void ExplainFind(protocol::DeviceFamily family, diagnosis::FamilyFind find, bool replaceText);
    // The status line no longer speaks of the last find: a hold, another family or adapter.
    void ForgetFindOutcome();
    // A command went out: saving waits until the window has looked again.
    void HoldForRefind(std::chrono::milliseconds delay);
    void CountDown(int holdSeconds, int secondsLeft);
    // Enables what neither a waiting sequence nor a hold keeps disabled.
    void RefreshControls();
    QString AdapterText() const;

    void OnDeviceItemChanged(int row);
    // The table slot of the selected device: the slot holding the MAC noted at the selection,
    // -1 when none does now. Saves act on it, never on a row number alone.
    int SelectedDeviceIndex() const;
    // The list's marks follow the adapters: the PC's addresses and the adapter of each row.
    void UpdateListAdapters();
    // The items show each adapter as it is now: one plugged in again may have a new MAC. The
    // choice and the bindings stay.
    void RefreshAdapterItems();
    editor::WriteContext WriteContextOf();
    std::optional<protocol::ByteView> SelectedRecord() const;
    std::optional<discovery::ReplyOrigin> SelectedOrigin() const;
    std::optional<editor::Addressing> SelectedWiredAddressing() const;
    std::optional<editor::Addressing> SelectedWifiAddressing() const;
    void OnCloseButton();
    // The waits of closing as steps, then `close` ends the dialog.
    void CloseSteps(std::chrono::milliseconds closeWait, std::function<void()> close);

    WindowServices m_services;
    std::string m_strAdapterIP;
    std::string m_strAdapterInterface; // the selected item's interface name
    bool m_everyAdapter = false;       // "모든 어댑터" is selected
    std::vector<ui::LocalAddress> m_localAddresses;
    int m_nSelectedItem = -1;
    std::optional<protocol::MacAddress> m_selectedMac; // of the device at m_nSelectedItem
    bool m_bItemSelected = false;
    // What the form was filled with: whether a server save changes anything, which I/O texts
    // go back as the device reported them.
    editor::FilledForm m_formSnapshot;
    // Per family: a list rebuild is posted and not yet run. A burst of replies posts one.
    std::array<std::atomic<bool>, 4> m_listRebuildPosted{};
    discovery::DiscoveryEngine m_engine;
    QTimer m_refindTimer;
    // A child, so that Wayland places it against this window; a popup of no window goes anywhere.
    QMenu m_systemMenu{this};
    StatusLine* m_status;
    DeviceListMenu* m_listMenu;
    StepSequencer m_steps;   // finds, saves, the acknowledgement path, closing
    StepSequencer m_display; // paces the status line: the find's listening, the countdown
    bool m_stepsWaiting = false;
    QPointer<QWidget> m_focusBeforeSteps;
    // The family a command went out to; saving waits until the window has looked again.
    std::optional<protocol::DeviceFamily> m_heldFor;
    // Between the list's emptying and the new receiver: rebuilds would list the old replies.
    std::optional<protocol::DeviceFamily> m_settling;
    // A find whose outcome the status line does not tell yet.
    std::optional<protocol::DeviceFamily> m_listening;
    // The kernel's drop counters when the last find was sent.
    std::optional<diagnosis::KernelCounters> m_countersBefore;
    FindExplainer m_explainer;
    enum class Closing { No, Running, Done } m_closing = Closing::No;
    std::optional<ui::Language> m_reopenIn;
};

} // namespace nimbrax::app
