/*
 * Splits a date text such as "Nov  2 2022" at its spaces and turns the three leading tokens into
 * month, day and year numbers. A part that cannot be read stays 0, and a text of fewer than three
 * tokens gives a version of all zeros, so callers get a value rather than an error.
 */
#include "app/build_version.h"

#include "app/source_date.h"

#include <array>
#include <charconv>
#include <vector>

namespace nimbrax::app {
namespace {

constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Runs of spaces count as one separator.
std::vector<std::string_view> Tokens(std::string_view text) {
    // The tokens are views into the caller's text and last only as long as it does.
    std::vector<std::string_view> tokens;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', position);
        if (start == std::string_view::npos) {
            break;
        }
        // After the last token find gives npos, which min cuts down to the text's length.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        tokens.push_back(text.substr(start, end - start));
        position = end;
    }
    return tokens;
}

// The leading decimal digits; 0 without any.
int Number(std::string_view token) {
    // from_chars leaves this 0 in place when the token starts with no digit or the number
    // overflows an int.
    int value = 0;
    std::from_chars(token.data(), token.data() + token.size(), value);
    return value;
}

} // namespace

std::string_view BuildDate() {
    return kSourceDate;
}

BuildVersion BuildVersionText(std::string_view buildDate) {
    const std::vector<std::string_view> tokens = Tokens(buildDate);
    BuildVersion version;
    if (tokens.size() < 3) {
        return version;
    }
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (tokens[0] == kMonths[i]) {
            // "Nov" sits at index 10, which gives 11.
            version.month = static_cast<int>(i) + 1;
            break;
        }
    }
    version.day = Number(tokens[1]);
    version.year = Number(tokens[2]);
    return version;
}

} // namespace nimbrax::app
