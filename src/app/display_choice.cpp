/*
 * Works out from the environment and the command line which displays Qt will try, and words the
 * message for when none of them opens. A platform named by the user replaces the default order
 * entirely; otherwise Wayland is listed ahead of X11 when the session shows signs of it. No
 * display is opened here and nothing is kept between calls, so the message function works the
 * choice out again from the same input.
 */
#include "app/display_choice.h"

#include "report/terminal_text.h"

#include <optional>
#include <string_view>

namespace nimbrax::app {
namespace {

// Where the user named a platform plugin, which Qt then takes alone.
struct ChosenPlatform {
    // The whole value as given: it may list several entries separated by ';', each with options
    // after a ':'.
    std::string name;
    std::string source; // "QT_QPA_PLATFORM" or "-platform"
};

std::optional<ChosenPlatform> PlatformChosen(const EnvironmentLookup& environment, int argc,
                                             const char* const* argv) {
    std::optional<ChosenPlatform> chosen;
    // A variable that is set but empty counts as no choice.
    if (const char* value = environment("QT_QPA_PLATFORM"); value != nullptr && *value != '\0') {
        chosen = ChosenPlatform{value, "QT_QPA_PLATFORM"};
    }
    // Qt reads its options with one dash or two; the last one given counts.
    for (int i = 1; i + 1 < argc; ++i) {
        // The loop stops one short of the end, so an option that comes last without a value is
        // passed over and the read of the next argument stays in range.
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform") {
            // This overwrites a choice from the environment, so the command line wins. The
            // increment steps over the value, which is then not read as an option itself.
            chosen = ChosenPlatform{argv[++i], "-platform"};
        }
    }
    return chosen;
}

std::string Value(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment(name);
    // An unset variable reads as empty text. The value is escaped because it becomes part of a
    // line for the terminal.
    return report::EscapeControls(value == nullptr ? "" : value);
}

std::string Wayland(const EnvironmentLookup& environment) {
    if (environment("WAYLAND_DISPLAY") == nullptr) {
        // libwayland's default socket, which Qt tries in a session that calls itself Wayland.
        return "Wayland (wayland-0, as XDG_SESSION_TYPE=wayland)";
    }
    return "Wayland (WAYLAND_DISPLAY=" + Value(environment, "WAYLAND_DISPLAY") + ")";
}

std::string X11(const EnvironmentLookup& environment) {
    if (environment("DISPLAY") == nullptr) {
        return "X11 (DISPLAY not set)";
    }
    return "X11 (DISPLAY=" + Value(environment, "DISPLAY") + ")";
}

// One entry of a platform list as the user wrote it ("wayland", "xcb:option", "offscreen").
std::string Described(const EnvironmentLookup& environment, std::string_view entry) {
    // "xcb:option" gives "xcb"; without a colon find returns npos and the whole entry is taken.
    const std::string_view plugin = entry.substr(0, entry.find(':'));
    // The prefix also covers variants such as "wayland-egl".
    if (plugin.starts_with("wayland")) {
        return Wayland(environment);
    }
    if (plugin == "xcb") {
        return X11(environment);
    }
    return report::EscapeControls(entry);
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Two parts give "A and B", three give "A, B and C".
        text += i == 0 ? "" : (i + 1 == parts.size() ? " and " : ", ");
        text += parts[i];
    }
    return text;
}

} // namespace

std::vector<std::string> DisplaysQtTries(const EnvironmentLookup& environment, int argc,
                                         const char* const* argv) {
    std::vector<std::string> displays;
    if (const auto chosen = PlatformChosen(environment, argc, argv)) {
        std::string_view list = chosen->name;
        // With "wayland;xcb" the first turn lists Wayland and leaves "xcb"; the second finds no
        // ';', lists X11 and ends the loop. Empty entries, as in "xcb;;wayland", are skipped.
        while (!list.empty()) {
            const std::size_t end = list.find(';');
            if (const std::string_view entry = list.substr(0, end); !entry.empty()) {
                displays.push_back(Described(environment, entry) + " by " + chosen->source);
            }
            list = end == std::string_view::npos ? "" : list.substr(end + 1);
        }
        return displays;
    }
    // Qt's own order on Linux: a Wayland session first, then an X display; X11 is its default.
    const char* sessionType = environment("XDG_SESSION_TYPE");
    if (environment("WAYLAND_DISPLAY") != nullptr ||
        (sessionType != nullptr && std::string_view(sessionType) == "wayland")) {
        displays.push_back(Wayland(environment));
    }
    displays.push_back(X11(environment));
    return displays;
}

std::string NoDisplayLine(const EnvironmentLookup& environment, int argc, const char* const* argv) {
    std::string line = "nimbrax-detector: there is no display to open the window on: ";
    const std::vector<std::string> tried = DisplaysQtTries(environment, argc, argv);
    // With nothing chosen, a single entry means there was no sign of Wayland and only the X11
    // default was left. If DISPLAY is unset as well, both variables can be named as missing.
    if (!PlatformChosen(environment, argc, argv) && tried.size() == 1 &&
        environment("DISPLAY") == nullptr) {
        line += "neither WAYLAND_DISPLAY nor DISPLAY is set";
    } else {
        line +=
            "tried " + Joined(tried) +
            (tried.size() == 1 ? ", which could not be opened" : ", none of which could be opened");
    }
    return line + "; nimbrax-cli does the same jobs without a display.";
}

} // namespace nimbrax::app
