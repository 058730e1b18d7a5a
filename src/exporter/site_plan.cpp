/*
 * Loads a plan file in two steps, first its entries and then the devices they describe; the second
 * runs only when the first reported no problems, and the problems of either come back as text.
 */
#include "exporter/site_plan.h"

#include "fleet/plan_file.h"
#include "report/terminal_text.h"

namespace nimbrax::exporter {
namespace {

std::string Lines(const std::vector<fleet::PlanProblem>& problems) {
    std::string text;
    for (const fleet::PlanProblem& problem : problems) {
        // A newline goes between problems, with none after the last.
        text +=
            (text.empty() ? "" : "\n") + report::EscapeControls(fleet::DescribeProblem(problem));
    }
    return text;
}

} // namespace

std::variant<SitePlan, std::string> ReadSitePlan(const std::string& path) {
    auto read = fleet::ReadPlanFile(path);
    if (const auto* problems = std::get_if<std::vector<fleet::PlanProblem>>(&read)) {
        return Lines(*problems);
    }
    auto planned = fleet::ReadPlannedDevices(std::get<std::vector<fleet::PlanEntry>>(read));
    if (const auto* problems = std::get_if<std::vector<fleet::PlanProblem>>(&planned)) {
        return Lines(*problems);
    }
    return SitePlan{std::get<std::vector<fleet::PlannedDevice>>(std::move(planned))};
}

} // namespace nimbrax::exporter
