#pragma once

#include "exporter/exporter_options.h"
#include "exporter/published_site.h"
#include "exporter/site_state.h"

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace nimbrax::exporter {

// The find loop and what it publishes: every interval a find of the chosen families on the
// chosen adapters, whose family ports are bound only while it listens. A find that fails is
// counted and said once (until the failure changes); it never stops the loop.
class SiteWatch {
public:
    // How long each find listens, as `nimbrax-cli find` does by default.
    static constexpr std::chrono::milliseconds kListen{2000};

    SiteWatch(ExporterOptions options, std::optional<SitePlan> plan, std::ostream& log);

    // The site as the endpoints serve it now; safe from any thread.
    std::shared_ptr<PublishedSite> Current() const;
    // Finds until `stop` is requested; a find under way ends at once then, unrecorded.
    void RunFinds(std::stop_token stop);
    void SetPlan(std::optional<SitePlan> plan);
    void RecordReload(bool succeeded);

private:
    FindOutcome FindOnce(std::stop_token stop);
    void PublishLocked();

    ExporterOptions m_options;
    std::ostream& m_log;
    mutable std::mutex m_mutex;
    SiteState m_state;
    std::shared_ptr<PublishedSite> m_current;
    std::vector<std::string> m_lastErrors;
};

} // namespace nimbrax::exporter
