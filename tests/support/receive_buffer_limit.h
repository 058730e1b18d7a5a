#pragma once

#include "support/host_sysctl.h"

namespace nimbrax::testing {

// net.core.rmem_max, the limit of a receive queue asked for without privilege, for the life of
// the object.
class ReceiveBufferLimit : public HostSysctl {
public:
    ReceiveBufferLimit(std::string hostNetns, long bytes)
        : HostSysctl(std::move(hostNetns), "rmem_max", bytes) {}
};

} // namespace nimbrax::testing
