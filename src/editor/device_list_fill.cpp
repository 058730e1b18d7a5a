/*
 * Turns a family's device table into text rows and hands them to the list view in one call. All
 * rows are built anew on each call; which of them the view can keep is left to setRows.
 */
#include "editor/device_list_fill.h"

#include "discovery/device_table.h"
#include "editor/control_ids.h"
#include "editor/list_rows.h"
#include "ui/device_list_view.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

namespace nimbrax::editor {

void FillDeviceList(ui::TemplateDialog& window, protocol::DeviceFamily family,
                    const discovery::DeviceTable& table) {
    // The receiver may store more meanwhile; those come with its next notification.
    const std::size_t count = table.count();
    std::vector<QStringList> rows;
    rows.reserve(count);
    // Row and record share the index i, so a row number leads straight back to its record in the
    // table.
    for (std::size_t i = 0; i < count; ++i) {
        QStringList row;
        for (const std::string& text : DeviceListRow(family, table.record(i), i)) {
            row << ui::FromUtf8(text);
        }
        rows.push_back(std::move(row));
    }
    window.deviceList(ids::kDeviceList)->setRows(std::move(rows));
}

} // namespace nimbrax::editor
