#include "platform/single_instance_lock.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nimbrax::platform {
namespace {

std::string UniqueName() {
    return "nimbrax-lock-test-" + std::to_string(getpid());
}

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
    const std::string name = UniqueName();
    {
        SingleInstanceLock first(name);
        ASSERT_TRUE(first.acquired()) << first.path();
        SingleInstanceLock second(name);
        EXPECT_FALSE(second.acquired());
    }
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
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, '1');
    EXPECT_FALSE(SingleInstanceLock(name).acquired());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(SingleInstanceLock(name).acquired());
}

} // namespace
} // namespace nimbrax::platform
