#pragma once

#include "fleet/plan_check.h"

#include <string>
#include <variant>
#include <vector>

// The plan a site was configured from (what `apply` reads), to compare the devices with.
namespace nimbrax::exporter {

struct SitePlan {
    std::vector<fleet::PlannedDevice> devices;
};

// The plan in the file, or why it is none: every problem, one a line.
std::variant<SitePlan, std::string> ReadSitePlan(const std::string& path);

} // namespace nimbrax::exporter
