/*
 * Keeps what the exporter knows of each device from one find to the next and makes the snapshots
 * the endpoints read. Record merges a find into m_devices, where a silent device stays, marked
 * down, until its silence exceeds m_forgetAfter. Snapshot copies this state into a new object and,
 * with a plan, compares the plan with the devices that are up. Replies and labels are shared
 * through pointers to const, so an older snapshot keeps its view when Record replaces them.
 */
#include "exporter/site_state.h"

#include "exporter/metrics_text.h"
#include "protocol/display_format.h"
#include "report/address_clash.h"
#include "report/device_report.h"

#include <algorithm>

namespace nimbrax::exporter {
namespace {

report::ReportedDevice Reported(const fleet::FoundDevice& device) {
    return {device.adapter, device.family, device.record, device.conflict};
}

protocol::Ipv4Address DeviceIp(const fleet::FoundDevice& device) {
    return protocol::ParseIpv4(report::ReportedText(Reported(device), "ip"))
        .value_or(protocol::Ipv4Address{});
}

bool OutsideItsNetwork(const fleet::FoundDevice& device,
                       const std::vector<LocalNetwork>& networks) {
    const auto adapter = protocol::ParseIpv4(device.adapter);
    // The adapter is known by its IPv4 address. One that does not parse, or is not among the
    // networks, gives false: there is no network to compare with.
    const auto local = std::find_if(networks.begin(), networks.end(), [&](const LocalNetwork& n) {
        return adapter && n.address == *adapter;
    });
    return local != networks.end() &&
           report::IsOutsideNetwork(DeviceIp(device), local->address, local->netmask);
}

} // namespace

void SiteState::Record(FindOutcome find) {
    ++m_finds.finds;
    m_finds.lostReplies += find.lostReplies;
    m_finds.lastDurationSeconds = find.duration.count();
    if (find.errors.empty()) {
        m_finds.lastSuccess = find.finishedAt;
    } else {
        ++m_finds.errors;
    }
    m_localNetworks = find.localNetworks;
    std::vector<protocol::Ipv4Address> pcAddresses;
    for (const LocalNetwork& network : find.localNetworks) {
        pcAddresses.push_back(network.address);
    }
    // Every device starts as silent; the loop over the replies below then sets the marks of those
    // that answered.
    for (auto& [key, known] : m_devices) {
        known.up = false;
        known.addressClash = false;
        known.outsideNetwork = false;
    }
    std::vector<report::ReportedDevice> reported;
    for (const fleet::FoundDevice& device : find.devices) {
        reported.push_back(Reported(device));
    }
    // Takes all the replies at once; result i belongs to find.devices[i].
    const std::vector<bool> clashes = report::AddressConflicts(reported, pcAddresses);
    for (std::size_t i = 0; i < find.devices.size(); ++i) {
        const fleet::FoundDevice& device = find.devices[i];
        const auto [entry, fresh] = m_devices.try_emplace(
            Key{protocol::FamilyIndex(device.family), device.mac(), device.adapter},
            Known{nullptr, nullptr, find.finishedAt});
        // A fresh entry has no reply yet, so the test below must look at fresh before known.found.
        // Family, MAC and adapter are the key, so only a changed record can change the labels.
        Known& known = entry->second;
        // Most devices answer as they did: their labels stay as they were written.
        if (fresh || known.found->record != device.record) {
            known.labels = std::make_shared<const DeviceLabels>(LabelsOf(device));
        }
        known.found = std::make_shared<const fleet::FoundDevice>(device);
        known.lastSeen = find.finishedAt;
        known.up = true;
        known.addressClash = clashes[i];
        known.outsideNetwork = OutsideItsNetwork(device, find.localNetworks);
    }
    // Comes after the merge, so that a device back from a long silence is refreshed and not
    // dropped.
    std::erase_if(m_devices, [&](const auto& entry) {
        return find.finishedAt - entry.second.lastSeen > m_forgetAfter;
    });
}

void SiteState::RecordReload(bool succeeded) {
    m_lastReloadSucceeded = succeeded;
    if (!succeeded) {
        ++m_reloadFailures;
    }
}

std::shared_ptr<const SiteSnapshot> SiteState::Snapshot() const {
    auto snapshot = std::make_shared<SiteSnapshot>();
    snapshot->finds = m_finds;
    snapshot->reloadFailures = m_reloadFailures;
    snapshot->lastReloadSucceeded = m_lastReloadSucceeded;
    std::map<Key, std::size_t> index;
    for (const auto& [key, known] : m_devices) {
        index[key] = snapshot->devices.size();
        snapshot->devices.push_back({known.found,
                                     known.labels,
                                     known.lastSeen,
                                     known.up,
                                     known.addressClash,
                                     known.outsideNetwork,
                                     {}});
    }
    if (!m_plan) {
        return snapshot;
    }
    snapshot->plannedDevices = m_plan->devices.size();
    // The plan's rules see the devices as the last find heard them.
    std::vector<fleet::FoundDevice> answering;
    // The check gives its matches as indexes into this list, so the list must stay as it is until
    // they are used below.
    for (const auto& [key, known] : m_devices) {
        if (known.up) {
            answering.push_back(*known.found);
        }
    }
    const fleet::CheckedPlan checked =
        fleet::CheckPlan(m_plan->devices, answering, m_localNetworks);
    for (const fleet::DevicePlan& plan : checked.devices) {
        const std::size_t family = protocol::FamilyIndex(plan.planned.family);
        if (!plan.found) {
            ++snapshot->plannedMissing;
            // The match ignores the adapter, the key's third part. A device heard before already
            // has its own entry with up false; one that was forgotten counts as unseen again.
            const bool seenBefore =
                std::any_of(m_devices.begin(), m_devices.end(), [&](const auto& entry) {
                    return std::get<0>(entry.first) == family &&
                           std::get<1>(entry.first) == plan.planned.mac;
                });
            if (!seenBefore) {
                snapshot->unseenPlanned.push_back({plan.planned.family, plan.planned.mac});
            }
            continue;
        }
        const auto device = index.find({family, plan.planned.mac, answering[*plan.found].adapter});
        if (device == index.end()) {
            continue;
        }
        std::vector<FieldDrift>& drift = snapshot->devices[device->second].drift;
        // Each field the plan sets gets an entry, changed or not: with name and ip wanted and only
        // ip in changes, name gets false and ip true.
        for (const auto& [field, wanted] : plan.planned.wanted.items()) {
            drift.push_back({field, plan.changes.contains(field)});
        }
    }
    return snapshot;
}

} // namespace nimbrax::exporter
