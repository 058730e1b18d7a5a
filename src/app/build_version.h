#pragma once

#include <string_view>

namespace nimbrax::app {

// The date this program was built, as the compiler writes it: "Nov  2 2022".
std::string_view BuildDate();

struct BuildVersion {
    int year = 0;
    int month = 0; // 1 to 12; 0 for a month name that is none of the twelve
    int day = 0;
};

// The version is the build date: "Nov  2 2022" gives 2022, 11, 2.
BuildVersion BuildVersionText(std::string_view buildDate = BuildDate());

} // namespace nimbrax::app
