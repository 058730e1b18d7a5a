#pragma once

#include "protocol/device_family.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace nimbrax::editor {

struct WriteContext;

// How long every save waits after forgetting the neighbours before it goes on.
inline constexpr std::chrono::milliseconds kNeighbourCacheSettle{30};

// The first step every save takes, on every click: the adapter's neighbour (ARP) entries are
// forgotten, so that a device which takes a new address is looked up again.
void ForgetAdapterNeighbours(std::string_view adapterIp);

// More than one host answers for the device in the table's slot, so which one a command would
// reach is unknown: says so and returns true. Nothing is sent then, as by the command line.
bool RefuseSeveralHosts(const WriteContext& context, protocol::DeviceFamily family,
                        int selectedIndex);

} // namespace nimbrax::editor
