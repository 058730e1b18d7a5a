#pragma once

#include "exporter/site_snapshot.h"

#include <string>
#include <string_view>

// The site as Prometheus scrapes it: the text exposition format 0.0.4, or OpenMetrics 1.0.0
// when the scraper asks for it.
namespace nimbrax::exporter {

enum class ExpositionFormat { Text, OpenMetrics };

// The format a scraper's Accept header asks for.
ExpositionFormat FormatFor(std::string_view accept);
std::string_view ContentType(ExpositionFormat format);

std::string RenderMetrics(const SiteSnapshot& site, ExpositionFormat format,
                          std::string_view version);

// The labels of a device's series.
DeviceLabels LabelsOf(const fleet::FoundDevice& device);

// A text as a label value: control characters made visible as the command line shows them,
// bytes of no UTF-8 character as \xNN, then the format's escapes (\\, \", \n).
std::string LabelValue(std::string_view text);

} // namespace nimbrax::exporter
