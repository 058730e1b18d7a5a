#pragma once

#include <functional>

namespace nimbrax::testing {

// Runs work on a thread that holds no capability, as a normal user's process does (threads
// it starts inherit that); the rest of the test process keeps its own. False when the
// capabilities could not be dropped (work did not run).
bool RunWithoutCapabilities(const std::function<void()>& work);

} // namespace nimbrax::testing
