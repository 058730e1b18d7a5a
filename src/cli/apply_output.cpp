/*
 * Turns an ApplyReport into what the user sees, either one JSON object or lines for people.
 * ApplyJson builds the object and passes it through Dump, which makes it printable; PrintApplyText
 * splits the same report between out and err and takes the lines for the changes from DiffLines. A
 * plan refused before a run goes through PrintProblems, which wraps its problems in an otherwise
 * default report, so that scripts get the same shape as from a run. Nothing here keeps state or
 * alters the report it is given.
 */
#include "cli/apply_output.h"

#include "fleet/plan_values.h"
#include "protocol/display_format.h"
#include "report/terminal_text.h"

#include <map>
#include <nlohmann/json.hpp>

namespace nimbrax::cli {

using fleet::ApplyReport;
using fleet::DeviceOutcome;
using fleet::DeviceResult;
using Json = nlohmann::ordered_json;
using report::EscapeControls;

namespace {

std::string Key(protocol::DeviceFamily family) {
    return std::string(protocol::Traits(family).key);
}

Json ProblemJson(const fleet::PlanProblem& problem) {
    Json object;
    object["entry"] = problem.entry;
    object["mac"] = problem.mac;
    object["family"] = problem.family;
    object["field"] = problem.field;
    object["why"] = problem.why;
    return object;
}

// The false keeps non-ASCII text as UTF-8 instead of turning it into escapes. Control characters
// are dealt with after the dump, on the finished text.
std::string Dump(const Json& json) {
    // Texts from devices may hold bytes that are not UTF-8; replace rather than throw.
    return report::EscapeJsonControls(
               json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)) +
           "\n";
}

// Numbers, null and other values that are not strings show as JSON writes them. Strings are
// escaped, and text settings other than secrets get quotes, so that an empty text shows as '' and
// spaces at its ends can be seen.
std::string ShownValue(protocol::DeviceFamily family, const std::string& field, const Json& value) {
    if (!value.is_string()) {
        return value.dump();
    }
    const std::string text = EscapeControls(value.get<std::string>());
    const bool quoted = fleet::IsTextSetting(family, field) &&
                        fleet::RoleOf(family, field) != fleet::KeyRole::Secret;
    return quoted ? "'" + text + "'" : text;
}

std::string DeviceName(const DeviceOutcome& device) {
    return protocol::FormatMacUpper(device.mac) + " " + Key(device.family);
}

// NotSent leaves the switch and is worded at the end, where the reason is added only if there is
// one.
std::string ResultText(const DeviceOutcome& device) {
    switch (device.result) {
    case DeviceResult::Unchanged:
        return "unchanged";
    case DeviceResult::Verified:
        return "applied and verified";
    case DeviceResult::NotAsAsked:
        return "not as asked: " + EscapeControls(device.message);
    case DeviceResult::NoAnswer:
        return "no answer: " + device.message;
    case DeviceResult::WouldChange:
        return "would change";
    case DeviceResult::NotSent:
        break;
    }
    return "not sent" + (device.message.empty() ? "" : ": " + device.message);
}

} // namespace

std::string ApplyJson(const ApplyReport& report) {
    Json json;
    // The run key is written even without a run id, as null, so a script can read it without
    // testing whether it is there.
    json["run"] = report.run ? Json(*report.run) : Json(nullptr);
    json["check"] = report.check;
    json["changed"] = report.changed;
    json["devices"] = Json::array();
    for (const DeviceOutcome& device : report.devices) {
        Json object;
        object["mac"] = protocol::FormatMacUpper(device.mac);
        object["family"] = Key(device.family);
        object["adapter"] = device.adapter;
        object["result"] = fleet::ResultKey(device.result);
        object["changed"] = device.changed;
        object["changes"] = Json::array();
        for (const fleet::FieldChange& change : device.changes) {
            object["changes"].push_back(
                {{"field", change.field}, {"before", change.before}, {"after", change.after}});
        }
        // notes and message, like errors further down, appear only when they hold something;
        // devices, changes and problems are written even as empty arrays.
        if (!device.notes.empty()) {
            object["notes"] = device.notes;
        }
        if (!device.message.empty()) {
            object["message"] = device.message;
        }
        json["devices"].push_back(std::move(object));
    }
    json["problems"] = Json::array();
    for (const fleet::PlanProblem& problem : report.problems) {
        json["problems"].push_back(ProblemJson(problem));
    }
    if (!report.errors.empty()) {
        json["errors"] = report.errors;
    }
    return Dump(json);
}

// Follows the report's order, device by device and then change by change; a device without changes
// adds no line.
std::vector<std::string> DiffLines(const ApplyReport& report) {
    std::vector<std::string> lines;
    for (const DeviceOutcome& device : report.devices) {
        for (const fleet::FieldChange& change : device.changes) {
            lines.push_back(DeviceName(device) + " " + change.field + ": " +
                            ShownValue(device.family, change.field, change.before) + " → " +
                            ShownValue(device.family, change.field, change.after));
        }
    }
    return lines;
}

void PrintApplyText(const ApplyReport& report, bool diff, std::ostream& out, std::ostream& err) {
    for (const fleet::PlanProblem& problem : report.problems) {
        err << "error: " << EscapeControls(fleet::DescribeProblem(problem)) << "\n";
    }
    for (const std::string& error : report.errors) {
        err << "error: " << EscapeControls(error) << "\n";
    }
    for (const DeviceOutcome& device : report.devices) {
        for (const std::string& note : device.notes) {
            err << "note: " << DeviceName(device) << ": " << EscapeControls(note) << "\n";
        }
    }
    if (diff) {
        for (const std::string& line : DiffLines(report)) {
            out << line << "\n";
        }
    }
    std::map<DeviceResult, std::size_t> counts;
    for (const DeviceOutcome& device : report.devices) {
        ++counts[device.result];
        // Every device is counted, but not every one gets a line: unchanged ones are left to the
        // summary, unsent ones are explained by the problems when there are any, and with the diff
        // a device that would change has already been shown by its changes.
        const bool listed = device.result != DeviceResult::Unchanged &&
                            !(device.result == DeviceResult::NotSent && !report.problems.empty()) &&
                            !(diff && device.result == DeviceResult::WouldChange);
        if (listed) {
            out << DeviceName(device) << ": " << ResultText(device) << "\n";
        }
    }
    // With problems the output ends here, without a summary or a run line.
    if (!report.problems.empty()) {
        err << "nothing was sent\n";
        return;
    }
    std::string summary;
    // Results with a count of zero are left out, and the comma goes before each part but the
    // first. Three verified devices and one silent one give "4 devices: 3 applied and verified, 1
    // without an answer".
    const auto add = [&](DeviceResult result, const char* text) {
        if (counts[result] > 0) {
            summary += (summary.empty() ? "" : ", ") + std::to_string(counts[result]) + " " + text;
        }
    };
    add(DeviceResult::Verified, "applied and verified");
    add(DeviceResult::WouldChange, "would change");
    add(DeviceResult::Unchanged, "unchanged");
    add(DeviceResult::NotAsAsked, "not as asked");
    add(DeviceResult::NoAnswer, "without an answer");
    add(DeviceResult::NotSent, "not sent");
    out << report.devices.size() << (report.devices.size() == 1 ? " device: " : " devices: ")
        << summary << (report.check ? "; nothing was sent (--check)" : "") << "\n";
    if (report.run) {
        out << "run " << *report.run << " is in the journal\n";
    }
}

void PrintProblems(const std::vector<fleet::PlanProblem>& problems, bool json, std::ostream& out,
                   std::ostream& err) {
    // The JSON goes to out and the problems still go to err below, so the refusal is told in words
    // in both modes.
    if (json) {
        ApplyReport report;
        report.problems = problems;
        out << ApplyJson(report);
    }
    for (const fleet::PlanProblem& problem : problems) {
        err << "error: " << EscapeControls(fleet::DescribeProblem(problem)) << "\n";
    }
    err << "nothing was sent\n";
}

} // namespace nimbrax::cli
