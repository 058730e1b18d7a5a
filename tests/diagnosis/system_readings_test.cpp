// Readers of /proc texts and the words of fix commands.
#include "diagnosis/kernel_counters.h"
#include "diagnosis/network_settings.h"
#include "diagnosis/shell_words.h"
#include "diagnosis/system_files.h"

#include <gtest/gtest.h>

namespace nimbrax::diagnosis {
namespace {

// Shaped as /proc/net/snmp and /proc/net/netstat print them (kernel 6.x), shortened.
constexpr const char* kSnmp =
    "Ip: Forwarding DefaultTTL InReceives\n"
    "Ip: 2 64 105\n"
    "Udp: InDatagrams NoPorts InErrors OutDatagrams RcvbufErrors SndbufErrors InCsumErrors\n"
    "Udp: 3001 0 1918 1 1917 0 1\n"
    "UdpLite: InDatagrams NoPorts InErrors OutDatagrams RcvbufErrors SndbufErrors\n"
    "UdpLite: 0 0 0 0 0 0\n";
// The third value is 2^64 - 1, the largest a 64-bit counter can hold, so reading it through a
// signed type would fail.
constexpr const char* kNetstat = "TcpExt: SyncookiesSent ArpFilter IPReversePathFilter TW\n"
                                 "TcpExt: 0 0 18446744073709551615 13\n"
                                 "IpExt: InNoRoutes InTruncatedPkts\n"
                                 "IpExt: 0 0\n";

// A value is found by its column: RcvbufErrors is the fifth name in the Udp line, and the fifth
// number below it is 1917. The section must match as a whole, as "Udp" is also the beginning of
// "UdpLite".
TEST(KernelCountersTest, ReadsTheNamedValueOfTheSection) {
    EXPECT_EQ(CounterValue(kSnmp, "Udp", "RcvbufErrors"), 1917u);
    EXPECT_EQ(CounterValue(kSnmp, "Udp", "InErrors"), 1918u);
    EXPECT_EQ(CounterValue(kSnmp, "UdpLite", "RcvbufErrors"), 0u);
    EXPECT_EQ(CounterValue(kNetstat, "TcpExt", "IPReversePathFilter"), 18446744073709551615u);
    EXPECT_EQ(CounterValue(kSnmp, "Udp", "NoSuchCounter"), std::nullopt);
    EXPECT_EQ(CounterValue(kSnmp, "Tcp", "InErrors"), std::nullopt);
    // Text that is no number, and a row with fewer values than names, give no value instead of a
    // misleading 0.
    EXPECT_EQ(CounterValue("Udp: InErrors\nUdp: many\n", "Udp", "InErrors"), std::nullopt);
    EXPECT_EQ(CounterValue("Udp: InErrors RcvbufErrors\nUdp: 5\n", "Udp", "RcvbufErrors"),
              std::nullopt);
}

// Each field is the later reading minus the earlier: 14 - 10 = 4 and 5 - 5 = 0. The third falls
// from 7 to 2, which unsigned subtraction would turn into a huge number, so it is held at 0.
TEST(KernelCountersTest, RiseNeverGoesBelowZero) {
    const KernelCounters rise = CounterRise({10, 5, 7}, {14, 5, 2});
    EXPECT_EQ(rise.reversePathFilter, 4u);
    EXPECT_EQ(rise.udpReceiveBufferErrors, 0u);
    EXPECT_EQ(rise.udpInErrors, 0u);
}

TEST(NetworkSettingsTest, DefaultRoutesOfTheMainTable) {
    const char* routes =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
        "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
        "wg0\t00000000\t00000000\t0001\t0\t0\t50\t00000080\t0\t0\t0\n"
        "eth1\t00000000\t01004DA0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    EXPECT_EQ(DefaultRouteInterfaces(routes), (std::vector<std::string>{"eth0", "eth1"}));
    EXPECT_TRUE(DefaultRouteInterfaces("Iface\tDestination\n").empty());
}

// A name that becomes part of a path must be a single component, so "/", "." and ".." are refused
// while a dot inside a name is fine. The last bad one has 19 characters; Linux allows 15.
TEST(SystemFilesTest, InterfaceNamesInPathsAndSysctlKeys) {
    EXPECT_TRUE(IsPlainInterfaceName("eth0.100"));
    for (const char* bad : {"", ".", "..", "../all", "a/b", "name-longer-than-16"}) {
        EXPECT_FALSE(IsPlainInterfaceName(bad)) << bad;
    }
    // Dots separate the parts of a sysctl key, so a dot within the name is written as "/".
    EXPECT_EQ(SysctlInterfaceKey("eth0.100"), "eth0/100");
}

// Three forms: plain words stay bare, words with blanks or shell characters get single quotes, and
// control or stray bytes need $'...'.
TEST(ShellWordsTest, QuotesWhatAShellWouldRead) {
    EXPECT_EQ(ShellWord("net.ipv4.conf.eth0/100.rp_filter=0"),
              "net.ipv4.conf.eth0/100.rp_filter=0");
    EXPECT_EQ(ShellWord("x;reboot"), "'x;reboot'");
    // Nothing can be escaped within single quotes, so the quote is closed, an escaped ' added and
    // the quote opened again.
    EXPECT_EQ(ShellWord("it's"), "'it'\\''s'");
    EXPECT_EQ(ShellWord("$(id)"), "'$(id)'");
    EXPECT_EQ(ShellWord("a = 0"), "'a = 0'");
    // Control characters and stray bytes would drive the terminal the fix is shown on: bash's
    // $'...' holds them escaped and gives the same bytes back.
    EXPECT_EQ(ShellWord("e\x1b]0;T\x07"), "$'e\\x1b]0;T\\x07'");
    EXPECT_EQ(ShellWord("it's\n"), "$'it\\'s\\n'");
    // Inside $'...' a backslash starts an escape, so the one that ends this name has to be
    // doubled.
    EXPECT_EQ(ShellWord("n\x9b\xff\\"), "$'n\\x9b\\xff\\\\'");
}

} // namespace
} // namespace nimbrax::diagnosis
