#include "editor/list/device_list_fill.h"

#include "discovery/device_table.h"
#include "editor/list/list_rows.h"
#include "editor/window_controls.h"
#include "protocol/display_format.h"
#include "ui/device_list_view.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

#include <QCoreApplication>
#include <algorithm>

namespace nimbrax::editor {
namespace {

QStringList RowTexts(protocol::DeviceFamily family, const discovery::DeviceTable& table,
                     std::size_t index) {
    const std::vector<std::string> texts = DeviceListRow(family, table.record(index), index);
    QStringList row;
    row.reserve(static_cast<qsizetype>(texts.size()) + 1);
    for (const std::string& text : texts) {
        row << ui::FromUtf8(text);
    }
    if (!row.isEmpty()) {
        row << AdapterText(table.origin(index));
    }
    return row;
}

// "<the host's address> (어댑터 <the PC's address it answered on>)".
QString HostText(const discovery::ReplyOrigin& origin) {
    const QString host = ui::FromUtf8(protocol::FormatIpv4(origin.sender.address));
    const QString adapter = AdapterText(origin);
    return adapter.isEmpty()
               ? host
               : QCoreApplication::translate("DeviceList", "%1 (어댑터 %2)").arg(host, adapter);
}

// Rows whose MAC more than one host answers for say so, with where the answers came from.
void MarkSeveralHosts(ui::DeviceListView& list, const discovery::DeviceTable& table) {
    const std::size_t conflicts = table.conflictCount();
    if (conflicts == list.conflictsShown()) {
        return;
    }
    const auto listed = static_cast<std::size_t>(list.rowCount());
    std::size_t shown = 0;
    for (std::size_t index = 0; index < listed && shown < conflicts; ++index) {
        if (const auto other = table.otherOrigin(index)) {
            list.setSeveralHosts(static_cast<int>(index),
                                 {HostText(table.origin(index).value_or(discovery::ReplyOrigin{})),
                                  HostText(*other)});
            ++shown;
        }
    }
    // A conflicted slot not listed yet is marked once it is.
    if (shown == conflicts) {
        list.noteConflictsShown(conflicts);
    }
}

std::vector<QStringList> RowsOf(protocol::DeviceFamily family, const discovery::DeviceTable& table,
                                std::size_t first, std::size_t end) {
    std::vector<QStringList> rows;
    rows.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) {
        rows.push_back(RowTexts(family, table, i));
    }
    return rows;
}

} // namespace

QString AdapterText(const std::optional<discovery::ReplyOrigin>& origin) {
    // A reply stored without its origin (a test's) names no adapter.
    if (!origin || origin->localAddress == platform::Ipv4{}) {
        return {};
    }
    return ui::FromUtf8(protocol::FormatIpv4(origin->localAddress));
}

bool FillDeviceList(ui::TemplateDialog& window, protocol::DeviceFamily family,
                    const discovery::DeviceTable& table) {
    ui::DeviceListView* list = window.deviceList(ids::kDeviceList);
    // The receiver may store more meanwhile; those come with its next notification.
    const std::size_t count = table.count();
    const auto listed = static_cast<std::size_t>(list->rowCount());
    // Contents differ between tables, so rows of another family never pass for these.
    if (list->rowsSource() != table.contents() || listed > count) {
        const std::size_t end = std::min(count, kRowsPerFill);
        list->setRows(RowsOf(family, table, 0, end), table.contents());
        MarkSeveralHosts(*list, table);
        return end == count;
    }
    for (std::size_t index : table.rewritable()) {
        if (index < listed) {
            list->replaceRow(static_cast<int>(index), RowTexts(family, table, index));
        }
    }
    const std::size_t end = std::min(count, listed + kRowsPerFill);
    list->appendRows(RowsOf(family, table, listed, end));
    MarkSeveralHosts(*list, table);
    return end == count;
}

} // namespace nimbrax::editor
