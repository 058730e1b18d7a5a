#pragma once

#include "fleet/found_device.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the exporter knows of its site at one moment, as the endpoints show it. Built once per
// find (or reload) and never changed afterwards, so that scrapes read it without a lock.
namespace nimbrax::exporter {

using WallClock = std::chrono::system_clock;

// A field of the plan and whether the device's value differs from it.
struct FieldDrift {
    std::string field;
    bool drifts = false;
};

// A device's labels as the exposition formats write them, escaped once when its reply changes.
struct DeviceLabels {
    std::string identity; // family, mac, adapter: every per-device series carries them
    std::string info;     // identity, ip and name
};

struct SiteDevice {
    // Its last reply and where it answered, shared with the state and every snapshot.
    std::shared_ptr<const fleet::FoundDevice> reply;
    std::shared_ptr<const DeviceLabels> labels;
    WallClock::time_point lastSeen;
    bool up = false; // answered the last find
    // The report layer's marks, for a device that answered the last find; a device that did
    // not clashes with nothing any more.
    bool addressClash = false;
    bool outsideNetwork = false;
    std::vector<FieldDrift> drift; // a planned device that answered the last find

    const fleet::FoundDevice& found() const { return *reply; }
};

// A device the plan names that no find has heard yet.
struct UnseenPlanned {
    protocol::DeviceFamily family;
    protocol::MacAddress mac;
};

struct FindCounters {
    std::uint64_t finds = 0;
    std::uint64_t errors = 0; // finds that could not search every adapter
    std::uint64_t lostReplies = 0;
    double lastDurationSeconds = 0;
    std::optional<WallClock::time_point> lastSuccess;
};

struct SiteSnapshot {
    std::vector<SiteDevice> devices; // by family, MAC and adapter
    std::vector<UnseenPlanned> unseenPlanned;
    std::optional<std::size_t> plannedDevices; // with a plan
    std::size_t plannedMissing = 0;            // of those, did not answer the last find
    FindCounters finds;
    std::uint64_t reloadFailures = 0;
    bool lastReloadSucceeded = true;
};

} // namespace nimbrax::exporter
