#pragma once

#include <QMenu>
#include <QString>
#include <functional>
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

// Writes the CSV text to the file whole, after a UTF-8 byte-order mark (spreadsheet programs
// then read Hangul as Hangul). The reason when it could not; the file is then left as it was.
QString WriteCsvFile(const QString& path, const std::string& csv);

} // namespace nimbrax::app
