#pragma once

#include "app/window_services.h"
#include "fleet/plan_check.h"

#include <QAction>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QMenu;
namespace nimbrax::discovery {
class DiscoveryEngine;
}
namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::app {

class AdapterPicker;
class StatusLine;

// The list menu's fleet files: "백업…" writes the selected devices (with none selected, every
// listed one) from the replies the window holds, "복원…" reads a plan file and "작업 기록"
// shows the journal, whose "되돌리기" makes a run's undo plan. Restores and undos go to
// `startBatch`, the preview before anything is sent.
class FleetFiles final : public QObject {
public:
    using StartBatch = std::function<void(std::vector<fleet::PlannedDevice> planned,
                                          const QString& title, std::string command)>;

    FleetFiles(ui::TemplateDialog& window, QMenu& menu, discovery::DiscoveryEngine& engine,
               const WindowServices& services, const AdapterPicker& adapters, StatusLine& status,
               StartBatch startBatch);

    QAction& backupAction() { return *m_backup; }
    QAction& restoreAction() { return *m_restore; }
    QAction& journalAction() { return *m_journal; }

    void Backup();
    void Restore();
    void ShowJournal();

private:
    ui::TemplateDialog& m_window;
    discovery::DiscoveryEngine& m_engine;
    WindowServices m_services;
    const AdapterPicker& m_adapters;
    StatusLine& m_status;
    StartBatch m_startBatch;
    QAction* m_backup;
    QAction* m_restore;
    QAction* m_journal;
};

} // namespace nimbrax::app
