/*
 * Renders a site snapshot as the text a scraper reads, in the plain Prometheus format or in
 * OpenMetrics. FormatFor picks the format from the Accept header, RenderMetrics goes through the
 * snapshot family by family, and Writer appends to a single string, hiding where the two formats
 * differ. A call to Family sets the name that the Sample calls after it use, so a family's samples
 * must all be written before the next family starts. Device labels come ready escaped from
 * LabelsOf, so rendering only copies them.
 */
#include "exporter/metrics_text.h"

#include "fleet/found_device.h"
#include "protocol/display_format.h"
#include "report/device_report.h"
#include "report/terminal_text.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <utility>

namespace nimbrax::exporter {
namespace {

constexpr std::string_view kOpenMetricsType = "application/openmetrics-text";

enum class Kind { Gauge, Counter, Info };

double Seconds(WallClock::time_point at) {
    return std::chrono::duration<double>(at.time_since_epoch()).count();
}

// Seventeen significant digits bring a double back exactly; printf's usual six would turn an epoch
// time such as 1712345678 into 1.71235e+09. The longest result, like -1.7976931348623157e+308, has
// 24 characters and fits the buffer.
std::string Number(double value) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.17g", value);
    return std::string(text, static_cast<std::size_t>(length));
}

// Writes metric families: the metadata once, then the samples.
class Writer {
public:
    explicit Writer(ExpositionFormat format)
        : m_openMetrics(format == ExpositionFormat::OpenMetrics) {}

    // `name` is the sample's name: a counter's ends in _total, an info metric's in _info.
    void Family(std::string_view name, Kind kind, std::string_view help) {
        // nimbrax_finds_total stays whole in the text format, but OpenMetrics heads it
        // nimbrax_finds; the 6 and 5 below are the lengths of _total and _info, so a name without
        // its suffix would lose other characters. The text format has no info type and gets a
        // gauge instead.
        std::string_view family = name;
        std::string_view type = kind == Kind::Counter ? "counter" : "gauge";
        if (m_openMetrics && kind != Kind::Gauge) {
            // OpenMetrics names the family without the sample's suffix.
            family.remove_suffix(kind == Kind::Counter ? 6 : 5);
            type = kind == Kind::Counter ? "counter" : "info";
        }
        m_text.append("# HELP ").append(family).append(" ").append(help).append("\n");
        m_text.append("# TYPE ").append(family).append(" ").append(type).append("\n");
        // The full name, suffix included, since samples carry it in both formats.
        m_name = name;
    }
    // The labels in parts, joined by commas: a device's own and one more, say.
    void Sample(std::initializer_list<std::string_view> labels, std::string_view value) {
        m_text.append(m_name);
        // The separator also tells whether a brace is open: it turns into a comma once a part is
        // written. No parts, or only empty ones, give "name value"; two give "name{a,b} value".
        const char* separator = "{";
        for (std::string_view part : labels) {
            if (!part.empty()) {
                m_text.append(separator).append(part);
                separator = ",";
            }
        }
        m_text.append(*separator == ',' ? "} " : " ").append(value).append("\n");
    }
    void Reserve(std::size_t bytes) { m_text.reserve(bytes); }
    std::string Finish() {
        // OpenMetrics requires this last line, which shows a scraper that the text was not cut
        // short. The text is then moved out, so this must be the writer's last call.
        if (m_openMetrics) {
            m_text.append("# EOF\n");
        }
        return std::move(m_text);
    }

private:
    bool m_openMetrics;
    std::string m_name;
    std::string m_text;
};

std::string Label(std::string_view name, std::string_view value) {
    return std::string(name) + "=\"" + LabelValue(value) + "\"";
}

std::string FamilyKey(protocol::DeviceFamily family) {
    return std::string(protocol::Traits(family).key);
}

} // namespace

// A mention anywhere in the header picks OpenMetrics; an empty header, or one naming other types,
// gives the plain text.
ExpositionFormat FormatFor(std::string_view accept) {
    return accept.find(kOpenMetricsType) != std::string_view::npos ? ExpositionFormat::OpenMetrics
                                                                   : ExpositionFormat::Text;
}

std::string_view ContentType(ExpositionFormat format) {
    return format == ExpositionFormat::OpenMetrics
               ? "application/openmetrics-text; version=1.0.0; charset=utf-8"
               : "text/plain; version=0.0.4; charset=utf-8";
}

DeviceLabels LabelsOf(const fleet::FoundDevice& found) {
    const report::ReportedDevice device{found.adapter, found.family, found.record};
    DeviceLabels labels;
    // The identity leaves out address and name, which can change, so a device's other series carry
    // on unbroken when it is renamed or readdressed; only its info series gets new labels.
    labels.identity = Label("family", FamilyKey(found.family)) + "," +
                      Label("mac", protocol::FormatMacUpper(found.mac())) + "," +
                      Label("adapter", found.adapter);
    labels.info = labels.identity + "," + Label("ip", report::ReportedText(device, "ip")) + "," +
                  Label("name", report::ReportedText(device, "name"));
    return labels;
}

std::string LabelValue(std::string_view text) {
    std::string escaped;
    // Controls are made visible first, so a backslash that step writes is doubled here as well and
    // reads back as itself. A quote in a"b comes out as a\"b.
    for (const char c : report::EscapeControlsOnly(text)) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

std::string RenderMetrics(const SiteSnapshot& site, ExpositionFormat format,
                          std::string_view version) {
    Writer out(format);
    // About what a device's series take, so that the text grows without copies.
    out.Reserve(site.devices.size() * 700 + 4096);
    // No adapter heard this device, so the label is empty, which Prometheus treats as absent.
    const auto unseen = [&](const UnseenPlanned& planned) {
        return Label("family", FamilyKey(planned.family)) + "," +
               Label("mac", protocol::FormatMacUpper(planned.mac)) + ",adapter=\"\"";
    };

    out.Family("nimbrax_device_info", Kind::Info,
               "A device the site's finds heard: its family, MAC, adapter, address and name.");
    for (const SiteDevice& device : site.devices) {
        out.Sample({device.labels->info}, "1");
    }
    out.Family("nimbrax_device_up", Kind::Gauge,
               "1 when the device answered the last find, 0 for a device seen before or named "
               "in the plan that did not.");
    for (const SiteDevice& device : site.devices) {
        out.Sample({device.labels->identity}, device.up ? "1" : "0");
    }
    // Devices heard before but silent now got their 0 in the loop above; these have no entry
    // there.
    for (const UnseenPlanned& planned : site.unseenPlanned) {
        out.Sample({unseen(planned)}, "0");
    }
    out.Family("nimbrax_device_last_seen_timestamp_seconds", Kind::Gauge,
               "When the device last answered a find, in seconds since the epoch.");
    for (const SiteDevice& device : site.devices) {
        out.Sample({device.labels->identity}, Number(Seconds(device.lastSeen)));
    }
    // Pointers to members let one loop write both families, which differ only in name, help and
    // flag.
    const struct {
        std::string_view name, help;
        bool SiteDevice::*mark;
    } marks[] = {
        {"nimbrax_device_address_clash",
         "1 when another device or one of this host's adapters has the device's IP address.",
         &SiteDevice::addressClash},
        {"nimbrax_device_outside_network",
         "1 when the device's IP address lies outside the network of the adapter it answered "
         "on.",
         &SiteDevice::outsideNetwork},
    };
    for (const auto& mark : marks) {
        out.Family(mark.name, Kind::Gauge, mark.help);
        for (const SiteDevice& device : site.devices) {
            out.Sample({device.labels->identity}, device.*mark.mark ? "1" : "0");
        }
    }
    out.Family("nimbrax_device_mac_clash", Kind::Gauge,
               "1 when more than one host answered for the device's MAC with different settings.");
    for (const SiteDevice& device : site.devices) {
        // A silent device keeps its last reply, whose conflict flag is out of date, so only an
        // answering one can show 1.
        out.Sample({device.labels->identity}, device.up && device.found().conflict ? "1" : "0");
    }
    // Without a plan these families are left out, so that having no plan does not look like a plan
    // of zero devices.
    if (site.plannedDevices) {
        out.Family("nimbrax_device_drift", Kind::Gauge,
                   "1 where the device's value of the field differs from the plan's.");
        // Devices that did not answer have an empty drift list and so no series here, rather than
        // a 0 that would claim agreement.
        for (const SiteDevice& device : site.devices) {
            for (const FieldDrift& drift : device.drift) {
                out.Sample({device.labels->identity, Label("field", drift.field)},
                           drift.drifts ? "1" : "0");
            }
        }
        out.Family("nimbrax_plan_devices", Kind::Gauge, "Devices the plan names.");
        out.Sample({}, std::to_string(*site.plannedDevices));
        out.Family("nimbrax_plan_devices_missing", Kind::Gauge,
                   "Devices the plan names that did not answer the last find.");
        out.Sample({}, std::to_string(site.plannedMissing));
    }

    // Counted per pair, as one family can sit on several adapters; the map also gives a steady
    // order. A pair whose devices have all gone silent has no series, not a 0.
    std::map<std::pair<std::string, std::string>, std::size_t> perFamily;
    for (const SiteDevice& device : site.devices) {
        if (device.up) {
            ++perFamily[{FamilyKey(device.found().family), device.found().adapter}];
        }
    }
    out.Family("nimbrax_devices", Kind::Gauge,
               "Devices that answered the last find, by family and adapter.");
    for (const auto& [where, count] : perFamily) {
        out.Sample({Label("family", where.first), Label("adapter", where.second)},
                   std::to_string(count));
    }
    out.Family("nimbrax_find_duration_seconds", Kind::Gauge,
               "How long the last find took, its settling and listening included.");
    out.Sample({}, Number(site.finds.lastDurationSeconds));
    out.Family("nimbrax_finds_total", Kind::Counter, "Finds run since the exporter started.");
    out.Sample({}, std::to_string(site.finds.finds));
    out.Family("nimbrax_find_errors_total", Kind::Counter,
               "Finds that could not search every adapter (a port not bound, a find not sent).");
    out.Sample({}, std::to_string(site.finds.errors));
    out.Family("nimbrax_find_lost_replies_total", Kind::Counter,
               "Replies the adapters' receive queues could not hold.");
    out.Sample({}, std::to_string(site.finds.lostReplies));
    out.Family("nimbrax_last_successful_find_timestamp_seconds", Kind::Gauge,
               "When the last find that searched every adapter ended, in seconds since the "
               "epoch; 0 before the first.");
    out.Sample({}, Number(site.finds.lastSuccess ? Seconds(*site.finds.lastSuccess) : 0));
    out.Family("nimbrax_config_reload_failures_total", Kind::Counter,
               "Reloads (SIGHUP) whose plan or web configuration could not be read.");
    out.Sample({}, std::to_string(site.reloadFailures));
    out.Family("nimbrax_config_last_reload_successful", Kind::Gauge,
               "0 when the last reload kept the old plan or web configuration.");
    out.Sample({}, site.lastReloadSucceeded ? "1" : "0");
    out.Family("nimbrax_exporter_build_info", Kind::Info, "The exporter's version.");
    out.Sample({Label("version", version)}, "1");
    return out.Finish();
}

} // namespace nimbrax::exporter
