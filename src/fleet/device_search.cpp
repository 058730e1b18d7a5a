/*
 * Runs device finds over several adapters and families at once and merges the replies into one
 * list. Each adapter has its own discovery engine, whose tables fill while Find looks at them
 * every few milliseconds, copies the new records and then marks the devices that more than one
 * host answered for. Adapters have to be added before a find, and a device's position in the list
 * stays fixed during it, because the map of known devices holds indexes into that list. Commands
 * go out through the engine of the adapter the device was heard on, and acknowledgements come back
 * through a shared atomic counter.
 */
#include "fleet/device_search.h"

#include "discovery/notification.h"
#include "protocol/display_format.h"

#include <algorithm>
#include <map>
#include <thread>

namespace nimbrax::fleet {

using namespace protocol;

namespace {

// Short enough to add nothing a person or a script would notice to a find.
constexpr std::chrono::milliseconds kLookInterval{5};

} // namespace

std::string DeviceSearch::FamiliesText() const {
    if (m_families.size() == kFamilyOrder.size()) {
        return "every family's";
    }
    std::string text;
    for (std::size_t i = 0; i < m_families.size(); ++i) {
        // The separator goes in front of each key: three families read "a, b and c".
        text += (i == 0                       ? ""
                 : i + 1 == m_families.size() ? " and "
                                              : ", ") +
                std::string(Traits(m_families[i]).key);
    }
    return text;
}

DeviceSearch::DeviceSearch(DeviceFamily family, Progress progress)
    : DeviceSearch(std::vector{family}, std::move(progress)) {}

DeviceSearch::DeviceSearch(std::vector<DeviceFamily> families, Progress progress)
    : m_families(std::move(families))
    , m_progress(std::move(progress)) {}

// The adapter joins the list only once every family of this search is bound; on an error its
// engine is dropped and the search stays as it was. The callback holds its own reference to the
// counter, not to this object, so it does not depend on where the object lives.
std::optional<std::string> DeviceSearch::AddAdapter(const AdapterPick& adapter) {
    // Only counted here: the receiver thread must never wait for us.
    auto acknowledgements = m_acknowledgements;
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
    for (DeviceFamily family : m_families) {
        if (!engine->IsBound(family)) {
            return "cannot bind port " + std::to_string(Traits(family).port) + " on adapter " +
                   adapter.address +
                   " (is another copy of the tool running, or is the address not local?)";
        }
    }
    m_adapters.push_back({adapter, std::move(engine), {}});
    return std::nullopt;
}

// Packs adapter, family and MAC into one number: the low 48 bits are the six MAC bytes, the bits
// above them the adapter and family. If there were four families, adapter 1 with family index 2
// would give 1 * 4 + 2 = 6 above the MAC. The adapter is its position in m_adapters, so that order
// must not change during a find.
std::uint64_t DeviceSearch::KeyOf(std::size_t adapter, DeviceFamily family, ByteView record) {
    // The same device heard on two adapters is listed for each.
    std::uint64_t key = adapter * kFamilyOrder.size() + FamilyIndex(family);
    for (Byte b : record.subspan(Traits(family).keyOffset, 6)) {
        key = key << 8 | b;
    }
    return key;
}

// The count is read once per table and look; a reply stored after that is picked up by the next
// look.
void DeviceSearch::MergeNew(std::vector<FoundDevice>& devices, Known& known) {
    for (std::size_t a = 0; a < m_adapters.size(); ++a) {
        Adapter& adapter = m_adapters[a];
        for (std::size_t f = 0; f < m_families.size(); ++f) {
            const DeviceFamily family = m_families[f];
            const discovery::DeviceTable& table = adapter.engine->Table(family);
            const std::size_t count = table.count();
            // `merged` is a reference into the adapter, so the next look resumes at the first
            // record not yet seen. try_emplace keeps an existing entry, which is why the first
            // reply for a key stays listed and later ones are passed over.
            for (std::size_t& merged = adapter.merged[f]; merged < count; ++merged) {
                const ByteView record = table.record(merged);
                if (known.try_emplace(KeyOf(a, family, record), devices.size()).second) {
                    devices.push_back({adapter.pick.address,
                                       family,
                                       {record.begin(), record.end()},
                                       table.origin(merged).value_or(discovery::ReplyOrigin{})});
                }
            }
        }
    }
}

void DeviceSearch::MarkConflicts(std::vector<FoundDevice>& devices, const Known& known) const {
    for (std::size_t a = 0; a < m_adapters.size(); ++a) {
        for (std::size_t f = 0; f < m_families.size(); ++f) {
            const discovery::DeviceTable& table = m_adapters[a].engine->Table(m_families[f]);
            // Only merged slots: a reply stored after the last look is not listed yet.
            for (std::size_t i = 0; i < m_adapters[a].merged[f]; ++i) {
                // The lookup with at() finds its key because MergeNew entered one for each slot
                // below `merged`.
                if (table.conflicted(i)) {
                    devices[known.at(KeyOf(a, m_families[f], table.record(i)))].conflict = true;
                }
            }
        }
    }
    // One MAC heard on two adapters: two hosts, unless one host's answer reached both.
    std::map<std::pair<DeviceFamily, MacAddress>, std::size_t> firstOf;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto [first, added] = firstOf.try_emplace({devices[i].family, devices[i].mac()}, i);
        // Later entries are compared with the first one of their family and MAC. AnswersClash is
        // also true when either is already marked, so a conflict seen on one adapter spreads to
        // the same MAC on the other.
        if (!added && AnswersClash(devices[first->second], devices[i])) {
            devices[first->second].conflict = true;
            devices[i].conflict = true;
        }
    }
}

std::vector<FoundDevice> DeviceSearch::Find(std::chrono::milliseconds wait, int rounds,
                                            std::optional<std::size_t> expect,
                                            std::stop_token stop) {
    using Clock = std::chrono::steady_clock;
    std::vector<FoundDevice> devices;
    Known known;
    m_lostReplies = 0;
    m_tableOverflowed = false;
    m_sendFailures.clear();
    // Also tested before the first round: with `expect` 0 or a stop already requested, nothing is
    // sent and the list comes back empty.
    const auto enough = [&] {
        return (expect && devices.size() >= *expect) || stop.stop_requested();
    };
    for (int round = 0; round < rounds && !enough(); ++round) {
        // The receivers of the last find end together, and one settling serves every family
        // and adapter: the finds then leave at once and are heard in one listen.
        bool stopped = false;
        for (Adapter& adapter : m_adapters) {
            for (DeviceFamily family : m_families) {
                // The state has to be read before StopReceiver is called; the wait below is needed
                // only if some receiver was still running.
                stopped = stopped || adapter.engine->IsReceiverRunning(family);
                adapter.engine->StopReceiver(family, std::chrono::milliseconds(0));
            }
        }
        if (stopped) {
            std::this_thread::sleep_for(discovery::DiscoveryEngine::kFindStopWait);
        }
        std::this_thread::sleep_for(discovery::DiscoveryEngine::kFindSettle);
        for (Adapter& adapter : m_adapters) {
            m_progress("searching " + FamiliesText() + " devices from " + adapter.pick.address);
            for (DeviceFamily family : m_families) {
                const discovery::SendResult sent = adapter.engine->StartFind(family);
                // One entry per adapter address is enough for the whole find: three families
                // failing on one adapter in two rounds are noted once, with the first failure.
                const bool noted = std::any_of(m_sendFailures.begin(), m_sendFailures.end(),
                                               [&](const FindSendFailure& f) {
                                                   return f.adapter.address == adapter.pick.address;
                                               });
                if (!sent && !noted) {
                    m_sendFailures.push_back({adapter.pick, sent});
                }
            }
            // Each round looks at the tables from slot 0 again, while `known` lasts over all
            // rounds and keeps a device that answers twice from being listed twice. This also
            // gives `merged` its size, which MergeNew needs.
            adapter.merged.assign(m_families.size(), 0);
        }
        // Collected while they arrive, so that a find can end as soon as enough answered.
        const auto end = Clock::now() + wait;
        for (;;) {
            // Merging comes before the clock is read, so the last look takes place after the final
            // sleep and still catches what arrived during it. With a wait of zero there is one
            // look.
            MergeNew(devices, known);
            const auto now = Clock::now();
            if (enough() || now >= end) {
                break;
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(kLookInterval, end - now));
        }
        MarkConflicts(devices, known);
        for (Adapter& adapter : m_adapters) {
            for (DeviceFamily family : m_families) {
                m_lostReplies += adapter.engine->LostReplies(family);
                m_tableOverflowed = m_tableOverflowed || adapter.engine->Table(family).overflowed();
            }
        }
    }
    return devices;
}

// Gives no `expect`, so the find listens for the whole wait and a second adapter's answer can
// still show a conflict. The device returned is the first match in list order.
std::optional<FoundDevice> DeviceSearch::FindOne(const MacAddress& mac,
                                                 std::chrono::milliseconds wait) {
    const std::size_t keyOffset = Traits(m_families.front()).keyOffset;
    std::optional<FoundDevice> found;
    for (FoundDevice& device : Find(wait, 1)) {
        if (device.family != m_families.front() ||
            !std::equal(mac.begin(), mac.end(),
                        device.record.begin() + static_cast<long>(keyOffset))) {
            continue;
        }
        if (!found) {
            found = std::move(device);
        } else if (AnswersClash(*found, device)) {
            found->conflict = true;
        }
    }
    return found;
}

// The counter is cleared before the command leaves, so that an acknowledgement counted for an
// earlier command does not pass for this one's. A device whose adapter is not part of this search
// gives NotBound.
discovery::SendResult DeviceSearch::Send(const FoundDevice& device, ByteView datagram) {
    m_acknowledgements->store(0);
    for (Adapter& adapter : m_adapters) {
        if (adapter.pick.address == device.adapter) {
            return adapter.engine->SendToDevice(device.family, device.origin, datagram);
        }
    }
    return {discovery::SendResult::Outcome::NotBound};
}

// Looks at the counter before the deadline, so a limit of zero still reports an acknowledgement
// that is already there. The count is only read, not taken: a TakeAcknowledgements afterwards
// still returns it.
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

} // namespace nimbrax::fleet
