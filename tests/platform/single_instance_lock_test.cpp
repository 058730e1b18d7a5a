/*
 * Exercises SingleInstanceLock with real files, directories and processes. The tests take a lock
 * twice in one process, kill a child that holds it, and plant obstacles where the lock file or its
 * directory belongs. They tell apart two refusals: HeldByAnotherCopy, when someone has the lock,
 * and Unavailable, when it could not be tried. Helper objects set XDG_RUNTIME_DIR and make
 * temporary directories, and undo both at scope end, so they have to be constructed before the
 * lock that depends on them.
 */
#include "platform/single_instance_lock.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nimbrax::platform {
namespace {

using State = SingleInstanceLock::State;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// The process id keeps test runs side by side from contending for one lock. Within one process the
// name is the same on each call, so a test that needs another lock adds a suffix.
std::string UniqueName() {
    return "nimbrax-lock-test-" + std::to_string(getpid());
}

// XDG_RUNTIME_DIR as a test wants it, put back afterwards.
class RuntimeDir {
public:
    explicit RuntimeDir(const std::optional<std::string>& value) {
        // The old value is copied before Set runs, because setenv may overwrite or free the text
        // getenv points to. If the variable was absent, m_saved stays empty and the destructor
        // unsets it again.
        if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) {
            m_saved = saved;
        }
        Set(value);
    }
    ~RuntimeDir() { Set(m_saved); }
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;

private:
    static void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv("XDG_RUNTIME_DIR", value->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    std::optional<std::string> m_saved;
};

// A fresh directory of the test's own (mode 0700), removed afterwards.
class TempDir {
public:
    TempDir() {
        char path[] = "/tmp/nimbrax-lock-XXXXXX";
        m_path = mkdtemp(path);
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have taken away the write permission that its owner needs to delete entries
        // inside. Errors go into the ignored code, since a destructor must not throw.
        fs::permissions(m_path, fs::perms::owner_all, ignored);
        fs::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Runs `body` in a child process and returns its exit status.
int InChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips the exit handlers and the buffered output that the child inherited from the
        // test process, so nothing runs or prints twice.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // An exit status lies between 0 and 255, so -1 can only mean that the child did not end by
    // itself, for example because a signal killed it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
    const std::string name = UniqueName();
    {
        SingleInstanceLock first(name);
        ASSERT_TRUE(first.acquired()) << first.problem();
        SingleInstanceLock second(name); // a second open, as a second copy makes
        EXPECT_EQ(second.state(), State::HeldByAnotherCopy);
    }
    // Both earlier objects are gone at the end of the block above, so the same name can be taken
    // again.
    SingleInstanceLock again(name);
    EXPECT_TRUE(again.acquired());
}

TEST(SingleInstanceLock, SystemReleasesTheLockOfAKilledHolder) {
    const std::string name = UniqueName() + "-killed";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        SingleInstanceLock held(name);
        const char state = held.acquired() ? '1' : '0';
        (void)!write(ready[1], &state, 1);
        pause();
        _exit(0);
    }
    char state = 0;
    // Blocks until the child has tried the lock and reported the result. Without this wait the
    // parent could get to the lock first.
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, '1');
    EXPECT_EQ(SingleInstanceLock(name).state(), State::HeldByAnotherCopy);
    // SIGKILL lets no destructor run in the child, so the release can come only from the system.
    // The waitpid that follows is needed because kill returns before the process is surely gone.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(SingleInstanceLock(name).acquired());
}

TEST(SingleInstanceLock, WithoutARuntimeDirectoryTheLockIsInAPrivateDirectory) {
    const TempDir parent;
    const RuntimeDir unset(std::nullopt);
    const std::string name = UniqueName();
    SingleInstanceLock first(name, parent.path());
    ASSERT_TRUE(first.acquired()) << first.problem();
    const fs::path directory = fs::path(parent.path()) / ("nimbrax-" + std::to_string(getuid()));
    EXPECT_EQ(fs::path(first.path()).parent_path(), directory);
    struct stat status {};
    ASSERT_EQ(lstat(directory.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, getuid());
    EXPECT_EQ(SingleInstanceLock(name, parent.path()).state(), State::HeldByAnotherCopy);
}

// Anything that keeps the lock from being tried is no sign of another copy.
TEST(SingleInstanceLock, ALockThatCannotBeTriedIsUnavailableNotHeld) {
    const bool root = getuid() == 0;
    const struct {
        const char* what;
        bool needsRoot;
        bool runtimeDir; // else the fallback directory under the temporary one
        // Prepares the directory the lock goes in (dir) and returns the lock's name.
        std::function<void(const fs::path& dir, const std::string& name)> plant;
    } cases[] = {
        {"a link planted where the lock goes", false, true,
         [](const fs::path& dir, const std::string& name) {
             // The target does not exist. An open with O_CREAT that followed the link would create
             // a file there and succeed instead of being refused.
             fs::create_symlink(dir / "elsewhere", dir / (name + ".lock"));
         }},
        {"a lock file another user made", true, true,
         [](const fs::path& dir, const std::string& name) {
             const fs::path file = dir / (name + ".lock");
             // Root can open this file whoever owns it, so the expected refusal has to come from a
             // look at the owner, not from a failed open.
             close(open(file.c_str(), O_CREAT | O_WRONLY, 0666));
             ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
         }},
        {"a runtime directory others may enter", false, true,
         [](const fs::path& dir, const std::string&) {
             fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
         }},
        {"a fallback directory another user made first", true, false,
         [](const fs::path& dir, const std::string&) {
             fs::create_directory(dir);
             fs::permissions(dir, fs::perms::owner_all);
             ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
         }},
        {"a link planted as the fallback directory", false, false,
         [](const fs::path& dir, const std::string&) {
             // The link leads to the temporary directory, which has the right owner and mode 0700.
             // A check that followed the link would find nothing wrong, so the link itself has to
             // be noticed.
             fs::create_directory_symlink(dir.parent_path(), dir);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) {
            continue; // only root can make a file or directory another user owns
        }
        const TempDir temp;
        const std::string name = UniqueName();
        // With runtimeDir the obstacle goes into the temporary directory itself. Otherwise dir is
        // the per-user directory below it, such as nimbrax-1000 for user 1000, which does not
        // exist until plant makes it.
        const fs::path dir = c.runtimeDir
                                 ? fs::path(temp.path())
                                 : fs::path(temp.path()) / ("nimbrax-" + std::to_string(getuid()));
        c.plant(dir, name);
        const RuntimeDir runtime(c.runtimeDir ? std::optional(temp.path()) : std::nullopt);
        const SingleInstanceLock lock(name, temp.path());
        EXPECT_EQ(lock.state(), State::Unavailable);
        EXPECT_NE(lock.problem().find(dir.string()), std::string::npos) << lock.problem();
    }
}

TEST(SingleInstanceLock, APermissionErrorIsUnavailable) {
    const TempDir parent;
    // Mode 0555: anyone may list and enter the directory, but without write permission nothing can
    // be created in it.
    fs::permissions(parent.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const RuntimeDir unset(std::nullopt);
    // Root may write anywhere: the child gives that up first.
    const int state = InChild([&] {
        // The group goes first, because after setuid the process no longer has the right to change
        // it. A status of 100 tells that giving up root failed, so the lock was not tried.
        if (getuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            return 100;
        }
        const SingleInstanceLock lock(UniqueName(), parent.path());
        const bool named = lock.problem().find("Permission denied") != std::string::npos;
        // One exit status carries both results: the state, plus ten if the problem text names the
        // permission error.
        return static_cast<int>(lock.state()) + (named ? 10 : 0);
    });
    EXPECT_EQ(state, static_cast<int>(State::Unavailable) + 10);
}

} // namespace
} // namespace nimbrax::platform
