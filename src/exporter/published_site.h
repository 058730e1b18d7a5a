#pragma once

#include "exporter/metrics_text.h"
#include "exporter/site_snapshot.h"

#include <memory>
#include <mutex>
#include <string>

namespace nimbrax::exporter {

// One snapshot of the site and its documents, each written on its first request and then
// served to every scrape until the next find: a scrape costs a copy, never a rendering.
class PublishedSite {
public:
    PublishedSite(std::shared_ptr<const SiteSnapshot> site, std::string version)
        : m_site(std::move(site))
        , m_version(std::move(version)) {}

    const std::string& Metrics(ExpositionFormat format);
    const std::string& Devices();
    const std::string& ServiceDiscovery();

private:
    std::shared_ptr<const SiteSnapshot> m_site;
    std::string m_version;
    std::once_flag m_textOnce, m_openMetricsOnce, m_devicesOnce, m_sdOnce;
    std::string m_text, m_openMetrics, m_devices, m_sd;
};

} // namespace nimbrax::exporter
