/*
 * Turns adapter entries into combo box lines and decides which entry is selected. AdapterItemText
 * puts the address first and AdapterAddressOf reads it back from such a line, so the two must
 * agree on the blanks after the address. ChooseAdapter makes one pass over the entries and returns
 * the texts together with the selected entry's position, address and name.
 */
#include "adapters/adapter_list.h"

#include "report/terminal_text.h"

#include <cstdio>

namespace nimbrax::adapters {

std::string AdapterItemText(const AdapterEntry& adapter) {
    std::string mac;
    for (std::uint8_t byte : adapter.hardwareAddress) {
        // Two hex digits and the terminating null: a byte never needs more with "%02X".
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        if (!mac.empty()) {
            mac += ':';
        }
        mac += pair;
    }
    // An interface may be named with any bytes but '/' and blanks: escapes, line breaks too.
    return adapter.address + "     " + report::EscapeControls(adapter.description) + " [" + mac +
           "]";
}

std::string AdapterAddressOf(std::string_view itemText) {
    const std::size_t separator = itemText.find("   ");
    return separator == std::string_view::npos ? std::string()
                                               : std::string(itemText.substr(0, separator));
}

AdapterChoice ChooseAdapter(const std::vector<AdapterEntry>& adapters, std::string_view remembered,
                            std::string_view preferredInterface) {
    AdapterChoice choice;
    bool preferredFound = false;
    for (std::size_t position = 0; position < adapters.size(); ++position) {
        const AdapterEntry& adapter = adapters[position];
        // Until the preferred interface is met, each match replaces the one before. Matches at 0
        // and 2 give 2, but 0 when the preferred interface is at 0.
        if (adapter.address == remembered && !preferredFound) {
            choice.selected = position;
            preferredFound =
                !preferredInterface.empty() && adapter.description == preferredInterface;
        }
        choice.items.push_back(AdapterItemText(adapter));
    }
    if (!choice.selected && !adapters.empty()) {
        choice.selected = 0;
    }
    if (choice.selected) {
        choice.adapterIp = adapters[*choice.selected].address;
        choice.adapterInterface = adapters[*choice.selected].description;
    }
    return choice;
}

} // namespace nimbrax::adapters
