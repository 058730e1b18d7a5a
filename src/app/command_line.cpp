/*
 * Scans the arguments for the help and version options and writes the answer to the given stream.
 * The first one on the command line wins, and anything else is passed over without a complaint,
 * even a misspelt option.
 */
#include "app/command_line.h"

#include "resources/project_info.h"

#include <cstdlib>
#include <string_view>

namespace nimbrax::app {
namespace {

constexpr const char* kHelp =
    R"(Usage: nimbrax-detector [OPTION]...
Finds the maker's network devices on the local network by UDP broadcast and configures them,
in a window with a Korean user interface: the relay-server family and the UB, UB3 and UB Quin
I/O families, on UDP ports 2057, 4714, 4734 and 4744.

Options:
  -h, --help     show this help and exit
      --version  show the version and exit

The window opens on the Wayland display (WAYLAND_DISPLAY) when there is one, else on the
X11 display (DISPLAY); QT_QPA_PLATFORM or Qt's option -platform NAME chooses another. Qt's
own options are passed to Qt. Without a display it says what it tried and exits with 1;
nimbrax-cli does the same jobs from a shell.
)";

} // namespace

std::optional<int> AnswerInfoOptions(int argc, const char* const* argv, std::ostream& out) {
    // The scan starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            out << kHelp;
            return EXIT_SUCCESS;
        }
        if (argument == "--version") {
            out << "nimbrax-detector " << resources::kProjectVersion << "\n";
            return EXIT_SUCCESS;
        }
    }
    // An empty result means the program goes on. EXIT_SUCCESS is 0, so callers have to test
    // whether there is a value, not what it is.
    return std::nullopt;
}

} // namespace nimbrax::app
