#include "exporter/published_site.h"

#include "exporter/site_json.h"

#include <zlib.h>

namespace nimbrax::exporter {
namespace {

// The fastest level: metrics compress well at any, and a find's rendering must stay short.
std::string Gzip(const std::string& text) {
    z_stream stream{};
    // 15 window bits, +16 for a gzip header as HTTP's Content-Encoding names it.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    std::string compressed(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    const int result = deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    // The bound is the text's size: keep only what the compressed form takes.
    compressed.shrink_to_fit();
    deflateEnd(&stream);
    return result == Z_STREAM_END ? compressed : std::string();
}

std::size_t Slot(ExpositionFormat format, bool gzip) {
    return (format == ExpositionFormat::OpenMetrics ? 2 : 0) + (gzip ? 1 : 0);
}

} // namespace

std::string PublishedSite::Render(ExpositionFormat format) {
    return RenderMetrics(*m_site, format, m_version);
}

const std::string& PublishedSite::Metrics(ExpositionFormat format, bool gzip) {
    Cached& cached = m_metrics[Slot(format, gzip)];
    std::call_once(cached.once, [&] {
        // Each form from a rendering of its own: the compressed one keeps no text beside it.
        cached.bytes = gzip ? Gzip(Render(format)) : Render(format);
    });
    return cached.bytes;
}

const std::string& PublishedSite::Devices() {
    std::call_once(m_devices.once, [&] { m_devices.bytes = DevicesDocument(*m_site); });
    return m_devices.bytes;
}

const std::string& PublishedSite::ServiceDiscovery() {
    std::call_once(m_sd.once, [&] { m_sd.bytes = ServiceDiscoveryDocument(*m_site); });
    return m_sd.bytes;
}

} // namespace nimbrax::exporter
