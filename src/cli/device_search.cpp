/*
 * Finds devices of one family through one discovery engine per adapter and sends commands back the
 * way a reply came. Adapters are added before Find, which asks on all of them, waits and merges
 * the replies. Send takes a device that Find or FindOne returned, as it names the adapter and the
 * origin of the reply. The engines' callbacks count acknowledgements in one shared counter, which
 * Send clears and WaitForServerAcknowledgement polls, so the wait belongs right after a Send.
 */
#include "cli/device_search.h"

#include "discovery/notification.h"
#include "protocol/display_format.h"

#include <algorithm>
#include <thread>

namespace nimbrax::cli {

using namespace protocol;

DeviceSearch::DeviceSearch(DeviceFamily family, Progress progress)
    : m_family(family)
    , m_progress(std::move(progress)) {}

std::optional<std::string> DeviceSearch::AddAdapter(const AdapterPick& adapter) {
    // Only counted here: the receiver thread must never wait for us.
    auto acknowledgements = m_acknowledgements;
    // The callback holds its own share of the counter and not this, so the counter stays valid
    // even if the search is moved or goes first.
    auto engine =
        std::make_unique<discovery::DiscoveryEngine>([acknowledgements](DeviceFamily, int lParam) {
            if (lParam == discovery::kServerAcknowledged) {
                ++*acknowledgements;
            }
        });
    if (const auto failure = engine->Startup()) {
        return "cannot create the " + std::string(Traits(failure->family).key) + " socket (errno " +
               std::to_string(failure->errorCode) + ")";
    }
    engine->BindFamilySockets(adapter.address, adapter.interfaceName);
    // Only the family searched for has to be bound. On failure the engine is dropped here and does
    // not join m_adapters.
    if (!engine->IsBound(m_family)) {
        return "cannot bind port " + std::to_string(Traits(m_family).port) + " on adapter " +
               adapter.address + " (is another copy of the tool running, or is the address not " +
               "local?)";
    }
    m_adapters.push_back({adapter, std::move(engine)});
    return std::nullopt;
}

// All adapters send before the one sleep of a round, so the time does not grow with their number:
// 3 adapters, 2 rounds and a wait of 2000 ms take about 4 seconds. With 0 rounds nothing is sent
// and the list is empty.
std::vector<FoundDevice> DeviceSearch::Find(std::chrono::milliseconds wait, int rounds) {
    std::vector<FoundDevice> devices;
    m_lostReplies = 0;
    m_sendFailures.clear();
    const std::size_t keyOffset = Traits(m_family).keyOffset;
    // Compares the 6 MAC bytes at the family's key offset and the adapter too, so a device heard
    // on two adapters is listed twice.
    auto known = [&](const std::string& adapter, ByteView record) {
        return std::find_if(devices.begin(), devices.end(), [&](const FoundDevice& d) {
            return d.adapter == adapter &&
                   std::equal(d.record.begin() + static_cast<long>(keyOffset),
                              d.record.begin() + static_cast<long>(keyOffset + 6),
                              record.begin() + static_cast<long>(keyOffset));
        });
    };
    for (int round = 0; round < rounds; ++round) {
        for (Adapter& adapter : m_adapters) {
            m_progress("searching " + std::string(Traits(m_family).key) + " devices from " +
                       adapter.pick.address);
            const discovery::SendResult sent = adapter.engine->FindDevices(m_family);
            // Only the first failure of an adapter is kept, even when several rounds fail.
            const bool noted = std::any_of(m_sendFailures.begin(), m_sendFailures.end(),
                                           [&](const FindSendFailure& f) {
                                               return f.adapter.address == adapter.pick.address;
                                           });
            if (!sent && !noted) {
                m_sendFailures.push_back({adapter.pick, sent});
            }
        }
        std::this_thread::sleep_for(wait);
        for (Adapter& adapter : m_adapters) {
            m_lostReplies += adapter.engine->LostReplies(m_family);
            const discovery::DeviceTable& table = adapter.engine->Table(m_family);
            const std::size_t count = table.count();
            for (std::size_t i = 0; i < count; ++i) {
                const ByteView record = table.record(i);
                const auto same = known(adapter.pick.address, record);
                if (same == devices.end()) {
                    devices.push_back({adapter.pick.address, m_family,
                                       std::vector<Byte>(record.begin(), record.end()),
                                       table.origin(i).value_or(discovery::ReplyOrigin{}),
                                       table.conflicted(i)});
                } else if (table.conflicted(i)) {
                    // The first reply is kept, but a conflict the table shows in a later round
                    // still marks it.
                    same->conflict = true;
                }
            }
        }
    }
    return devices;
}

std::optional<FoundDevice> DeviceSearch::FindOne(const MacAddress& mac,
                                                 std::chrono::milliseconds wait) {
    const std::size_t keyOffset = Traits(m_family).keyOffset;
    std::optional<FoundDevice> found;
    for (FoundDevice& device : Find(wait, 1)) {
        if (!std::equal(mac.begin(), mac.end(),
                        device.record.begin() + static_cast<long>(keyOffset))) {
            continue;
        }
        // The first match is returned; a later one, heard on another adapter, marks it as a
        // conflict if its bytes differ or it was itself in conflict.
        if (!found) {
            found = std::move(device);
        } else if (device.conflict || device.record != found->record) {
            found->conflict = true;
        }
    }
    return found;
}

discovery::SendResult DeviceSearch::Send(const FoundDevice& device, ByteView datagram) {
    // Cleared before sending: clearing afterwards could wipe out an acknowledgement that came at
    // once.
    m_acknowledgements->store(0);
    for (Adapter& adapter : m_adapters) {
        if (adapter.pick.address == device.adapter) {
            return adapter.engine->SendToDevice(m_family, device.origin, datagram);
        }
    }
    return {discovery::SendResult::Outcome::NotBound};
}

// Looks about every 10 ms and accepts an acknowledgement from any adapter, without telling which
// device sent it. With a limit of 0 it does not sleep and returns false unless one has already
// come.
bool DeviceSearch::WaitForServerAcknowledgement(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (m_acknowledgements->load() == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace nimbrax::cli
