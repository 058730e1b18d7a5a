#pragma once

#include "adapters/adapter_list.h"
#include "platform/network_interfaces.h"

#include <optional>
#include <vector>

namespace nimbrax::adapters {

// The PC's network adapters, in the system's order.
class AdapterQuery {
public:
    virtual ~AdapterQuery() = default;
    // Nothing when the system cannot be asked.
    virtual std::optional<std::vector<AdapterEntry>> ListAdapters() const = 0;
};

class SystemAdapterQuery final : public AdapterQuery {
public:
    std::optional<std::vector<AdapterEntry>> ListAdapters() const override;
};

// The network adapters among the system's interfaces: every one but the loopback interface,
// which leads to no device. An interface is described by its name.
std::vector<AdapterEntry> NetworkAdapters(const std::vector<platform::Adapter>& interfaces);

} // namespace nimbrax::adapters
