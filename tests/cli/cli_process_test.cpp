// The real nimbrax-cli on a terminal and on its own: the password prompt, --help.
#include "cli/exit_codes.h"
#include "support/command_run.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

namespace nimbrax::testing {
namespace {

// nimbrax-cli with a pseudo-terminal for stdin, stdout and stderr, as in a terminal window.
class OnTerminal {
public:
    explicit OnTerminal(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), NIMBRAX_CLI_PATH);
        std::vector<char*> argv;
        for (std::string& word : arguments) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        int terminal = -1;
        if (openpty(&m_master, &terminal, nullptr, nullptr, nullptr) != 0) {
            return;
        }
        // Read before the command runs: once it runs, it may turn the echo off at any moment.
        m_echoedAtStart = Echoes();
        m_pid = fork();
        if (m_pid == 0) {
            close(m_master);
            if (login_tty(terminal) == 0) {
                execv(argv[0], argv.data());
            }
            _exit(127);
        }
        close(terminal);
    }
    ~OnTerminal() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_master >= 0) {
            close(m_master);
        }
    }
    OnTerminal(const OnTerminal&) = delete;
    OnTerminal& operator=(const OnTerminal&) = delete;

    bool started() const { return m_pid > 0; }
    bool echoedAtStart() const { return m_echoedAtStart; }
    pid_t pid() const { return m_pid; }
    // Reads what it writes until the text shows; false when it does not within a while.
    bool WaitFor(const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_output.find(text) == std::string::npos) {
            pollfd fd{m_master, POLLIN, 0};
            if (std::chrono::steady_clock::now() > end || poll(&fd, 1, 100) < 0) {
                return false;
            }
            char chunk[256];
            const ssize_t n = fd.revents != 0 ? read(m_master, chunk, sizeof chunk) : 0;
            if (n < 0) {
                return false;
            }
            m_output.append(chunk, static_cast<std::size_t>(n));
        }
        return true;
    }
    void Type(std::string_view keys) const {
        ASSERT_EQ(write(m_master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    bool Echoes() const {
        termios settings{};
        EXPECT_EQ(tcgetattr(m_master, &settings), 0);
        return (settings.c_lflag & ECHO) != 0;
    }
    int Wait() {
        int status = 0;
        if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid) {
            m_pid = -1;
        }
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_master = -1;
    bool m_echoedAtStart = false;
    std::string m_output;
};

// The echo the prompt turns off is back however the command ends: a key that ends input, a
// key or a signal that ends the process.
TEST(CliProcess, ThePasswordPromptGivesTheTerminalItsEchoBack) {
    const struct {
        const char* what;
        void (*end)(OnTerminal&);
        int signal; // 0: an exit with the code below
        int exitCode;
    } cases[] = {
        {"Ctrl+C", [](OnTerminal& t) { t.Type("\x03"); }, SIGINT, 0},
        {"SIGTERM", [](OnTerminal& t) { kill(t.pid(), SIGTERM); }, SIGTERM, 0},
        {"SIGHUP", [](OnTerminal& t) { kill(t.pid(), SIGHUP); }, SIGHUP, 0},
        {"Ctrl+D", [](OnTerminal& t) { t.Type("\x04"); }, 0, cli::kExitUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The every-address adapter needs no choosing, so the prompt comes before the network.
        OnTerminal terminal({"set", "--family", "ub", "--mac", "02:4E:58:02:00:01", "--adapter",
                             "0.0.0.0", "--port", "6000"});
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(terminal.echoedAtStart());
        ASSERT_TRUE(terminal.WaitFor("device password: "));
        EXPECT_FALSE(terminal.Echoes()) << "the password is not shown";
        c.end(terminal);
        const int status = terminal.Wait();
        if (c.signal != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << status;
        }
        EXPECT_TRUE(terminal.Echoes());
    }
}

// Output that cannot be written is an error with its reason, found when the command ends: a
// full disk, a closed descriptor.
TEST(CliProcess, OutputThatCannotBeWrittenIsAnError) {
    const struct {
        const char* redirection;
        const char* reason;
    } cases[] = {
        {"--help >/dev/full", "write error: No space left on device"},
        {"--version >/dev/full", "write error: No space left on device"},
        {"--version >&-", "write error: Bad file descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirection);
        const auto result =
            RunCommand({"sh", "-c", std::string("exec \"$0\" ") + c.redirection, NIMBRAX_CLI_PATH});
        EXPECT_EQ(result.exitCode, cli::kExitFailure) << result.err;
        EXPECT_NE(result.err.find(std::string("nimbrax-cli: ") + c.reason), std::string::npos)
            << result.err;
    }
    EXPECT_EQ(RunCommand({NIMBRAX_CLI_PATH, "--version"}).exitCode, cli::kExitOk);
}

// A find that hardly listens would blame the PC for the silence: below 100 ms is bad usage.
TEST(CliProcess, AWaitTooShortToHearADeviceIsRefused) {
    const std::vector<std::vector<std::string>> commands = {
        {NIMBRAX_CLI_PATH, "find", "--family", "ub", "--wait", "0"},
        {NIMBRAX_CLI_PATH, "set", "--family", "ub", "--mac", "02:4E:58:02:00:01", "--wait", "99",
         "--port", "6000"},
        {NIMBRAX_CLI_PATH, "doctor", "--wait", "50"}};
    for (const auto& command : commands) {
        const auto result = RunCommand(command);
        EXPECT_EQ(result.exitCode, cli::kExitUsage) << result.err;
        EXPECT_NE(result.err.find("--wait"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("not in range 100 to 600000"), std::string::npos) << result.err;
    }
}

std::set<std::string> OptionsIn(const std::string& text, const std::regex& pattern) {
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        options.insert((*it)[1]);
    }
    return options;
}

// Each command's synopsis in the README's command line section, by command ("" for the options
// before any command).
std::map<std::string, std::string> ReadmeSynopses() {
    std::ifstream readme(NIMBRAX_README_PATH);
    std::map<std::string, std::string> synopses;
    std::string line;
    std::string command;
    bool inSection = false;
    const std::regex start(R"(^    nimbrax-cli( ([a-z]+)\b)?)");
    while (std::getline(readme, line)) {
        if (line.starts_with("## ")) {
            inSection = line.starts_with("## Command line");
            continue;
        }
        std::smatch match;
        if (inSection && std::regex_search(line, match, start)) {
            command = match[2];
            synopses[command] += line + "\n";
        } else if (inSection && line.starts_with("        ") && !command.empty()) {
            synopses[command] += line + "\n";
        } else {
            command.clear();
        }
    }
    return synopses;
}

// What --help shows and what the README's synopsis shows are the same options, command by
// command: nothing a script needs is hidden in either.
TEST(CliProcess, HelpAndTheReadmeShowEveryOption) {
    const auto synopses = ReadmeSynopses();
    const std::regex helpLine(R"((?:^|\n)  (?:-\w,)?(--[a-z][a-z-]*))");
    const std::regex synopsisWord(R"((--[a-z][a-z-]*))");
    for (const std::string command : {"", "adapters", "find", "set", "passwd", "doctor", "apply",
                                      "backup", "restore", "assign", "journal", "undo"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> arguments = {NIMBRAX_CLI_PATH};
        if (!command.empty()) {
            arguments.push_back(command);
        }
        arguments.push_back("--help");
        const auto help = RunCommand(arguments);
        EXPECT_EQ(help.exitCode, cli::kExitOk);
        auto shown = OptionsIn(help.out, helpLine);
        ASSERT_TRUE(shown.erase("--help"));
        shown.erase("--help-all");
        const auto synopsis = synopses.find(command);
        const std::string readme = synopsis == synopses.end() ? "" : synopsis->second;
        EXPECT_EQ(OptionsIn(readme, synopsisWord), shown) << help.out << readme;
    }
}

// A write that cannot be journaled is not made: the journal fails before the network is used.
TEST(CliProcess, AFleetRunWithoutItsJournalSendsNothing) {
    char directory[] = "/tmp/nimbrax-journal-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string plan = std::string(directory) + "/plan.json";
    const std::string blocked = std::string(directory) + "/state";
    std::ofstream(plan) << R"([{"family": "ub", "mac": "02:4E:58:02:00:01", "relayPort": 6001}])";
    std::ofstream(blocked) << "a file where the state directory would be";
    setenv("XDG_STATE_HOME", blocked.c_str(), 1);
    const auto result =
        RunCommand({NIMBRAX_CLI_PATH, "apply", plan, "--password-file", plan, "--adapter", "lo"});
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(result.exitCode, cli::kExitFailure) << result.err;
    EXPECT_NE(result.err.find("the journal"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("; nothing was sent"), std::string::npos) << result.err;
    std::remove(plan.c_str());
    std::remove(blocked.c_str());
    rmdir(directory);
}

} // namespace
} // namespace nimbrax::testing
