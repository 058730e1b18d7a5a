#pragma once

#include "app/window_services.h"

#include <string>

namespace nimbrax::app {

// Held by the running copy of the tool; a second copy finds it taken.
inline constexpr const char* kInstanceLockName = "_TORVANE_NimbraxDetectorNEW_2345432_";

// Exit status of a second copy, which shows its message and opens no window.
inline constexpr int kAlreadyRunning = 1;

// Runs the main window until it closes, unless another copy of the tool runs. Needs a
// QApplication.
int RunDetector(const WindowServices& services,
                const std::string& instanceLockName = kInstanceLockName);

// The program: the application object, the real services, the window.
int RunApplication(int argc, char** argv);

} // namespace nimbrax::app
