#include "exporter/published_site.h"

#include "exporter/site_json.h"

namespace nimbrax::exporter {

const std::string& PublishedSite::Metrics(ExpositionFormat format) {
    if (format == ExpositionFormat::OpenMetrics) {
        std::call_once(m_openMetricsOnce,
                       [&] { m_openMetrics = RenderMetrics(*m_site, format, m_version); });
        return m_openMetrics;
    }
    std::call_once(m_textOnce, [&] { m_text = RenderMetrics(*m_site, format, m_version); });
    return m_text;
}

const std::string& PublishedSite::Devices() {
    std::call_once(m_devicesOnce, [&] { m_devices = DevicesDocument(*m_site); });
    return m_devices;
}

const std::string& PublishedSite::ServiceDiscovery() {
    std::call_once(m_sdOnce, [&] { m_sd = ServiceDiscoveryDocument(*m_site); });
    return m_sd;
}

} // namespace nimbrax::exporter
