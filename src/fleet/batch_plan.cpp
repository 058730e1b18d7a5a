#include "fleet/batch_plan.h"

#include "fleet/address_pool.h"
#include "protocol/display_format.h"

#include <algorithm>

namespace nimbrax::fleet {

using namespace protocol;

namespace {

constexpr std::string_view kCounter = "{n}";

PlanProblem BatchProblem(DeviceFamily family, std::string field, std::string why) {
    return {0,
            "",
            std::string(Traits(family).key),
            std::move(field),
            std::move(why),
            ProblemKind::BadPlan};
}

} // namespace

std::optional<std::string> NameFromPattern(const std::string& pattern, std::int64_t n) {
    if (pattern.find(kCounter) == std::string::npos) {
        return std::nullopt;
    }
    std::string name;
    for (std::size_t at = 0;;) {
        const std::size_t next = pattern.find(kCounter, at);
        name += pattern.substr(at, next - at);
        if (next == std::string::npos) {
            return name;
        }
        name += std::to_string(n);
        at = next + kCounter.size();
    }
}

std::variant<std::vector<PlannedDevice>, std::vector<PlanProblem>>
PlanBatch(const BatchSettings& batch, const std::vector<FoundDevice>& selected,
          const std::vector<FoundDevice>& found, const std::vector<LocalNetwork>& local) {
    std::vector<PlanProblem> problems;
    Settings common = Settings::object();
    for (const auto& [key, text] : batch.values) {
        if (RoleOf(batch.family, key) != KeyRole::Setting) {
            problems.push_back(BatchProblem(batch.family, key, "no setting of the family"));
            continue;
        }
        auto value = ReadSettingValue(batch.family, key, text, true);
        if (const auto* error = std::get_if<ValueError>(&value)) {
            problems.push_back(BatchProblem(batch.family, key, error->why));
        } else {
            common[key] = std::get<nlohmann::ordered_json>(value);
        }
    }
    for (const auto& [key, secret] : batch.secrets) {
        if (RoleOf(batch.family, key) != KeyRole::Secret) {
            problems.push_back(BatchProblem(batch.family, key, "no password field of the family"));
        }
    }
    if (batch.namePattern && !NameFromPattern(*batch.namePattern, 0)) {
        problems.push_back(
            BatchProblem(batch.family, "name", "the pattern needs {n} where the number goes"));
    }

    std::vector<std::size_t> chosen; // into `selected`
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (selected[i].family == batch.family) {
            chosen.push_back(i);
        }
    }
    std::vector<std::optional<Ipv4Address>> addresses(chosen.size());
    if (batch.addressRange) {
        const auto pool = ParseAddressPool(*batch.addressRange);
        if (const auto* error = std::get_if<std::string>(&pool)) {
            problems.push_back(BatchProblem(batch.family, "ip", *error));
        } else {
            // The selection first in `devices`, so each is assigned by its own index.
            std::vector<FoundDevice> devices;
            std::vector<std::size_t> order;
            for (std::size_t i : chosen) {
                order.push_back(devices.size());
                devices.push_back(selected[i]);
            }
            devices.insert(devices.end(), found.begin(), found.end());
            // The netmask and gateway the batch gives, else each device's own.
            PoolNetwork network;
            for (auto [key, given] :
                 {std::pair{"netmask", &network.netmask}, std::pair{"gateway", &network.gateway}}) {
                if (common.contains(key) && common[key].is_string()) {
                    *given = ParseIpv4(common[key].get<std::string>());
                }
            }
            const auto assigned =
                AssignToDevices(devices, order, std::get<AddressPool>(pool), local, network);
            if (const auto* small = std::get_if<PoolTooSmall>(&assigned)) {
                problems.push_back(BatchProblem(
                    batch.family, "ip",
                    "the range holds " + std::to_string(small->free) + " free addresses for " +
                        std::to_string(small->needed) + " devices" +
                        (small->passedOver.empty() ? "" : " (" + small->passedOver + ")")));
            } else if (const auto* crossing = std::get_if<PoolCrossesNetwork>(&assigned)) {
                problems.push_back(BatchProblem(batch.family, "ip",
                                                "the range " + *batch.addressRange +
                                                    " crosses the edge of the network " +
                                                    crossing->network));
            } else {
                for (const PooledAddress& address :
                     std::get<std::vector<PooledAddress>>(assigned)) {
                    addresses[address.device] = address.ip;
                }
            }
        }
    }
    if (!problems.empty()) {
        return problems;
    }

    std::vector<PlannedDevice> planned;
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        const FoundDevice& device = selected[chosen[n]];
        PlannedDevice entry;
        entry.entry = n + 1;
        entry.mac = device.mac();
        entry.family = device.family;
        entry.wanted = common;
        entry.secrets = batch.secrets;
        if (batch.namePattern) {
            entry.wanted["name"] =
                *NameFromPattern(*batch.namePattern, batch.nameStart + std::int64_t(n));
        }
        if (addresses[n]) {
            entry.wanted["ip"] = FormatIpv4(*addresses[n]);
        }
        planned.push_back(std::move(entry));
    }
    return planned;
}

} // namespace nimbrax::fleet
