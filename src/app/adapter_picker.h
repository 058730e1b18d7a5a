#pragma once

#include "protocol/address_rules.h"
#include "protocol/bytes.h"
#include "ui/device_list_model.h"

#include <QString>
#include <string>
#include <vector>

namespace nimbrax::adapters {
class AdapterProfile;
class AdapterQuery;
} // namespace nimbrax::adapters
namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::app {

// The adapter choice at the top of the window: the adapters listed, the one picked and the
// profile that remembers it, and what the device list learns from them.
class AdapterPicker {
public:
    AdapterPicker(ui::TemplateDialog& window, const adapters::AdapterQuery& query,
                  adapters::AdapterProfile& profile);

    // The remembered adapter (and whether every adapter was searched), listed.
    void ListRemembered();
    // Lists the adapters again and selects the remembered one, or the first; of several
    // with the remembered address, the picked interface's, else the last. "모든 어댑터" ends
    // the list when an adapter has an IPv4 address; it is selected while every adapter is
    // searched.
    void List(const std::string& remembered, const std::string& pickedInterface = {});
    // The user picked an item: it is listed as picked and remembered. False when the item
    // names no adapter; nothing changed then.
    bool TakePicked();
    // The items show each adapter as it is now: one plugged in again may have a new MAC. The
    // choice stays.
    void RefreshItems();
    // The list's marks follow the adapters: the PC's addresses and the adapter of each row.
    void UpdateList();

    // "<address> <interface>" of the picked item, or "모든 어댑터".
    QString Text() const;
    std::vector<protocol::Ipv4Address> PcAddresses() const;
    // The same with each address's netmask, for the address rules.
    std::vector<protocol::LocalNetwork> PcNetworks() const;
    const std::string& ip() const { return m_ip; }
    const std::string& interfaceName() const { return m_interface; }
    bool isEveryAdapter() const { return m_everyAdapter; }

private:
    ui::TemplateDialog& m_window;
    const adapters::AdapterQuery& m_query;
    adapters::AdapterProfile& m_profile;
    std::string m_ip;
    std::string m_interface;     // the selected item's interface name
    bool m_everyAdapter = false; // "모든 어댑터" is selected
    std::vector<ui::LocalAddress> m_localAddresses;
};

} // namespace nimbrax::app
