#pragma once

#include "devsim/simulated_device.h"

#include <cstddef>
#include <string>

namespace nimbrax::devsim {

// Deterministic devices 0 to 65535 per family: the MAC holds the index in two bytes.
inline constexpr std::size_t kDeterministicDevices = 65536;

// The deterministic device number index of a family: the same index always gives the same
// MAC, addresses, name and password.
SimulatedDevice MakeDefaultDevice(protocol::DeviceFamily family, std::size_t index);
protocol::MacAddress DefaultMac(protocol::DeviceFamily family, std::size_t index);
std::string DefaultPassword(std::size_t index); // "pw-<index>"

} // namespace nimbrax::devsim
