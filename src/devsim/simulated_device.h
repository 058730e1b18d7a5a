#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <string>
#include <vector>

namespace nimbrax::devsim {

// A simulated device is its find reply: commands it takes rewrite fields of that reply.
struct SimulatedDevice {
    protocol::DeviceFamily family;
    std::vector<protocol::Byte> reply;
    bool raw = false;   // bytes from a records file sent as they are; takes no commands
    bool quiet = false; // answers no find any more (gone quiet after a command)
    std::vector<std::string> keeps{}; // fields it acknowledges but never changes, as a faulty one
};

} // namespace nimbrax::devsim
