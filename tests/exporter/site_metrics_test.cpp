#include "exporter/metrics_text.h"
#include "exporter/site_json.h"
#include "exporter/site_state.h"
#include "fleet/plan_file.h"
#include "protocol/display_format.h"
#include "report/devices_json.h"
#include "support/protocol_vectors.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace nimbrax::exporter {
namespace {

using namespace std::chrono_literals;
using protocol::DeviceFamily;
namespace vectors = testing::vectors;

const WallClock::time_point kStart = WallClock::time_point(std::chrono::seconds(1'800'000'000));
const std::vector<LocalNetwork> kNetworks{{{10, 77, 0, 1}, {255, 255, 255, 0}}};

fleet::FoundDevice Ub(const std::string& mac, const std::string& ip,
                      const std::string& name = "dev", bool conflict = false) {
    return {
        "10.77.0.1",
        DeviceFamily::UB,
        vectors::WithFields(vectors::UbFindReply(),
                            {{"mac", mac}, {"ip", ip}, {"name", name}, {"password", "hunter2"}}),
        {},
        conflict};
}

FindOutcome Find(std::vector<fleet::FoundDevice> devices, WallClock::time_point at) {
    FindOutcome find;
    find.devices = std::move(devices);
    find.duration = 2.3s;
    find.finishedAt = at;
    find.localNetworks = kNetworks;
    return find;
}

// The value of the one sample of `name` whose labels hold `labels`.
std::string Sample(const std::string& text, const std::string& name, const std::string& labels) {
    std::string found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(name + "{") && line.find(labels) != std::string::npos) {
            EXPECT_TRUE(found.empty()) << "two samples match: " << line;
            found = line.substr(line.rfind(' ') + 1);
        }
    }
    return found;
}

std::string Metrics(const SiteState& state, ExpositionFormat format = ExpositionFormat::Text) {
    return RenderMetrics(*state.Snapshot(), format, "1.0");
}

TEST(SiteMetrics, ADeviceThatStopsAnsweringIsDownUntilItIsForgotten) {
    SiteState state(10min);
    state.Record(Find(
        {Ub("02:4E:58:02:00:01", "10.77.0.11"), Ub("02:4E:58:02:00:02", "10.77.0.12")}, kStart));
    state.Record(Find({Ub("02:4E:58:02:00:01", "10.77.0.11")}, kStart + 1min));
    std::string text = Metrics(state);
    EXPECT_EQ(Sample(text, "nimbrax_device_up", "mac=\"02:4E:58:02:00:01\""), "1");
    EXPECT_EQ(Sample(text, "nimbrax_device_up", "mac=\"02:4E:58:02:00:02\""), "0");
    EXPECT_EQ(
        Sample(text, "nimbrax_device_last_seen_timestamp_seconds", "mac=\"02:4E:58:02:00:02\""),
        "1800000000");
    EXPECT_EQ(Sample(text, "nimbrax_devices", "family=\"ub\""), "1");

    state.Record(Find({Ub("02:4E:58:02:00:01", "10.77.0.11")}, kStart + 11min));
    text = Metrics(state);
    EXPECT_EQ(text.find("02:4E:58:02:00:02"), std::string::npos);
    EXPECT_EQ(Sample(text, "nimbrax_device_up", "mac=\"02:4E:58:02:00:01\""), "1");
}

TEST(SiteMetrics, MarksFollowTheReportRulesOverTheDevicesThatAnswered) {
    SiteState state(1h);
    // .03 is down by the second find: its old address clashes with nothing any more.
    state.Record(Find({Ub("02:4E:58:02:00:03", "10.77.0.20")}, kStart));
    state.Record(Find({Ub("02:4E:58:02:00:01", "10.77.0.20"), Ub("02:4E:58:02:00:02", "10.77.0.20"),
                       Ub("02:4E:58:02:00:04", "10.77.0.1"), Ub("02:4E:58:02:00:05", "192.168.5.5"),
                       Ub("02:4E:58:02:00:06", "0.0.0.0", "dev", true)},
                      kStart + 1min));
    const std::string text = Metrics(state);
    const struct {
        const char* mac;
        const char* clash;
        const char* outside;
        const char* macClash;
    } cases[] = {
        {"02:4E:58:02:00:01", "1", "0", "0"}, {"02:4E:58:02:00:02", "1", "0", "0"},
        {"02:4E:58:02:00:03", "0", "0", "0"}, {"02:4E:58:02:00:04", "1", "0", "0"}, // the PC's
        {"02:4E:58:02:00:05", "0", "1", "0"}, {"02:4E:58:02:00:06", "0", "0", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac);
        const std::string labels = std::string("mac=\"") + c.mac + "\"";
        EXPECT_EQ(Sample(text, "nimbrax_device_address_clash", labels), c.clash);
        EXPECT_EQ(Sample(text, "nimbrax_device_outside_network", labels), c.outside);
        EXPECT_EQ(Sample(text, "nimbrax_device_mac_clash", labels), c.macClash);
    }
}

TEST(SiteMetrics, DeviceTextsAreEscapedLabelValuesAndPasswordsNeverShown) {
    SiteState state(1h);
    state.Record(Find({Ub("02:4E:58:02:00:01", "10.77.0.11", "a\"b\\c\nd\x1b[2Je")}, kStart));
    const std::string text = Metrics(state);
    EXPECT_NE(text.find("name=\"a\\\"b\\\\c\\\\nd\\\\x1b[2Je\""), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_EQ(DevicesDocument(*state.Snapshot()).find("hunter2"), std::string::npos);
    EXPECT_EQ(LabelValue("\xff\xfe"), "\\\\xff\\\\xfe"); // no UTF-8: Prometheus would refuse it
}

TEST(SiteMetrics, OpenMetricsNamesFamiliesWithoutTheirSuffixesAndEnds) {
    SiteState state(1h);
    state.Record(Find({Ub("02:4E:58:02:00:01", "10.77.0.11")}, kStart));
    const std::string open = Metrics(state, ExpositionFormat::OpenMetrics);
    const std::string text = Metrics(state);
    for (const char* line :
         {"# TYPE nimbrax_finds counter\n", "nimbrax_finds_total 1\n",
          "# TYPE nimbrax_device info\n", "# TYPE nimbrax_exporter_build info\n"}) {
        EXPECT_NE(open.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(open.ends_with("# EOF\n"));
    for (const char* line : {"# TYPE nimbrax_finds_total counter\n", "nimbrax_finds_total 1\n",
                             "# TYPE nimbrax_device_info gauge\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("# EOF"), std::string::npos);
    EXPECT_EQ(FormatFor("application/openmetrics-text;version=1.0.0,text/plain;q=0.5"),
              ExpositionFormat::OpenMetrics);
    EXPECT_EQ(FormatFor("text/plain"), ExpositionFormat::Text);
}

TEST(SiteMetrics, ThePlanShowsDriftPerFieldAndItsDevicesNeverSeen) {
    auto read = fleet::ParsePlan(R"([
        {"family": "ub", "mac": "02:4E:58:02:00:01", "ip": "10.77.0.50", "name": "dev"},
        {"family": "ub", "mac": "02:4E:58:02:00:09", "ip": "10.77.0.59"}])");
    auto planned = fleet::ReadPlannedDevices(std::get<std::vector<fleet::PlanEntry>>(read));
    SiteState state(1h);
    state.SetPlan(SitePlan{std::get<std::vector<fleet::PlannedDevice>>(planned)});
    state.Record(Find({Ub("02:4E:58:02:00:01", "10.77.0.11")}, kStart));
    const std::string text = Metrics(state);
    EXPECT_EQ(Sample(text, "nimbrax_device_drift", "field=\"ip\""), "1");
    EXPECT_EQ(Sample(text, "nimbrax_device_drift", "field=\"name\""), "0");
    EXPECT_EQ(Sample(text, "nimbrax_device_up", "mac=\"02:4E:58:02:00:09\",adapter=\"\""), "0");
    EXPECT_NE(text.find("nimbrax_plan_devices 2\n"), std::string::npos);
    EXPECT_NE(text.find("nimbrax_plan_devices_missing 1\n"), std::string::npos);
}

TEST(SiteMetrics, FindsAndReloadsAreCounted) {
    SiteState state(1h);
    FindOutcome failed = Find({}, kStart);
    failed.errors = {"10.77.0.1 (nxa1): cannot bind port 4714"};
    failed.lostReplies = 3;
    state.Record(std::move(failed));
    state.RecordReload(false);
    std::string text = Metrics(state);
    for (const char* line :
         {"nimbrax_finds_total 1\n", "nimbrax_find_errors_total 1\n",
          "nimbrax_find_lost_replies_total 3\n",
          "nimbrax_last_successful_find_timestamp_seconds 0\n",
          "nimbrax_config_reload_failures_total 1\n", "nimbrax_config_last_reload_successful 0\n",
          "nimbrax_find_duration_seconds 2.2999999999999998\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    state.Record(Find({}, kStart + 1min));
    text = Metrics(state);
    EXPECT_NE(text.find("nimbrax_last_successful_find_timestamp_seconds 1800000060\n"),
              std::string::npos);
}

TEST(SiteDocuments, DevicesAreFindsObjectsWithWhenTheyWereSeen) {
    SiteState state(1h);
    const fleet::FoundDevice device = Ub("02:4E:58:02:00:01", "10.77.0.11");
    state.Record(Find({device, Ub("02:4E:58:02:00:02", "0.0.0.0")}, kStart));
    const auto devices = nlohmann::ordered_json::parse(DevicesDocument(*state.Snapshot()));
    auto expected =
        report::DevicesJsonArray({{device.adapter, device.family, device.record, false}}, {})[0];
    expected["lastSeen"] = "2027-01-15T08:00:00.000Z";
    EXPECT_EQ(devices[0], expected);

    const auto groups = nlohmann::json::parse(ServiceDiscoveryDocument(*state.Snapshot()));
    ASSERT_EQ(groups.size(), 1u); // 0.0.0.0 is no target
    EXPECT_EQ(groups[0]["targets"], nlohmann::json::array({"10.77.0.11"}));
    EXPECT_EQ(groups[0]["labels"]["__meta_nimbrax_mac"], "02:4E:58:02:00:01");
    EXPECT_EQ(groups[0]["labels"]["__meta_nimbrax_family"], "ub");
    EXPECT_EQ(groups[0]["labels"]["__meta_nimbrax_adapter"], "10.77.0.1");
    EXPECT_EQ(groups[0]["labels"]["__meta_nimbrax_name"], "dev");
}

} // namespace
} // namespace nimbrax::exporter
