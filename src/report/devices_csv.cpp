#include "report/devices_csv.h"

#include "report/address_clash.h"
#include "report/terminal_text.h"

#include <algorithm>
#include <utility>

namespace nimbrax::report {
namespace {

// Spreadsheet programs run a cell that begins so as a formula: =HYPERLINK(...) from a device's
// name would become a live link. A leading ' makes it text, as those programs write it; a text
// that itself begins with ' gets one too, so that a reader of the CSV always takes the first '
// off.
void NeutraliseFormula(std::string& text) {
    constexpr std::string_view kFormulaStarts = "=+-@\t\r'";
    if (!text.empty() && kFormulaStarts.find(text[0]) != std::string_view::npos) {
        text.insert(0, 1, '\'');
    }
}

std::string CsvCell(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

} // namespace

std::string CsvTextCell(std::string text) {
    NeutraliseFormula(text);
    return CsvCell(text);
}

std::string DevicesCsv(const std::vector<ReportedDevice>& devices,
                       const std::vector<protocol::Ipv4Address>& pcAddresses) {
    const std::vector<bool> conflicts = AddressConflicts(devices, pcAddresses);
    // Devices of several families share one header: every family's fields, a cell left empty
    // where a device's family has no such field.
    std::vector<std::vector<ReportField>> rows;
    std::vector<std::string> columns;
    for (const ReportedDevice& device : devices) {
        rows.push_back(ReportFields(device));
        for (const ReportField& field : rows.back()) {
            if (std::find(columns.begin(), columns.end(), field.key) == columns.end()) {
                columns.push_back(field.key);
            }
        }
    }
    std::string out;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (i == 0) {
            for (const std::string& column : columns) {
                out += column + ",";
            }
            out += std::string(kIpConflictKey) + "," + std::string(kMacConflictKey) + "\n";
        }
        for (const std::string& column : columns) {
            const auto field = std::find_if(rows[i].begin(), rows[i].end(),
                                            [&](const ReportField& f) { return f.key == column; });
            if (field != rows[i].end()) {
                std::string cell = EscapeControls(ReportText(field->value));
                out += std::holds_alternative<std::string>(field->value)
                           ? CsvTextCell(std::move(cell))
                           : CsvCell(cell);
            }
            out += ",";
        }
        out += conflicts[i] ? "yes," : "no,";
        out += devices[i].macConflict ? "yes\n" : "no\n";
    }
    return out;
}

} // namespace nimbrax::report
