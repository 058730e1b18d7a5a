#include "discovery/notification.h"
#include "lan/lan_fixture.h"
#include "support/eventually.h"
#include "support/receive_buffer_limit.h"
#include "support/unprivileged_thread.h"

#include <fstream>
#include <sstream>

// The family sockets' receive queue as a normal user gets it: never smaller than the
// system's default, and every reply it could not hold counted.
namespace nimbrax::testing {
namespace {

using protocol::DeviceFamily;

// The namespace's count of datagrams dropped because a socket's queue was full.
long UdpReceiveBufferErrors() {
    std::ifstream snmp("/proc/net/snmp");
    std::string line;
    std::vector<std::string> names;
    while (std::getline(snmp, line)) {
        if (!line.starts_with("Udp: ")) {
            continue;
        }
        std::istringstream words(line.substr(5));
        std::vector<std::string> row{std::istream_iterator<std::string>(words), {}};
        if (names.empty()) {
            names = row;
            continue;
        }
        for (std::size_t i = 0; i < names.size() && i < row.size(); ++i) {
            if (names[i] == "RcvbufErrors") {
                return std::stol(row[i]);
            }
        }
    }
    return -1;
}

TEST_F(LanTest, ANormalUsersQueueIsNeverShrunkBelowTheDefault) {
    const long byDefault = ReadSysctl("/proc/sys/net/core/rmem_default");
    ASSERT_GT(byDefault, 0);
    const struct {
        long limit;
        long granted; // as the kernel books it: twice the value asked for
    } cases[] = {
        {4096, byDefault},              // a request cut to 4 KiB would shrink the queue
        {long{1} << 20, long{2} << 20}, // cut to the limit, still more than the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rmem_max " + std::to_string(c.limit));
        const ReceiveBufferLimit limit(m_bed.hostNetns, c.limit);
        ASSERT_TRUE(limit.isValid());
        ASSERT_TRUE(RunWithoutCapabilities([&] {
            discovery::DiscoveryEngine engine(m_notes.callback(), m_pause);
            ASSERT_FALSE(engine.Startup().has_value());
            engine.BindFamilySockets(m_bed.toolIp1);
            for (DeviceFamily family : protocol::kFamilyOrder) {
                EXPECT_TRUE(engine.IsBound(family));
                EXPECT_EQ(engine.ReceiveQueueBytes(family), c.granted);
            }
        }));
    }
}

TEST_F(LanTest, RepliesTheQueueCouldNotHoldAreCountedForTheFind) {
    const DeviceFamily family = DeviceFamily::UB;
    constexpr std::size_t kDevices = 500; // within a table: each one is stored or lost
    const ReceiveBufferLimit limit(m_bed.hostNetns, 4096);
    ASSERT_TRUE(limit.isValid());
    StartDevsim(m_bed.lan1Ns, m_bed.deviceIf1,
                {"--family", "ub", "--count", std::to_string(kDevices)});
    const long errorsBefore = UdpReceiveBufferErrors();

    ASSERT_TRUE(RunWithoutCapabilities([&] {
        // The owner holds the receiver inside its first notification, as a window busy
        // elsewhere would: the burst overflows the default queue meanwhile.
        std::atomic<bool> released{false};
        discovery::DiscoveryEngine engine(
            [&](DeviceFamily, int lParam) {
                while (lParam == discovery::kFindReplyArrived && !released.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            },
            m_pause);
        const struct Release {
            std::atomic<bool>& flag;
            ~Release() { flag.store(true); }
        } release{released};
        ASSERT_FALSE(engine.Startup().has_value());
        engine.BindFamilySockets(m_bed.toolIp1);
        ASSERT_TRUE(engine.FindDevices(family));
        ASSERT_TRUE(Eventually([&] { return engine.LostReplies(family) > 0; }));
        released.store(true);

        const discovery::DeviceTable& table = engine.Table(family);
        ASSERT_TRUE(Eventually([&] {
            return table.count() + engine.LostReplies(family) == kDevices;
        })) << table.count()
            << " stored, " << engine.LostReplies(family) << " lost";
        EXPECT_EQ(UdpReceiveBufferErrors() - errorsBefore,
                  static_cast<long>(engine.LostReplies(family)));

        // The next find counts afresh: its own losses only, if any.
        ASSERT_TRUE(engine.FindDevices(family));
        ASSERT_TRUE(Eventually([&] {
            return table.count() + engine.LostReplies(family) == kDevices;
        })) << table.count()
            << " stored, " << engine.LostReplies(family) << " lost";
    }));
}

} // namespace
} // namespace nimbrax::testing
