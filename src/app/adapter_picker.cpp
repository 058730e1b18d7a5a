/*
 * Keeps the adapter combo box, the remembered choice and the PC's own addresses in step. List does
 * the central work: it queries the adapters, refills the combo box and sets the members that the
 * getters and UpdateList read. ListRemembered and TakePicked set m_everyAdapter before they call
 * List, which may clear it again. The device list learns of a new choice only when UpdateList is
 * called.
 */
#include "app/adapter_picker.h"

#include "adapters/adapter_list.h"
#include "adapters/adapter_profile.h"
#include "adapters/adapter_query.h"
#include "editor/window_controls.h"
#include "ui/device_list_view.h"
#include "ui/list_values.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

#include <QComboBox>
#include <QCoreApplication>

namespace nimbrax::app {
namespace {

namespace ids = editor::ids;

// The adapter list's last item: every adapter with an IPv4 address at once, through the
// every-interface binding.
constexpr const char* kEveryAdapterItem = QT_TRANSLATE_NOOP("MainWindow", "모든 어댑터");
// Stands in m_ip while every adapter is selected. An adapter without an IPv4 address has the same
// text, so m_everyAdapter and not m_ip tells the two apart.
constexpr const char* kEveryAddress = "0.0.0.0";

QString EveryAdapterText() {
    return QCoreApplication::translate("MainWindow", kEveryAdapterItem);
}

} // namespace

AdapterPicker::AdapterPicker(ui::TemplateDialog& window, const adapters::AdapterQuery& query,
                             adapters::AdapterProfile& profile)
    : m_window(window)
    , m_query(query)
    , m_profile(profile) {}

void AdapterPicker::ListRemembered() {
    // Loaded before List runs, because List reads the flag to decide which item to select.
    m_everyAdapter = m_profile.LoadEveryAdapter();
    List(m_profile.LoadRememberedAdapter());
}

void AdapterPicker::List(const std::string& remembered, const std::string& pickedInterface) {
    QComboBox* combo = m_window.comboBox(ids::kAdapterCombo);
    combo->clear();
    const auto adapters = m_query.ListAdapters();
    // A failed query counts as no adapters here: the combo box stays empty, m_ip becomes empty and
    // m_everyAdapter ends up false.
    const auto listed = adapters.value_or(std::vector<adapters::AdapterEntry>{});
    const adapters::AdapterChoice choice =
        adapters::ChooseAdapter(listed, remembered, pickedInterface);
    m_localAddresses.clear();
    for (std::size_t i = 0; i < choice.items.size(); ++i) {
        // The item names its interface: two interfaces may hold the same address.
        combo->insertItem(static_cast<int>(i), ui::FromUtf8(choice.items[i]),
                          ui::FromUtf8(listed[i].description));
        const auto address = ui::Ipv4Value(ui::FromUtf8(listed[i].address));
        if (address && *address != 0) {
            m_localAddresses.push_back({*address,
                                        ui::Ipv4Value(ui::FromUtf8(listed[i].netmask)).value_or(0),
                                        ui::FromUtf8(listed[i].description)});
        }
    }
    // Every adapter at once means something only while one has an address.
    m_everyAdapter = m_everyAdapter && !m_localAddresses.empty();
    // Added after the adapters, so that their combo box indexes stay equal to their positions in
    // the choice. This item carries no interface name as its data.
    if (!m_localAddresses.empty()) {
        combo->insertItem(combo->count(), EveryAdapterText());
    }
    if (m_everyAdapter) {
        combo->setCurrentIndex(combo->count() - 1);
        m_ip = kEveryAddress;
        m_interface.clear();
        return;
    }
    combo->setCurrentIndex(static_cast<int>(choice.selected.value_or(0)));
    m_ip = choice.adapterIp;
    m_interface = choice.adapterInterface;
}

bool AdapterPicker::TakePicked() {
    const QComboBox* combo = m_window.comboBox(ids::kAdapterCombo);
    // The item is recognised by its text and by its place at the end, where List puts it.
    const bool every =
        combo->currentText() == EveryAdapterText() && combo->currentIndex() == combo->count() - 1;
    const std::string address =
        every ? kEveryAddress : adapters::AdapterAddressOf(combo->currentText().toStdString());
    // Leaves before a member or the profile is touched, which is what keeps the earlier choice
    // intact.
    if (address.empty()) {
        return false;
    }
    m_everyAdapter = every;
    // Both arguments are copies made before List clears the combo box they were read from.
    List(address, combo->currentData().toString().toStdString());
    // The address entry keeps the last single adapter: it reads as it always did.
    if (m_everyAdapter) {
        m_profile.SaveEveryAdapter(true);
    } else {
        // Saves what List really selected: if the picked adapter has gone since, that is the first
        // one and not the address picked.
        m_profile.SaveRememberedAdapter(m_ip);
        // The flag is written only when it has to change.
        if (m_profile.LoadEveryAdapter()) {
            m_profile.SaveEveryAdapter(false);
        }
    }
    return true;
}

void AdapterPicker::RefreshItems() {
    const auto adapters = m_query.ListAdapters();
    // Unlike in List, a failed query leaves the items as they were.
    if (!adapters) {
        return;
    }
    QComboBox* combo = m_window.comboBox(ids::kAdapterCombo);
    for (int i = 0; i < combo->count(); ++i) {
        const std::string address = adapters::AdapterAddressOf(combo->itemText(i).toStdString());
        const QString interfaceName = combo->itemData(i).toString();
        for (const adapters::AdapterEntry& adapter : *adapters) {
            // Address and interface name must both match, since either may have moved to another
            // adapter. Only the text is replaced, so index and item data stay, and an adapter
            // whose address changed keeps its old text until List runs.
            if (adapter.address == address && ui::FromUtf8(adapter.description) == interfaceName) {
                combo->setItemText(i, ui::FromUtf8(adapters::AdapterItemText(adapter)));
            }
        }
    }
}

void AdapterPicker::UpdateList() {
    ui::DeviceListView* list = m_window.deviceList(ids::kDeviceList);
    list->setAdapterColumnShown(m_everyAdapter);
    // A row names its adapter when its reply said where it came in; else it is the one picked.
    list->setLocalAddresses(m_localAddresses,
                            m_everyAdapter ? std::nullopt : ui::Ipv4Value(ui::FromUtf8(m_ip)));
}

QString AdapterPicker::Text() const {
    if (m_everyAdapter) {
        return EveryAdapterText();
    }
    // "<address>     <interface> [<MAC>]" without the MAC, one blank between the rest.
    const QString item = m_window.comboBox(ids::kAdapterCombo)->currentText();
    // simplified() turns the five blanks after the address into one. Without a " [" indexOf gives
    // -1, and left(-1) keeps the whole text.
    const QString shown = item.left(item.indexOf(QStringLiteral(" ["))).simplified();
    return shown.isEmpty() ? ui::FromUtf8(m_ip) : shown;
}

std::vector<protocol::Ipv4Address> AdapterPicker::PcAddresses() const {
    std::vector<protocol::Ipv4Address> addresses;
    for (const protocol::LocalNetwork& local : PcNetworks()) {
        addresses.push_back(local.address);
    }
    return addresses;
}

std::vector<protocol::LocalNetwork> AdapterPicker::PcNetworks() const {
    std::vector<protocol::LocalNetwork> networks;
    // Follows the order of the combo box, without the adapters that have no address. A netmask of
    // 0 here means it was not known.
    for (const ui::LocalAddress& local : m_localAddresses) {
        networks.push_back({protocol::AddressFromNumber(local.address),
                            protocol::AddressFromNumber(local.netmask)});
    }
    return networks;
}

} // namespace nimbrax::app
