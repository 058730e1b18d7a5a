/*
 * Searches for devices round after round and keeps a ready view of the site for whoever serves it.
 * RunFinds calls FindOnce with m_mutex free, then records the outcome in m_state and replaces
 * m_current under that mutex. SetPlan and RecordReload change the state under the same mutex and
 * publish at once, so a new plan shows before the next find ends. m_lastErrors is used by RunFinds
 * without a lock, so one thread at a time may run the loop.
 */
#include "exporter/site_watch.h"

#include "adapters/adapter_query.h"
#include "fleet/adapter_choice.h"
#include "fleet/device_search.h"
#include "fleet/send_failure.h"
#include "protocol/display_format.h"
#include "report/terminal_text.h"
#include "resources/project_info.h"

#include <condition_variable>
#include <malloc.h>

namespace nimbrax::exporter {
namespace {

std::string Where(const fleet::AdapterPick& pick) {
    return pick.address + (pick.interfaceName.empty()
                               ? ""
                               : " (" + report::EscapeControls(pick.interfaceName) + ")");
}

// The adapters the options name, or every adapter with an IPv4 address; the errors of those
// that cannot be had.
std::vector<fleet::AdapterPick> Picks(const std::vector<std::string>& named,
                                      const std::vector<adapters::AdapterEntry>& adapters,
                                      std::vector<std::string>& errors) {
    std::vector<fleet::AdapterPick> picks;
    const auto choose = [&](std::optional<std::string> name) {
        // ChooseAdapters refuses a name together with the all-adapters flag; passing !name sets
        // exactly one of the two.
        auto chosen = fleet::ChooseAdapters(name, !name, adapters);
        if (auto* error = std::get_if<fleet::AdapterError>(&chosen)) {
            // A name that cannot be had adds its error, and the other names still yield their
            // picks.
            errors.push_back(error->message);
            return;
        }
        for (fleet::AdapterPick& pick : std::get<std::vector<fleet::AdapterPick>>(chosen)) {
            picks.push_back(std::move(pick));
        }
    };
    if (named.empty()) {
        choose(std::nullopt);
    }
    for (const std::string& name : named) {
        choose(name);
    }
    return picks;
}

} // namespace

SiteWatch::SiteWatch(ExporterOptions options, std::optional<SitePlan> plan, std::ostream& log)
    : m_options(std::move(options))
    , m_log(log)
    , m_state(m_options.forgetAfter) {
    // No lock is needed while no other thread can reach the object. Publishing here gives Current
    // a site to return before the first find ends.
    m_state.SetPlan(std::move(plan));
    PublishLocked();
}

std::shared_ptr<PublishedSite> SiteWatch::Current() const {
    std::lock_guard lock(m_mutex);
    return m_current;
}

// Callers hold m_mutex, apart from the constructor. The old site is replaced, not changed, so a
// reader that took its pointer can go on using it.
void SiteWatch::PublishLocked() {
    m_current = std::make_shared<PublishedSite>(m_state.Snapshot(), resources::kProjectVersion);
}

void SiteWatch::SetPlan(std::optional<SitePlan> plan) {
    std::lock_guard lock(m_mutex);
    m_state.SetPlan(std::move(plan));
    PublishLocked();
}

void SiteWatch::RecordReload(bool succeeded) {
    std::lock_guard lock(m_mutex);
    m_state.RecordReload(succeeded);
    PublishLocked();
}

FindOutcome SiteWatch::FindOnce(std::stop_token stop) {
    const auto started = std::chrono::steady_clock::now();
    FindOutcome find;
    const auto listed = adapters::SystemAdapterQuery().ListAdapters();
    if (!listed) {
        find.errors.push_back("the network adapters cannot be listed");
    }
    const std::vector<adapters::AdapterEntry> entries =
        listed.value_or(std::vector<adapters::AdapterEntry>{});
    for (const adapters::AdapterEntry& entry : entries) {
        const auto address = protocol::ParseIpv4(entry.address);
        if (address && *address != protocol::Ipv4Address{}) {
            find.localNetworks.push_back(
                {*address, protocol::ParseIpv4(entry.netmask).value_or(protocol::Ipv4Address{})});
        }
    }
    fleet::DeviceSearch search(m_options.families, [](const std::string&) {});
    bool searching = false;
    for (const fleet::AdapterPick& pick : Picks(m_options.adapters, entries, find.errors)) {
        if (const auto error = search.AddAdapter(pick)) {
            find.errors.push_back(Where(pick) + ": " + *error);
        } else {
            // One adapter that could be added is enough to search; with none, the outcome carries
            // only errors and the PC's networks.
            searching = true;
        }
    }
    if (searching) {
        find.devices = search.Find(kListen, 1, std::nullopt, stop);
        for (const fleet::FindSendFailure& failure : search.sendFailures()) {
            find.errors.push_back(Where(failure.adapter) + ": " +
                                  fleet::SendFailureText(failure.result));
        }
        find.lostReplies = search.lostReplies();
    }
    // Counted from before the adapters were listed, so it covers the set-up as well as the
    // listening. The steady clock keeps it right when the wall clock is set.
    find.duration = std::chrono::steady_clock::now() - started;
    find.finishedAt = WallClock::now();
    return find;
}

void SiteWatch::RunFinds(std::stop_token stop) {
    std::mutex waitMutex;
    std::condition_variable_any wake;
    // The planned start of the next find. With an interval of 15 s, a find of 3 s leaves a wait of
    // 12 s; one of 20 s is 5 s late, so the next starts now and the plan counts on from there.
    auto next = std::chrono::steady_clock::now();
    while (!stop.stop_requested()) {
        FindOutcome find = FindOnce(stop);
        // A find cut short by the stop may have missed devices, so it is dropped before it reaches
        // the state.
        if (stop.stop_requested()) {
            break;
        }
        // Whole lists are compared, so a lasting failure is logged once, and any change logs the
        // full new list. This has to come before Record, which is given `find` by move.
        if (find.errors != m_lastErrors) {
            for (const std::string& error : find.errors) {
                m_log << "nimbrax-exporter: find failed: " << error << std::endl;
            }
            if (find.errors.empty()) {
                m_log << "nimbrax-exporter: finds work again" << std::endl;
            }
            m_lastErrors = find.errors;
        }
        std::shared_ptr<PublishedSite> published;
        {
            std::lock_guard lock(m_mutex);
            m_state.Record(std::move(find));
            PublishLocked();
            published = m_current;
        }
        // Written here, off the lock, so that Prometheus's scrapes never wait for it.
        published->Metrics(ExpositionFormat::OpenMetrics, true);
        // Left alone, this reference would last through the wait and keep the site in memory even
        // after a new plan had replaced it.
        published.reset();
        // A find's tables and replies were allocated by its receiver threads, whose heaps glibc
        // keeps once freed: give them back, or each find leaves the daemon larger.
        malloc_trim(0);
        // Finds start an interval apart; one that overran starts the next at once.
        next = std::max(next + m_options.interval, std::chrono::steady_clock::now());
        std::unique_lock lock(waitMutex);
        // The predicate stays false, so only a stop request or reaching `next` ends the wait.
        // waitMutex guards no data; the wait just needs a lock to hold.
        wake.wait_until(lock, stop, next, [] { return false; });
    }
}

} // namespace nimbrax::exporter
