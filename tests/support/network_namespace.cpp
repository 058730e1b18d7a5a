/*
 * Runs test code inside other Linux network namespaces and reads the test bed's settings from the
 * environment. RunInNamespace and SendFromNamespace both end in RunInNamespaceAt, which switches a
 * short-lived thread, so the caller's own namespace stays as it was. Bed works apart from them and
 * keeps the values it read on first use.
 */
#include "support/network_namespace.h"

#include "platform/udp_socket.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace nimbrax::testing {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

bool RunInNamespace(const std::string& name, const std::function<void()>& work) {
    return RunInNamespaceAt("/run/netns/" + name, work);
}

bool RunInNamespaceAt(const std::string& path, const std::function<void()>& work) {
    bool entered = false;
    // setns moves only the calling thread, hence the helper. Capturing by reference works because
    // join comes before the return; an exception leaving work would end the process.
    std::thread helper([&] {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        entered = setns(fd, CLONE_NEWNET) == 0;
        close(fd);
        if (entered) {
            work();
        }
    });
    helper.join();
    return entered;
}

bool SendFromNamespace(const std::string& name, const platform::Ipv4& source,
                       protocol::ByteView datagram, const platform::Endpoint& destination) {
    bool sent = false;
    const bool entered = RunInNamespace(name, [&] {
        platform::UdpSocket socket;
        // The chain stops at the first failure, and address reuse has to be set before Bind to
        // affect it.
        sent = socket.Open() == 0 && socket.SetReuseAddress(true) == 0 &&
               socket.SetBroadcast(true) == 0 && socket.Bind({source, destination.port}) == 0 &&
               socket.SendTo(datagram, destination) == 0;
    });
    return entered && sent;
}

const TestBed& Bed() {
    // Filled by position, so the order must match TestBed's fields.
    static const TestBed bed{Variable("NIMBRAX_NS_TOOL"),    Variable("NIMBRAX_NS_LAN1"),
                             Variable("NIMBRAX_NS_LAN2"),    Variable("NIMBRAX_TOOL_IF1"),
                             Variable("NIMBRAX_TOOL_IP1"),   Variable("NIMBRAX_DEVICE_IF1"),
                             Variable("NIMBRAX_DEVICE_IP1"), Variable("NIMBRAX_TOOL_IF2"),
                             Variable("NIMBRAX_TOOL_IP2"),   Variable("NIMBRAX_DEVICE_IF2"),
                             Variable("NIMBRAX_DEVICE_IP2"), Variable("NIMBRAX_HOST_NETNS")};
    // ADD_FAILURE does not stop the test: the caller still gets the bed, empty strings included.
    if (bed.toolNs.empty() || bed.deviceIp2.empty()) {
        ADD_FAILURE() << "run the LAN tests through tests/lan/testbed.sh";
    }
    return bed;
}

} // namespace nimbrax::testing
