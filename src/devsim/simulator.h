#pragma once

#include "devsim/simulated_device.h"
#include "devsim/simulator_options.h"

#include <ostream>
#include <vector>

namespace nimbrax::devsim {

// Listens on every simulated family's port on one interface, answers until SIGTERM or
// SIGINT, and logs to out: "ready ..." once bound, "rx <family> <ip>:<port> <hex>" for every
// datagram heard (its own broadcasts aside), and what each command did. Returns the exit code.
int RunSimulator(const SimulatorOptions& options, std::vector<SimulatedDevice> devices,
                 std::ostream& out);

} // namespace nimbrax::devsim
