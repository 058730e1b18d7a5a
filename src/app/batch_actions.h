#pragma once

#include "app/window_services.h"
#include "batch/batch_flow.h"
#include "fleet/found_device.h"

#include <QObject>
#include <functional>
#include <vector>

class QAction;
class QPushButton;

namespace nimbrax::discovery {
class DiscoveryEngine;
}
namespace nimbrax::ui {
class PlainLabel;
class TemplateDialog;
} // namespace nimbrax::ui

namespace nimbrax::app {

class AdapterPicker;

// Several rows selected: what they share, and the batch actions. "선택한 장치 설정…" (a button
// between the password and save buttons, and the list menu's entry) plans the selected devices
// and runs them through the batch flow; single-device writes are not offered meanwhile.
class BatchActions : public QObject {
    Q_OBJECT

public:
    // `release` and `resume` let go of the window's sockets for a run and take them back.
    BatchActions(ui::TemplateDialog& window, discovery::DiscoveryEngine& engine,
                 const WindowServices& services, AdapterPicker& adapters,
                 std::function<void()> release, std::function<void()> resume);

    // The list's selection changed: the summary and the actions follow it.
    void SelectionChanged();
    // More than one row is selected: the single-device writes wait.
    bool several() const { return m_selected > 1; }
    bool running() const { return m_flow.running(); }

    // Opens the batch dialog for the selected devices (every listed one of the family when
    // none is selected is not done: a batch needs a selection).
    void OpenSettings();
    // The selected devices in the list's order, as found.
    std::vector<fleet::FoundDevice> SelectedDevices() const;
    // Every device the list's family table holds.
    std::vector<fleet::FoundDevice> ListedDevices() const;

    QPushButton& settingsButton() { return *m_button; }
    QAction& settingsAction() { return *m_action; }
    batch::BatchFlow& flow() { return m_flow; }
    // The batch dialog while it is open, for tests and screenshots.
    static constexpr const char* kSettingsDialogName = "BatchSettings";

private:
    std::vector<fleet::FoundDevice> Devices(const std::vector<int>& rows) const;

    ui::TemplateDialog& m_window;
    discovery::DiscoveryEngine& m_engine;
    WindowServices m_services;
    AdapterPicker& m_adapters;
    batch::BatchFlow m_flow;
    QPushButton* m_button;
    QAction* m_action;
    ui::PlainLabel* m_summary;
    std::size_t m_selected = 0;
};

} // namespace nimbrax::app
