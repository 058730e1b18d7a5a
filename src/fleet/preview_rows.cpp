/*
 * Turns a check's report into the rows a preview shows. GroupProblems first sorts the problems by
 * device and field; PreviewOf then takes each device's group, hands its problems to the changed
 * fields they name and gives the leftovers rows of their own. Whole-plan problems come first, then
 * the devices in the report's order, then the errors. The grouped whole-plan problems are pointers
 * into the caller's vector, so it must outlive the grouping.
 */
#include "fleet/preview_rows.h"

#include "protocol/display_format.h"

namespace nimbrax::fleet {

GroupedProblems GroupProblems(const std::vector<PlanProblem>& problems) {
    GroupedProblems grouped;
    for (const PlanProblem& problem : problems) {
        if (problem.mac.empty()) {
            grouped.wholePlan.push_back(&problem);
        } else {
            grouped.byDevice[{problem.mac, problem.family}][problem.field].push_back(
                ReasonOf(problem));
        }
    }
    return grouped;
}

Preview PreviewOf(const ApplyReport& check) {
    Preview preview;
    preview.devices = check.devices.size();
    GroupedProblems grouped = GroupProblems(check.problems);
    const auto add = [&](PreviewRow row) {
        // Counted before the move, since marked() reads the row's problems.
        preview.marked += row.marked() ? 1 : 0;
        preview.rows.push_back(std::move(row));
    };
    for (const PlanProblem* problem : grouped.wholePlan) {
        add({"", problem->family, problem->field, std::nullopt, {ReasonOf(*problem)}});
    }
    for (const DeviceOutcome& device : check.devices) {
        const std::string mac = protocol::FormatMacUpper(device.mac);
        const std::string family(protocol::Traits(device.family).key);
        // The key must match the problem's spelling exactly: upper-case MAC and family key. A
        // device without problems gets an empty map here.
        std::map<std::string, std::vector<Reason>> left =
            std::move(grouped.byDevice[{mac, family}]);
        for (const FieldChange& change : device.changes) {
            std::vector<Reason> problems;
            if (const auto found = left.find(change.field); found != left.end()) {
                problems = std::move(found->second);
                // Erased once shown, so what stays in `left` is just the problems that no change
                // carries.
                left.erase(found);
            }
            add({mac, family, change.field, ShownChangeOf(device.family, change),
                 std::move(problems)});
        }
        preview.changing += device.changes.empty() ? 0 : 1;
        const bool unchanged = device.changes.empty() && left.empty();
        for (auto& [field, problems] : left) {
            add({mac, family, field, std::nullopt, std::move(problems)});
        }
        if (unchanged) {
            add({mac, family, "", std::nullopt, {}, true});
        }
    }
    for (const std::string& error : check.errors) {
        add({"", "", "", std::nullopt, {TextReason(error)}});
    }
    return preview;
}

} // namespace nimbrax::fleet
