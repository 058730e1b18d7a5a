#pragma once

#include "devsim/simulated_device.h"

#include <optional>
#include <string>
#include <vector>

namespace nimbrax::devsim {

// What a device of the family does with a datagram it hears.
struct CommandOutcome {
    bool find = false;                                 // every device answers with its reply
    std::optional<std::vector<protocol::Byte>> answer; // an acknowledgement to send
    std::string log;                                   // what happened, for the log; may be empty
    SimulatedDevice* taken = nullptr; // the device that took a set or password command
};

// Set and password commands change the device whose MAC they name; a UB, UB3 or UB Quin set
// command only when the password it echoes is the device's current one. Without `apply` the
// device acknowledges them and changes nothing, as a faulty device would.
CommandOutcome HandleDatagram(protocol::DeviceFamily family, protocol::ByteView datagram,
                              std::vector<SimulatedDevice>& devices, bool apply = true);

// Notes each "MAC=field" on its device (SimulatedDevice::keeps); an error text when no device
// has the MAC or the field is none its set command changes.
std::optional<std::string> MarkKeptFields(std::vector<SimulatedDevice>& devices,
                                          const std::vector<std::string>& kept);

} // namespace nimbrax::devsim
