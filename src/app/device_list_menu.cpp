/*
 * Builds the device list's context menu and, separately, asks for a file name and writes
 * ready-made CSV text to it. The menu sets the state of its entries each time just before it pops
 * up. Saving is a callback from the owner, so the menu itself touches no files.
 */
#include "app/device_list_menu.h"

#include "ui/csv_file.h"
#include "ui/device_list_view.h"
#include "ui/dialog_runner.h"
#include "ui/message_boxes.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>

namespace nimbrax::app {

DeviceListMenu::DeviceListMenu(ui::DeviceListView& list, std::function<void()> saveList)
    : QMenu(&list)
    , m_list(list)
    , m_copy(addAction(QCoreApplication::translate("DeviceList", "복사")))
    , m_save(addAction(QCoreApplication::translate("DeviceList", "목록 저장…"))) {
    setObjectName(QStringLiteral("DeviceListMenu"));
    m_copy->setShortcut(QKeySequence::Copy);
    connect(m_copy, &QAction::triggered, &list, &ui::DeviceListView::copySelectedRow);
    connect(m_save, &QAction::triggered, this, std::move(saveList));
    // Qt emits this signal only while the list's context menu policy is Qt::CustomContextMenu,
    // which is not set here.
    connect(&list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_copy->setEnabled(m_list.selectedRow() >= 0);
        m_save->setEnabled(m_list.shownRowCount() > 0);
        // popup wants screen coordinates, and it returns at once instead of waiting for a choice
        // as exec would.
        popup(m_list.viewport()->mapToGlobal(at));
    });
}

std::optional<QString> SaveCsvAs(QWidget& parent, const WindowServices& services,
                                 protocol::DeviceFamily family, const std::string& csv) {
    QFileDialog dialog(&parent, QCoreApplication::translate("MainWindow", "목록 저장"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    // Added by Qt when the user types a name without a suffix.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("nimbrax-%1-%2.csv")
                          .arg(QLatin1String(protocol::Traits(family).key),
                               QDate::currentDate().toString(Qt::ISODate)));
    if (services.dialogRunner.run(dialog) != QDialog::Accepted ||
        dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString path = dialog.selectedFiles().constFirst();
    const QString error = ui::WriteCsvFile(path, csv);
    // An empty text from WriteCsvFile means success.
    if (!error.isEmpty()) {
        // Both texts go into one arg call, so a "%2" inside the path is not taken for the second
        // placeholder.
        services.messageBoxes.show(
            &parent, QCoreApplication::translate("MainWindow", "목록을 저장하지 못했습니다: %1\n%2")
                         .arg(path, error));
        return std::nullopt;
    }
    return path;
}

} // namespace nimbrax::app
