#pragma once

#include <QApplication>
#include <memory>

namespace nimbrax::app {

// Exit status when no display could be opened for the window.
inline constexpr int kNoDisplay = 1;

// The application object, on the display Qt chooses (Wayland, else X11, unless the user named a
// platform). Where none can be opened, Qt ends the process with a fatal error and a core dump;
// instead this says in one line on stderr what was tried and ends the process with kNoDisplay.
// Qt's messages while it starts are held back and shown after it started.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

} // namespace nimbrax::app
