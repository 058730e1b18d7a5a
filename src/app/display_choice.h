#pragma once

#include <functional>
#include <string>
#include <vector>

namespace nimbrax::app {

// Reads an environment variable: null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The displays Qt tries for the window, in its order, as the environment and the command line
// name them: each a readable "what and where" ("Wayland (WAYLAND_DISPLAY=wayland-0)").
std::vector<std::string> DisplaysQtTries(const EnvironmentLookup& environment, int argc,
                                         const char* const* argv);

// The one line said on stderr when none of them could be opened.
std::string NoDisplayLine(const EnvironmentLookup& environment, int argc, const char* const* argv);

} // namespace nimbrax::app
