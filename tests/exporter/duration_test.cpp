#include "exporter/duration.h"

#include <gtest/gtest.h>

namespace nimbrax::exporter {
namespace {

using std::chrono::milliseconds;

TEST(Duration, ReadsWhatPrometheusWrites) {
    const struct {
        const char* text;
        std::optional<long long> ms;
    } cases[] = {
        {"10s", 10'000},
        {"1m", 60'000},
        {"1h30m", 5'400'000},
        {"500ms", 500},
        {"1m500ms", 60'500},
        {"2d", 172'800'000},
        {"0", 0},
        {"1w", 604'800'000},
        {"", std::nullopt},
        {"10", std::nullopt},
        {"s", std::nullopt},
        {"1x", std::nullopt},
        {"30m1h", std::nullopt}, // largest unit first
        {"1s1s", std::nullopt},  // each unit once
        {"1ms1s", std::nullopt},
        {"-1s", std::nullopt},
        {"1.5s", std::nullopt},
        {"99999999999999999999s", std::nullopt}, // overflows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseDuration(c.text);
        ASSERT_EQ(parsed.has_value(), c.ms.has_value());
        if (c.ms) {
            EXPECT_EQ(parsed->count(), *c.ms);
        }
    }
}

TEST(Duration, WritesTheShortestForm) {
    EXPECT_EQ(FormatDuration(milliseconds(5'400'000)), "1h30m");
    EXPECT_EQ(FormatDuration(milliseconds(10'000)), "10s");
    EXPECT_EQ(FormatDuration(milliseconds(90'061'001)), "1d1h1m1s1ms");
    EXPECT_EQ(FormatDuration(milliseconds(0)), "0s");
}

} // namespace
} // namespace nimbrax::exporter
