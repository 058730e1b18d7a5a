/*
 * Runs FlushNeighbourCache against the kernel's real neighbour table, which is filled and read
 * back through the ip command. The fixture first moves the process into a fresh network namespace
 * and builds the interfaces d0 and d1 there. Each test then adds entries, flushes by interface
 * index and searches the listing for the addresses that should be left.
 */
#include "platform/neighbour_cache.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace nimbrax::platform {
namespace {

std::string Shell(const std::string& command) {
    std::string out;
    // stderr joins the output, so a setup command that fails returns its message and the fixture's
    // comparison with an empty string stops the test.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::array<char, 256> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe)) {
        out += buffer.data();
    }
    if (pipe) {
        pclose(pipe);
    }
    return out;
}

// The test owns a private network namespace with two veth interfaces, so it changes
// nothing on the host.
class NeighbourCache : public ::testing::Test {
protected:
    void SetUp() override {
        // Commands started by Shell inherit the new namespace. Every test enters another one, so
        // the names d0 and d1 are free again.
        if (geteuid() != 0 || unshare(CLONE_NEWNET) != 0) {
            GTEST_SKIP() << "needs root to create a private network namespace";
        }
        for (const char* setup :
             {"ip link add d0 type veth peer name d0p", "ip link add d1 type veth peer name d1p",
              "ip link set d0 up", "ip link set d1 up", "ip addr add 10.77.0.1/24 dev d0",
              "ip addr add 10.88.0.1/24 dev d1"}) {
            ASSERT_EQ(Shell(setup), "") << setup;
        }
    }
};

TEST_F(NeighbourCache, ForgetsLearnedEntriesOfOneInterfaceOnly) {
    Shell("ip neigh add 10.77.0.2 lladdr 02:00:00:00:00:02 dev d0 nud reachable");
    Shell("ip neigh add 10.77.0.3 lladdr 02:00:00:00:00:03 dev d0 nud stale");
    Shell("ip neigh add 10.77.0.9 lladdr 02:00:00:00:00:09 dev d0 nud permanent");
    Shell("ip neigh add 10.88.0.2 lladdr 02:00:00:00:00:04 dev d1 nud reachable");

    FlushNeighbourCache(if_nametoindex("d0"));

    const std::string d0 = Shell("ip -4 neigh show dev d0");
    EXPECT_EQ(d0.find("10.77.0.2 "), std::string::npos) << d0;
    EXPECT_EQ(d0.find("10.77.0.3 "), std::string::npos) << d0;
    EXPECT_NE(d0.find("10.77.0.9 "), std::string::npos) << "permanent entries stay: " << d0;
    EXPECT_NE(Shell("ip -4 neigh show dev d1").find("10.88.0.2 "), std::string::npos);
}

TEST_F(NeighbourCache, UnknownInterfaceChangesNothing) {
    Shell("ip neigh add 10.77.0.2 lladdr 02:00:00:00:00:02 dev d0 nud reachable");
    FlushNeighbourCache(0);
    FlushNeighbourCache(9999);
    EXPECT_NE(Shell("ip -4 neigh show dev d0").find("10.77.0.2 "), std::string::npos);
}

} // namespace
} // namespace nimbrax::platform
