#pragma once

#include "exporter/metrics_text.h"
#include "exporter/site_snapshot.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

namespace nimbrax::exporter {

// One snapshot of the site and its documents, each written on its first request and then
// served to every scrape until the next find: a scrape costs no rendering. Prometheus asks for
// OpenMetrics compressed with gzip, a small part of the text's bytes: that form is kept
// without the text it was made from.
class PublishedSite {
public:
    PublishedSite(std::shared_ptr<const SiteSnapshot> site, std::string version)
        : m_site(std::move(site))
        , m_version(std::move(version)) {}

    const std::string& Metrics(ExpositionFormat format, bool gzip);
    const std::string& Devices();
    const std::string& ServiceDiscovery();

private:
    struct Cached {
        std::once_flag once;
        std::string bytes;
    };
    std::string Render(ExpositionFormat format);

    std::shared_ptr<const SiteSnapshot> m_site;
    std::string m_version;
    std::array<Cached, 4> m_metrics; // text, OpenMetrics; each plain and gzip
    Cached m_devices, m_sd;
};

} // namespace nimbrax::exporter
