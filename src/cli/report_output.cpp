#include "cli/report_output.h"

#include "protocol/message_fields.h"
#include "protocol/terminal_text.h"
#include "protocol/text_conversion.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace nimbrax::cli {
namespace {

using protocol::EscapeControls;
using protocol::EscapeJsonControls;
using protocol::ReportedDevice;
using protocol::ReportField;
using protocol::ReportFields;

// Columns a person reads at a glance: the family, the fields the table lists, then the adapter.
// Every field is in the CSV and JSON outputs.
const std::vector<std::string>& TableColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> keys = {"family"};
        for (std::string_view key : protocol::EveryKey()) {
            if (protocol::AnyRow(key, [](const protocol::FieldRow& row) { return row.listed; })) {
                keys.emplace_back(key);
            }
        }
        keys.emplace_back("adapter");
        return keys;
    }();
    return columns;
}

std::string Value(const std::vector<ReportField>& fields, const std::string& key) {
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const ReportField& f) { return f.key == key; });
    return found == fields.end() ? std::string()
                                 : EscapeControls(protocol::ReportText(found->value));
}

std::string RenderJson(const std::vector<ReportedDevice>& devices,
                       const std::vector<bool>& conflicts) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        nlohmann::ordered_json object;
        for (const ReportField& field : ReportFields(devices[i])) {
            std::visit([&](const auto& v) { object[field.key] = v; }, field.value);
        }
        object["ipConflict"] = static_cast<bool>(conflicts[i]);
        object["macConflict"] = devices[i].macConflict;
        array.push_back(std::move(object));
    }
    // Texts from devices may hold bytes that are not UTF-8; replace rather than throw.
    return EscapeJsonControls(array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)) +
           "\n";
}

std::string RenderTable(const std::vector<ReportedDevice>& devices,
                        const std::vector<bool>& conflicts) {
    if (devices.empty()) {
        return "no devices answered\n";
    }
    std::vector<std::string> columns = {"no"};
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> present;
    for (const std::string& key : TableColumns()) {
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
            width = std::max(width, DisplayWidth(row[c]));
        }
        widths.push_back(width);
    }
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            text += cells[c];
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

} // namespace

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view ch = protocol::FirstCharacters(text.substr(pos), 1);
        char32_t code = static_cast<unsigned char>(ch[0]);
        if (ch.size() > 1) {
            code &= 0xFFU >> (ch.size() + 1);
            for (std::size_t i = 1; i < ch.size(); ++i) {
                code = (code << 6) | (static_cast<unsigned char>(ch[i]) & 0x3FU);
            }
        }
        // Hangul, CJK and full-width forms take two terminal columns.
        const bool wide =
            (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
            (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
            (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
            (code >= 0xFFE0 && code <= 0xFFE6);
        width += wide ? 2 : 1;
        pos += ch.size();
    }
    return width;
}

std::string RenderDevices(const std::vector<FoundDevice>& devices, OutputFormat format,
                          const std::vector<protocol::Ipv4Address>& pcAddresses) {
    const std::vector<ReportedDevice> reported = Reported(devices);
    const std::vector<bool> conflicts = protocol::AddressConflicts(reported, pcAddresses);
    switch (format) {
    case OutputFormat::Json:
        return RenderJson(reported, conflicts);
    case OutputFormat::Csv:
        return protocol::DevicesCsv(reported, pcAddresses);
    case OutputFormat::Table:
        break;
    }
    return RenderTable(reported, conflicts);
}

} // namespace nimbrax::cli
