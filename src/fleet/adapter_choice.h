#pragma once

#include "adapters/adapter_list.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace nimbrax::fleet {

struct AdapterError {
    std::string message;
};

// An adapter a command works on: its address, and the interface that holds it (empty for the
// every-address adapter, or when only the address was named: then the first holding it).
struct AdapterPick {
    std::string address;
    std::string interfaceName;
};

// The adapters a command works on: the one named by --adapter (an address or an interface
// name), every adapter with an IPv4 address for --all-adapters, or else the only such adapter
// there is.
std::variant<std::vector<AdapterPick>, AdapterError>
ChooseAdapters(const std::optional<std::string>& adapterOption, bool allAdapters,
               const std::vector<adapters::AdapterEntry>& adapters);

} // namespace nimbrax::fleet
