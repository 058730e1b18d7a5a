/*
 * Lays the devices out as text columns in three steps: choose the columns some device has, build
 * every cell, then measure and pad. Nothing can be printed before the last cell is built, because
 * one long value widens its whole column. Cells are matched to columns by index alone, so both
 * must be filled in the same order.
 */
#include "report/devices_table.h"

#include "protocol/message_fields.h"
#include "report/address_clash.h"
#include "report/terminal_text.h"

#include <algorithm>

namespace nimbrax::report {
namespace {

// Columns a person reads at a glance: the family, the fields the table lists, then the adapter.
// Every field is in the CSV and JSON outputs.
const std::vector<std::string>& TableColumns() {
    // Built once, on the first call; the returned reference stays valid until the program ends.
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> keys = {"family"};
        for (std::string_view key : protocol::EveryKey()) {
            // One listed row is enough for a key to become a candidate column.
            if (protocol::AnyRow(key, [](const protocol::FieldRow& row) { return row.listed; })) {
                keys.emplace_back(key);
            }
        }
        keys.emplace_back(kAdapterKey);
        return keys;
    }();
    return columns;
}

// A key the device lacks gives an empty cell, which keeps rows of different families aligned.
std::string Value(const std::vector<ReportField>& fields, const std::string& key) {
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const ReportField& f) { return f.key == key; });
    return found == fields.end() ? std::string() : EscapeControls(ReportText(found->value));
}

} // namespace

std::string DevicesTable(const std::vector<ReportedDevice>& devices,
                         const std::vector<protocol::Ipv4Address>& pcAddresses) {
    if (devices.empty()) {
        return "no devices answered\n";
    }
    const std::vector<bool> conflicts = AddressConflicts(devices, pcAddresses);
    std::vector<std::string> columns = {"no"};
    std::vector<std::vector<std::string>> rows;
    // The same keys as columns but without the leading "no", which has no report field behind it.
    std::vector<std::string> present;
    for (const std::string& key : TableColumns()) {
        // One device with the key keeps the column, even if the value is empty.
        const bool used = std::any_of(devices.begin(), devices.end(), [&](const ReportedDevice& d) {
            const auto fields = ReportFields(d);
            return std::any_of(fields.begin(), fields.end(),
                               [&](const ReportField& f) { return f.key == key; });
        });
        if (used) {
            present.push_back(key);
            columns.push_back(key);
        }
    }
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto fields = ReportFields(devices[i]);
        std::vector<std::string> row = {std::to_string(i + 1)};
        for (const std::string& key : present) {
            std::string cell = Value(fields, key);
            // The marks are added before the widths are measured, so the column makes room for
            // them.
            if (key == "ip" && conflicts[i]) {
                cell += " (conflict)";
            }
            if (key == "mac" && devices[i].macConflict) {
                cell += " (several answers)";
            }
            row.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
    }
    std::vector<std::size_t> widths;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::size_t width = DisplayWidth(columns[c]);
        for (const auto& row : rows) {
            // Indexing by column holds because each row has the number and one cell per present
            // key.
            width = std::max(width, DisplayWidth(row[c]));
        }
        widths.push_back(width);
    }
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            text += cells[c];
            // The last cell gets no padding, so lines carry no trailing fill. Elsewhere a 4-wide
            // cell in a 10-wide column gets 8 spaces; the subtraction cannot wrap, as the width is
            // the column's maximum.
            if (c + 1 < cells.size()) {
                text += std::string(widths[c] - DisplayWidth(cells[c]) + 2, ' ');
            }
        }
        return text + "\n";
    };
    std::string out = line(columns);
    for (const auto& row : rows) {
        out += line(row);
    }
    return out;
}

} // namespace nimbrax::report
