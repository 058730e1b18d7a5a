#pragma once

#include <string_view>

namespace nimbrax::app {

// The date of the source this program was built from, written as the compiler writes its build
// date: "Nov  2 2022". Never the clock's, so that rebuilding gives the same program.
std::string_view BuildDate();

struct BuildVersion {
    int year = 0;
    int month = 0; // 1 to 12; 0 for a month name that is none of the twelve
    int day = 0;
};

// The version is the build date: "Nov  2 2022" gives 2022, 11, 2.
BuildVersion BuildVersionText(std::string_view buildDate = BuildDate());

} // namespace nimbrax::app
