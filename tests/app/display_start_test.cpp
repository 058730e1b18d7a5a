// The real nimbrax-detector choosing its display: without one it says what it tried in one line
// and exits with 1, never aborting; with one it opens the window there (registered once under
// Xvfb with a Wayland display that names no compositor, once under a headless weston).
#include "discovery/engine_lines.h"
#include "support/command_run.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves it to the program to declare environ. Detector walks this null-terminated array to
// copy the test's own environment for its child.
extern char** environ;

namespace nimbrax::testing {
namespace {

namespace fs = std::filesystem;

// A directory of the test's own, for the window's lock, profile and output.
class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string. It
        // creates the directory for its owner only, as XDG_RUNTIME_DIR requires.
        std::string pattern = (fs::temp_directory_path() / "nimbrax-display.XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~ScratchDir() {
        std::error_code ignored;
        // The overload with an error code does not report a failed removal by throwing; an
        // exception leaving a destructor would end the whole test program.
        fs::remove_all(m_path, ignored);
    }
    // A copy would remove the directory while the other object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// An X display number no server listens on.
std::string FreeXDisplay() {
    // Starting from the process id keeps tests that run at once apart: process 12345 begins at
    // 4000 + 345 and returns ":4345" if that number is free, else tries 4346 and so on.
    for (int n = 4000 + getpid() % 1000;; ++n) {
        // An X server on display n holds a socket and a lock file under these names; either one is
        // enough to count the number as taken.
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
            return ":" + std::to_string(n);
        }
    }
}

// The tests' runtime directory is a fresh scratch directory, so no socket of this name exists
// there and connecting fails.
const std::string kNoCompositor = "nimbrax-no-compositor";
// kStart, the row's text and kEnd together must equal the whole of stderr, so one extra line, such
// as a warning from Qt, fails the test.
const std::string kStart = "nimbrax-detector: there is no display to open the window on: ";
const std::string kEnd = "; nimbrax-cli does the same jobs without a display.\n";

struct NoDisplayCase {
    // Becomes the end of the test's name, so it must be unique among the rows and hold just
    // letters, digits and underscores.
    const char* name;
    std::vector<std::string> environment; // besides HOME and XDG_RUNTIME_DIR
    std::vector<std::string> arguments;
    std::string says; // between kStart and kEnd; "@X" stands for the unused X display
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the struct's bytes.
void PrintTo(const NoDisplayCase& row, std::ostream* out) {
    *out << row.name;
}

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, SaysWhatItTriedInOneLineAndExitsWithOne) {
    const NoDisplayCase& row = GetParam();
    const ScratchDir scratch;
    const std::string x = FreeXDisplay();
    // The detector is started through env, which wants its -u options first, then the assignments,
    // then the program with its arguments. The order of the insertions below follows from that.
    std::vector<std::string> argv = {"env"};
    // These would choose a display or platform for the detector, add plugin messages to stderr, or
    // point configuration away from the scratch HOME.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                             "XDG_SESSION_TYPE", "QT_DEBUG_PLUGINS", "XDG_CONFIG_HOME"}) {
        argv.insert(argv.end(), {"-u", name});
    }
    argv.push_back("HOME=" + scratch.path().string());
    // Also hides a real compositor: the default wayland-0 is looked up in this directory, so the
    // session the test runs in cannot answer.
    argv.push_back("XDG_RUNTIME_DIR=" + scratch.path().string());
    std::string says = row.says;
    // Taken by value because the placeholder is replaced in the copy; the row itself is const.
    for (std::string variable : row.environment) {
        if (const auto at = variable.find("@X"); at != std::string::npos) {
            variable.replace(at, 2, x);
        }
        argv.push_back(variable);
    }
    // The expected text gets the same number as the environment: with ":4345" both "DISPLAY=@X"
    // and "tried X11 (DISPLAY=@X)" end up naming :4345.
    if (const auto at = says.find("@X"); at != std::string::npos) {
        says.replace(at, 2, x);
    }
    argv.push_back(NIMBRAX_DETECTOR_PATH);
    argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());

    const CommandResult result = RunCommand(argv);

    EXPECT_EQ(result.exitCode, 1) << "-1: ended by a signal\n" << result.err;
    EXPECT_EQ(result.err, kStart + says + kEnd);
    EXPECT_EQ(result.out, "");
}

// The wording depends on how many platforms were tried: two end in "none of which could be
// opened", one in "which could not be opened". In the last row the bytes 0x1b and 0x07 must come
// out as the visible text \x1b and \x07, so the variable's value cannot drive the terminal.
INSTANTIATE_TEST_SUITE_P(
    Start, NoDisplay,
    ::testing::Values(
        NoDisplayCase{"NothingAtAll", {}, {}, "neither WAYLAND_DISPLAY nor DISPLAY is set"},
        NoDisplayCase{"WaylandWithoutCompositor",
                      {"WAYLAND_DISPLAY=" + kNoCompositor},
                      {},
                      "tried Wayland (WAYLAND_DISPLAY=" + kNoCompositor +
                          ") and X11 (DISPLAY not set), none of which could be opened"},
        NoDisplayCase{"WaylandSessionWithoutCompositor",
                      {"XDG_SESSION_TYPE=wayland"},
                      {},
                      "tried Wayland (wayland-0, as XDG_SESSION_TYPE=wayland) and X11 (DISPLAY "
                      "not set), none of which could be opened"},
        NoDisplayCase{"XDisplayWithoutServer",
                      {"DISPLAY=@X"},
                      {},
                      "tried X11 (DISPLAY=@X), which could not be opened"},
        NoDisplayCase{"NeitherAnswers",
                      {"WAYLAND_DISPLAY=" + kNoCompositor, "DISPLAY=@X"},
                      {},
                      "tried Wayland (WAYLAND_DISPLAY=" + kNoCompositor +
                          ") and X11 (DISPLAY=@X), none of which could be opened"},
        NoDisplayCase{"PlatformTheUserChose",
                      {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=" + kNoCompositor, "DISPLAY=@X"},
                      {},
                      "tried Wayland (WAYLAND_DISPLAY=" + kNoCompositor +
                          ") by QT_QPA_PLATFORM, which could not be opened"},
        NoDisplayCase{"PlatformOption",
                      {},
                      {"-platform", "xcb"},
                      "tried X11 (DISPLAY not set) by -platform, which could not be opened"},
        NoDisplayCase{"ControlCharactersShownAsEscapes",
                      {"WAYLAND_DISPLAY=x\x1b]0;owned\x07"},
                      {},
                      "tried Wayland (WAYLAND_DISPLAY=x\\x1b]0;owned\\x07) and X11 (DISPLAY not "
                      "set), none of which could be opened"}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& row) { return row.param.name; });

// The program with the test's environment but for the platform, which Qt chooses itself; stderr
// goes to a file, read while it runs.
class Detector {
public:
    Detector(const ScratchDir& scratch, const fs::path& errors) {
        // A map keeps one value for a name, so the assignments below replace inherited entries
        // instead of adding a second one.
        std::map<std::string, std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const auto equals = text.find('=');
            environment[text.substr(0, equals)] = text.substr(equals + 1);
        }
        environment.erase("QT_QPA_PLATFORM");
        environment.erase("XDG_CONFIG_HOME");
        // A compositor's socket is named relative to the runtime directory, which changes here.
        const auto wayland = environment.find("WAYLAND_DISPLAY");
        // With XDG_RUNTIME_DIR=/run/user/1000, wayland-1 becomes /run/user/1000/wayland-1. This
        // has to come before XDG_RUNTIME_DIR is overwritten below; an absolute path stays as it
        // is.
        if (wayland != environment.end() && !wayland->second.starts_with('/') &&
            environment.contains("XDG_RUNTIME_DIR")) {
            wayland->second = environment["XDG_RUNTIME_DIR"] + "/" + wayland->second;
        }
        environment["HOME"] = scratch.path().string();
        environment["XDG_RUNTIME_DIR"] = scratch.path().string();
        std::vector<std::string> texts;
        for (const auto& [name, value] : environment) {
            texts.push_back(name + "=" + value);
        }
        // The pointers lead into the strings of texts, so they are taken after the last push_back,
        // which could have moved the strings.
        std::vector<char*> envp;
        for (std::string& text : texts) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);
        std::string program = NIMBRAX_DETECTOR_PATH;
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // posix_spawn returns an error number instead of setting errno. The -1 set on failure is
        // what started() and running() test for.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Detector() { Stop(); }
    Detector(const Detector&) = delete;
    Detector& operator=(const Detector&) = delete;

    bool started() const { return m_pid > 0; }
    // Not a plain query: it reaps the child once it has ended. m_ended remembers that, so a pid
    // already reaped is not waited for again.
    bool running() {
        if (m_pid <= 0 || m_ended) {
            return false;
        }
        m_ended = waitpid(m_pid, &m_status, WNOHANG) == m_pid;
        return !m_ended;
    }
    // Ends it; the exit status it had ended with by itself, else -1.
    int Stop() {
        // A child still running is terminated and waited for. m_pid then becomes -1, so the
        // destructor's second call does nothing and the result is -1.
        if (running()) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        return m_ended && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
};

// A file that is missing or still empty gives an empty string, so polling may begin before the
// detector has written anything.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Run by ctest under a display (see the file's head): the window opens and runs its first find.
TEST(OnTheDisplay, WindowOpensThereAndRunsItsFirstFind) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        GTEST_SKIP() << "run under xvfb-run or tests/app/weston-run.sh";
    }
    const ScratchDir scratch;
    const fs::path errors = scratch.path() / "stderr";
    // Declared after scratch and so destroyed first: the detector is stopped before its home
    // directory is removed, also when an assertion leaves the test early.
    Detector detector(scratch, errors);
    ASSERT_TRUE(detector.started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool found = false;
    // Ends when the line has appeared, when the detector has exited, or after 60 seconds, so an
    // early exit does not cost the full wait.
    while (!found && detector.running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        found = ReadAll(errors).find(discovery::engine_lines::kSendFind) != std::string::npos;
    }
    // Stopped before the final reads, so stderr can no longer grow. In a good run the detector is
    // still up here and ended is -1.
    const int ended = detector.Stop();
    EXPECT_TRUE(found) << "ended with " << ended << "; stderr:\n" << ReadAll(errors);
    EXPECT_EQ(ReadAll(errors).find("there is no display"), std::string::npos);
}

} // namespace
} // namespace nimbrax::testing
