#pragma once

#include "diagnosis/adapter_state.h"
#include "diagnosis/finding.h"
#include "diagnosis/network_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nimbrax::diagnosis {

// Exists, up, carrier, IPv4, broadcast: one finding each, as far as the adapter gets.
// `interfaceNames` are offered when the adapter does not exist.
std::vector<Finding> CheckInterface(const AdapterState& adapter,
                                    const std::vector<std::string>& interfaceNames);

// True when a find can run on the adapter at all.
bool CanFind(const AdapterState& adapter);

struct ReversePathInputs {
    std::optional<ReversePathFilter> values;    // none: could not be read
    std::vector<std::string> defaultRoutesVia;  // interfaces of the default routes
    std::optional<std::uint64_t> droppedInFind; // IPReversePathFilter rise; none without a find
};

Finding CheckReversePathFilter(const std::string& adapter, const ReversePathInputs& inputs);

} // namespace nimbrax::diagnosis
