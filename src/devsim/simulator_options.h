#pragma once

#include "protocol/device_family.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nimbrax::devsim {

enum class ReplyMode { Broadcast, Unicast };

struct SimulatorOptions {
    std::vector<protocol::DeviceFamily> families; // deterministic devices are made for these
    std::size_t count = 1;                        // deterministic devices per family
    std::size_t firstIndex = 0;
    std::string interfaceName; // one of these two says where the devices are
    std::string address;
    std::string source; // answers carry this address of the interface; empty: its first
    std::string recordsPath;
    ReplyMode reply = ReplyMode::Broadcast;
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds jitter{0};
    unsigned seed = 1;
    bool ackOnly = false; // commands are acknowledged but never applied
    bool forge = false;   // no devices of its own: forges replies for the MACs it sees commanded
    bool quietAfterCommand = false;      // a device that took a command answers no find afterwards
    std::vector<std::string> keptFields; // "MAC=field": that device never changes that field
};

struct ParsedOptions {
    std::optional<SimulatorOptions> options; // none: exit with exitCode (help or an error)
    int exitCode = 0;
};

ParsedOptions ParseOptions(int argc, char** argv);

} // namespace nimbrax::devsim
