#include "discovery/discovery_engine.h"
#include "protocol/datagram_classifier.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace nimbrax::discovery {
namespace {

using protocol::DeviceFamily;

// Runs in a child process: it uses up every file descriptor but two, so the third family
// socket cannot be created.
int StartWithTwoDescriptorsLeft() {
    std::vector<int> taken;
    for (int fd; (fd = dup(STDERR_FILENO)) >= 0;) {
        taken.push_back(fd);
    }
    close(taken.back());
    taken.pop_back();
    close(taken.back());
    DiscoveryEngine engine([](DeviceFamily, int) {});
    const std::optional<SocketFailure> failure = engine.Startup();
    const bool asExpected =
        failure && failure->family == DeviceFamily::UB3 && failure->errorCode == EMFILE &&
        engine.IsSocketOpen(DeviceFamily::Server) && engine.IsSocketOpen(DeviceFamily::UB) &&
        !engine.IsSocketOpen(DeviceFamily::UB3) && !engine.IsSocketOpen(DeviceFamily::UBQuin) &&
        !engine.FindDevices(DeviceFamily::UBQuin);
    return asExpected ? 0 : 1;
}

TEST(DiscoveryStartup, NamesTheFamilyWhoseSocketCouldNotBeCreatedAndItsErrno) {
    EXPECT_EXIT(std::exit(StartWithTwoDescriptorsLeft()), ::testing::ExitedWithCode(0), "");
}

TEST(DiscoveryStartup, CreatesEveryFamilySocketUnbound) {
    DiscoveryEngine engine([](DeviceFamily, int) {});
    EXPECT_FALSE(engine.Startup().has_value());
    for (DeviceFamily family : protocol::kFamilyOrder) {
        EXPECT_TRUE(engine.IsSocketOpen(family));
        EXPECT_FALSE(engine.IsBound(family));
        EXPECT_FALSE(engine.BroadcastToFamily(family, protocol::FindCommand(family)));
    }
}

} // namespace
} // namespace nimbrax::discovery
