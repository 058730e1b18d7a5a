#pragma once

#include "app/window_services.h"
#include "protocol/device_family.h"

#include <QMenu>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace nimbrax::ui {
class DeviceListView;
}

namespace nimbrax::app {

// The device list's context menu: "복사" copies the selected row, "목록 저장…" saves the
// devices shown.
class DeviceListMenu final : public QMenu {
public:
    DeviceListMenu(ui::DeviceListView& list, std::function<void()> saveList);

    QAction& copyAction() { return *m_copy; }
    QAction& saveAction() { return *m_save; }

private:
    ui::DeviceListView& m_list;
    QAction* m_copy;
    QAction* m_save;
};

// "목록 저장…" once the CSV is made: the desktop's file dialog names the file, which is written
// by ui::WriteCsvFile. The path written; nothing when the user cancelled or the file could not be
// written (a message said why).
std::optional<QString> SaveCsvAs(QWidget& parent, const WindowServices& services,
                                 protocol::DeviceFamily family, const std::string& csv);

} // namespace nimbrax::app
