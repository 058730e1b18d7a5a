#pragma once

#include "discovery/discovery_engine.h"
#include "platform/udp_socket.h"
#include "protocol/bytes.h"
#include "support/debug_capture.h"
#include "support/devsim_process.h"
#include "support/network_namespace.h"
#include "support/notification_log.h"
#include "support/recording_pause.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nimbrax::testing {

// Engines on the bed's tool side, simulators on its device LANs, every wait instant.
class LanTest : public ::testing::Test {
protected:
    ~LanTest() override;

    // Started, and bound to the adapter with this address.
    std::unique_ptr<discovery::DiscoveryEngine> MakeEngine(const std::string& adapterIp);
    // A simulator on the LAN namespace's device interface; the test fails unless it gets ready.
    DevsimProcess& StartDevsim(const std::string& netns, const std::string& interfaceName,
                               std::vector<std::string> arguments);
    // A records file for a simulator, removed with the fixture.
    std::string WriteRecords(const std::string& json);
    // Sends one datagram from the device address of a LAN namespace, from the family port.
    void SendFromLan(const std::string& netns, const std::string& deviceIp,
                     protocol::ByteView datagram, const platform::Endpoint& destination);

    const TestBed& m_bed = Bed();
    RecordingPause m_pause;
    NotificationLog m_notes;
    DebugCapture m_debug;
    std::vector<std::unique_ptr<DevsimProcess>> m_simulators;
    std::vector<std::string> m_files;
};

std::set<protocol::MacAddress> MacsIn(const discovery::DeviceTable& table,
                                      protocol::DeviceFamily family);
std::set<protocol::MacAddress> DefaultMacs(protocol::DeviceFamily family, std::size_t first,
                                           std::size_t count);
platform::Ipv4 Ip(const std::string& dotted);

} // namespace nimbrax::testing
