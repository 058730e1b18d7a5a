/*
 * Adds the backup, restore and journal entries to the list's menu and carries them out. A backup
 * takes the checked family's replies out of the engine's table, narrowed to the rows picked in the
 * list, and passes them on to be written. Restore and undo both end in the start-batch callback
 * with a plan, a title and a command word, so neither sends anything from here. An empty result
 * from the file and plan steps ends the handler without a further message.
 */
#include "app/fleet_files.h"

#include "app/adapter_picker.h"
#include "app/status_line.h"
#include "batch/backup_files.h"
#include "batch/journal_dialog.h"
#include "discovery/discovery_engine.h"
#include "editor/family/family_radios.h"
#include "editor/list/list_export.h"
#include "editor/window_controls.h"
#include "fleet/journal.h"
#include "ui/device_list_view.h"
#include "ui/dialog_runner.h"
#include "ui/message_boxes.h"
#include "ui/template_dialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>

namespace nimbrax::app {
namespace {

// The selected rows in the order shown, as listed rows; every shown row when none is selected.
std::vector<int> RowsToBackUp(const ui::DeviceListView& list) {
    std::vector<int> rows;
    // The selection counts shown rows, the caller needs listed ones. With a filter hiding listed
    // rows 0 and 1, shown row 0 can be listed row 2, so each number is translated before it is
    // kept.
    for (int shown = 0; shown < list.shownRowCount(); ++shown) {
        if (list.selectionModel()->isRowSelected(shown, QModelIndex())) {
            rows.push_back(list.listedRowAt(shown));
        }
    }
    return rows.empty() ? editor::ShownRows(list) : rows;
}

} // namespace

// The window becomes the QObject parent and deletes this object with itself. The engine, adapters
// and status line are held by reference and must outlive the menu's actions; the services are
// copied.
FleetFiles::FleetFiles(ui::TemplateDialog& window, QMenu& menu, discovery::DiscoveryEngine& engine,
                       const WindowServices& services, const AdapterPicker& adapters,
                       StatusLine& status, StartBatch startBatch)
    : QObject(&window)
    , m_window(window)
    , m_engine(engine)
    , m_services(services)
    , m_adapters(adapters)
    , m_status(status)
    , m_startBatch(std::move(startBatch)) {
    menu.addSeparator();
    m_backup = menu.addAction(QCoreApplication::translate("FleetFiles", "백업…"));
    m_restore = menu.addAction(QCoreApplication::translate("FleetFiles", "복원…"));
    m_journal = menu.addAction(QCoreApplication::translate("FleetFiles", "작업 기록"));
    connect(m_backup, &QAction::triggered, this, &FleetFiles::Backup);
    connect(m_restore, &QAction::triggered, this, &FleetFiles::Restore);
    connect(m_journal, &QAction::triggered, this, &FleetFiles::ShowJournal);
    // Worked out each time the menu opens, since rows come and go between openings. Shown rows
    // count here, so a filter that hides the whole list turns the backup off too.
    connect(&menu, &QMenu::aboutToShow, this, [this] {
        m_backup->setEnabled(m_window.deviceList(editor::ids::kDeviceList)->shownRowCount() > 0);
    });
}

void FleetFiles::Backup() {
    const auto family = editor::CheckedFamily(m_window);
    if (!family) {
        return;
    }
    const ui::DeviceListView& list = *m_window.deviceList(editor::ids::kDeviceList);
    // The replies the window holds: a backup needs no network.
    const std::vector<report::ReportedDevice> devices = editor::ListedDevices(
        list, m_engine.Table(*family), *family, m_adapters.ip(), RowsToBackUp(list));
    if (devices.empty()) {
        m_services.messageBoxes.show(
            &m_window, QCoreApplication::translate("FleetFiles", "백업할 장치가 목록에 없습니다."));
        return;
    }
    const auto path = batch::SaveBackupAs(m_window, m_services.messageBoxes,
                                          m_services.dialogRunner, *family, devices);
    if (!path) {
        return;
    }
    m_status.ShowListSaved(static_cast<int>(devices.size()), *path);
    // Counted over the devices just written and told only after the save, so a cancelled save
    // brings no warning about conflicting replies.
    const auto several = std::ranges::count_if(
        devices, [](const report::ReportedDevice& device) { return device.macConflict; });
    if (several > 0) {
        m_services.messageBoxes.show(
            &m_window,
            QCoreApplication::translate(
                "FleetFiles", "%1대는 여러 호스트가 서로 다른 설정으로 응답했습니다. 백업에는 첫 "
                              "응답이 들어 있고, 복원은 이 장치들에 아무것도 보내지 않습니다.")
                .arg(several));
    }
}

void FleetFiles::Restore() {
    auto plan = batch::OpenRestorePlan(m_window, m_services.messageBoxes, m_services.dialogRunner);
    if (plan) {
        // The plan is moved out while its path is still read for the title. They are separate
        // members, so the order in which the arguments are evaluated does not matter.
        m_startBatch(std::move(plan->planned),
                     QCoreApplication::translate("FleetFiles", "복원: %1")
                         .arg(QFileInfo(plan->path).fileName()),
                     "restore");
    }
}

void FleetFiles::ShowJournal() {
    batch::JournalDialog dialog(fleet::JournalPath(), m_services.messageBoxes, &m_window);
    // The undo plan is read from the dialog after it has closed, which works because the dialog
    // lives on this function's stack. An accepted dialog with an empty plan starts nothing.
    if (m_services.dialogRunner.run(dialog) != QDialog::Accepted || dialog.undoPlanned().empty()) {
        return;
    }
    // Shown before the batch starts, so the user knows which passwords stay as they are before
    // deciding on the preview.
    if (!dialog.undoNotes().isEmpty()) {
        m_services.messageBoxes.show(
            &m_window, QCoreApplication::translate(
                           "FleetFiles", "비밀번호는 기록되지 않아 되돌릴 수 없습니다:\n%1")
                           .arg(dialog.undoNotes().join(QLatin1Char('\n'))));
    }
    m_startBatch(dialog.undoPlanned(),
                 QCoreApplication::translate("FleetFiles", "되돌리기: %1").arg(dialog.undoRun()),
                 "undo");
}

} // namespace nimbrax::app
