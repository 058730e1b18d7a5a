#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The adapter combo box's content: one item per adapter in system order, and which one the
// tool works on.
namespace nimbrax::adapters {

// What the system reports of one adapter.
struct AdapterEntry {
    std::string address; // first IPv4 address, dotted; "0.0.0.0" without one
    std::string description;
    std::vector<std::uint8_t> hardwareAddress;
    std::string netmask{}; // of the address, dotted; empty when not known
};

// "<address>     <description> [<MAC text>]", control characters of the description escaped as
// EscapeControls writes them.
std::string AdapterItemText(const AdapterEntry& adapter);

// Everything before the first three consecutive spaces; empty when there are none.
std::string AdapterAddressOf(std::string_view itemText);

struct AdapterChoice {
    std::vector<std::string> items;
    std::optional<std::size_t> selected; // none only when there are no items
    std::string adapterIp;               // empty when no adapter is listed
    std::string adapterInterface;        // the selected adapter's interface name
};

// Selects the adapter whose address equals the remembered text exactly, else the first
// adapter. When several hold the address: the one of the preferred interface (the item the
// user picked), else the last one.
AdapterChoice ChooseAdapter(const std::vector<AdapterEntry>& adapters, std::string_view remembered,
                            std::string_view preferredInterface = {});

} // namespace nimbrax::adapters
