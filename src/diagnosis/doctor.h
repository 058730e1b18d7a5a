#pragma once

#include "diagnosis/adapter_state.h"
#include "diagnosis/finding.h"
#include "protocol/device_family.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Every check on chosen adapters, with a find of its own on each: what `nimbrax-cli doctor`
// runs. It binds the family ports, so it cannot run beside the window on the same adapter.
namespace nimbrax::diagnosis {

struct DoctorRequest {
    std::vector<AdapterState> adapters;
    std::vector<protocol::DeviceFamily> families;
    std::chrono::milliseconds wait{2000}; // collecting replies after the finds
};

// The adapters to examine: the one named (even when it does not exist or has no address),
// every adapter but loopback, or else the only adapter with an IPv4 address, and every
// adapter when there is not exactly one.
std::vector<AdapterState> DoctorAdapters(const std::vector<platform::Adapter>& interfaces,
                                         const std::optional<std::string>& named, bool all);

Report RunDoctor(const DoctorRequest& request);

} // namespace nimbrax::diagnosis
