#pragma once

#include "exporter/site_plan.h"
#include "exporter/site_snapshot.h"
#include "fleet/found_device.h"
#include "protocol/address_rules.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace nimbrax::exporter {

// The PC's adapter a device may answer on, with its network.
using protocol::LocalNetwork;

// One find as the loop saw it.
struct FindOutcome {
    std::vector<fleet::FoundDevice> devices;
    std::vector<std::string> errors; // adapters that could not be searched, and why
    std::uint64_t lostReplies = 0;
    std::chrono::duration<double> duration{};
    WallClock::time_point finishedAt;
    std::vector<LocalNetwork> localNetworks; // the PC's addresses when it ran
};

// Every device seen on the site, until it has not been seen for `forgetAfter`: the devices the
// last find heard, those heard before, and the plan's.
class SiteState {
public:
    explicit SiteState(std::chrono::milliseconds forgetAfter)
        : m_forgetAfter(forgetAfter) {}

    void Record(FindOutcome find);
    void SetPlan(std::optional<SitePlan> plan) { m_plan = std::move(plan); }
    void RecordReload(bool succeeded);

    std::shared_ptr<const SiteSnapshot> Snapshot() const;

private:
    // family, MAC, adapter: a device heard on two adapters is listed for each, as find lists it.
    using Key = std::tuple<std::size_t, protocol::MacAddress, std::string>;
    struct Known {
        std::shared_ptr<const fleet::FoundDevice> found;
        std::shared_ptr<const DeviceLabels> labels;
        WallClock::time_point lastSeen;
        bool up = false;
        bool addressClash = false;
        bool outsideNetwork = false;
    };

    std::chrono::milliseconds m_forgetAfter;
    std::map<Key, Known> m_devices;
    std::vector<LocalNetwork> m_localNetworks;
    std::optional<SitePlan> m_plan;
    FindCounters m_finds;
    std::uint64_t m_reloadFailures = 0;
    bool m_lastReloadSucceeded = true;
};

} // namespace nimbrax::exporter
