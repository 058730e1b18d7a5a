#pragma once

#include "app/window_services.h"
#include "discovery/discovery_engine.h"
#include "editor/filled_form.h"
#include "editor/record_addressing.h"
#include "editor/write_context.h"
#include "protocol/device_family.h"
#include "ui/template_dialog.h"

#include <QMenu>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace nimbrax::app {

// The whole user interface: adapter choice, family radios, device list, detail form. It owns
// the discovery engine; receiver notifications reach it as posted events on its own thread.
// Its handlers dispatch: the editor shapes the form, the engine talks to the devices.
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

    // Finds the devices of the family whose radio button is on.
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
    // with the remembered address, the picked interface's, else the last.
    void EnumerateAdapters(const std::string& remembered, const std::string& pickedInterface = {});
    // The user picked an adapter: remember it and move every family socket to it.
    void ChangeAdapter();

    // A system-menu command: the about command opens the about box.
    void OnSysCommand(int command);
    QMenu& systemMenu() { return m_systemMenu; }

    const std::string& adapterIp() const { return m_strAdapterIP; }
    const std::string& adapterInterface() const { return m_strAdapterInterface; }
    int selectedItem() const { return m_nSelectedItem; }
    discovery::DiscoveryEngine& engine() { return m_engine; }

    // Ends the dialog, and with it discovery: every receiver ends, every socket closes.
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

    void OnDeviceItemChanged(int row);
    editor::WriteContext WriteContextOf();
    std::optional<protocol::ByteView> SelectedRecord() const;
    std::optional<discovery::ReplyOrigin> SelectedOrigin() const;
    std::optional<editor::Addressing> SelectedWiredAddressing() const;
    std::optional<editor::Addressing> SelectedWifiAddressing() const;
    void OnCloseButton();

    WindowServices m_services;
    std::string m_strAdapterIP;
    std::string m_strAdapterInterface; // the selected item's interface name
    int m_nSelectedItem = -1;
    bool m_bItemSelected = false;
    // What the form was filled with: whether a server save changes anything, which I/O texts
    // go back as the device reported them.
    editor::FilledForm m_formSnapshot;
    // Per family: a list rebuild is posted and not yet run. A burst of replies posts one.
    std::array<std::atomic<bool>, 4> m_listRebuildPosted{};
    discovery::DiscoveryEngine m_engine;
    QTimer m_refindTimer;
    QMenu m_systemMenu;
};

} // namespace nimbrax::app
