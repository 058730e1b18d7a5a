#pragma once

#include "discovery/send_result.h"
#include "fleet/found_device.h"
#include "protocol/address_rules.h"
#include "protocol/bytes.h"

#include <chrono>
#include <string>
#include <vector>

namespace nimbrax::fleet {

struct FleetFind {
    std::vector<FoundDevice> devices;
    // Why the find could not leave an adapter ("10.77.0.1 (nxa1): Network is unreachable"):
    // what such an adapter lists is no answer from its LAN.
    std::vector<std::string> sendFailures;
};

// The network a fleet command works on: the command line's adapters, or the window's. Every
// call comes from the one thread that runs the command.
class FleetNetwork {
public:
    virtual ~FleetNetwork() = default;
    // Every device of every family that answers one find, on every adapter, in one listen of
    // `wait`; a device several hosts answer for with different replies is marked.
    virtual FleetFind Find(std::chrono::milliseconds wait) = 0;
    // Sends a command on the adapter and interface the device answered on, nowhere else.
    virtual discovery::SendResult Send(const FoundDevice& device, protocol::ByteView command) = 0;
    // Server-family acknowledgements heard since the last call (or the last find).
    virtual int TakeAcknowledgements() = 0;
    // The PC's own IPv4 addresses with their netmasks: no device may be given one, nor the
    // broadcast of one of their networks.
    virtual std::vector<protocol::LocalNetwork> LocalNetworks() = 0;
};

} // namespace nimbrax::fleet
