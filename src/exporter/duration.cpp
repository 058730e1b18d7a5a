/*
 * Turns duration text into milliseconds and back, both by way of one table of units. Parsing reads
 * pairs of number and unit from left to right and refuses the whole text at the first mistake;
 * formatting divides by one unit after another and carries the remainder on.
 */
#include "exporter/duration.h"

#include <array>
#include <cstdint>
#include <limits>

namespace nimbrax::exporter {
namespace {

struct Unit {
    std::string_view name;
    std::int64_t milliseconds;
};

// Largest first, the order a duration writes them in.
constexpr std::array<Unit, 7> kUnits{{{"y", 365LL * 24 * 3600 * 1000},
                                      {"w", 7LL * 24 * 3600 * 1000},
                                      {"d", 24LL * 3600 * 1000},
                                      {"h", 3600LL * 1000},
                                      {"m", 60LL * 1000},
                                      {"s", 1000},
                                      {"ms", 1}}};

// The unit `rest` begins with; "ms" is not "m" followed by an "s".
std::optional<std::size_t> UnitAt(std::string_view rest) {
    // Tested first, since "500ms" would otherwise be read as 500 minutes and then fail on an "s"
    // without digits.
    if (rest.starts_with("ms")) {
        return kUnits.size() - 1;
    }
    for (std::size_t u = 0; u + 1 < kUnits.size(); ++u) {
        if (rest.starts_with(kUnits[u].name)) {
            return u;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text) {
    if (text == "0") {
        return std::chrono::milliseconds(0);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t total = 0;
    std::optional<std::size_t> last;
    std::size_t at = 0;
    while (at < text.size()) {
        std::int64_t number = 0;
        const std::size_t digits = at;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            // Leaves room for whichever digit comes next, so that number * 10 + 9 cannot overflow.
            if (number > (kMax - 9) / 10) {
                return std::nullopt;
            }
            number = number * 10 + (text[at] - '0');
        }
        const std::optional<std::size_t> unit = UnitAt(text.substr(at));
        // "30m1h" fails because h stands before m in the table, "1m1m" because a unit must come
        // strictly later, and "5" or "h" for lacking a unit or a number.
        if (at == digits || !unit || (last && *unit <= *last)) {
            return std::nullopt;
        }
        last = unit;
        at += kUnits[*unit].name.size();
        const std::int64_t scale = kUnits[*unit].milliseconds;
        // Compares by division, because total + number * scale could itself overflow.
        if (number > (kMax - total) / scale) {
            return std::nullopt;
        }
        total += number * scale;
    }
    return std::chrono::milliseconds(total);
}

std::string FormatDuration(std::chrono::milliseconds duration) {
    std::int64_t left = duration.count();
    if (left <= 0) {
        return "0s";
    }
    std::string text;
    // Days at most, as Prometheus prints them: a week is 7d.
    for (std::size_t u = 2; u < kUnits.size(); ++u) {
        // 5,400,000 ms gives 1 for h and leaves 1,800,000, which gives 30 for m: "1h30m". Units
        // that count zero are left out, and ms takes up whatever remains.
        if (const std::int64_t n = left / kUnits[u].milliseconds; n > 0) {
            text += std::to_string(n) + std::string(kUnits[u].name);
            left -= n * kUnits[u].milliseconds;
        }
    }
    return text;
}

} // namespace nimbrax::exporter
