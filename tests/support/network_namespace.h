#pragma once

#include "platform/ipv4.h"
#include "protocol/bytes.h"

#include <functional>
#include <string>

namespace nimbrax::testing {

// Runs work on a helper thread that has joined the named network namespace; sockets opened
// there stay in that namespace. False when the namespace cannot be entered.
bool RunInNamespace(const std::string& name, const std::function<void()>& work);
// The same for a namespace given as a path (/proc/PID/ns/net).
bool RunInNamespaceAt(const std::string& path, const std::function<void()>& work);

// Sends one datagram from an address of the named namespace and the destination's port, as a
// device on that LAN does. False when it was not sent.
bool SendFromNamespace(const std::string& name, const platform::Ipv4& source,
                       protocol::ByteView datagram, const platform::Endpoint& destination);

// The names and addresses of the bed made by tests/lan/testbed.sh, from its environment.
struct TestBed {
    std::string toolNs, lan1Ns, lan2Ns;
    std::string toolIf1, toolIp1, deviceIf1, deviceIp1;
    std::string toolIf2, toolIp2, deviceIf2, deviceIp2;
    std::string hostNetns; // path of the namespace the bed was made from
};

// Fails the current test when the process was not started by the test bed.
const TestBed& Bed();

} // namespace nimbrax::testing
