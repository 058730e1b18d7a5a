/*
 * Builds the same snapshot from two sources: the live controls after a fill, and the settings a
 * save has read. The two are meant for comparison with ==, so both must keep the address order and
 * describe the DHCP box and MAC text alike.
 */
#include "editor/form/form_snapshot.h"

#include "editor/form/form_settings.h"
#include "editor/window_controls.h"
#include "protocol/address_rules.h"
#include "protocol/display_format.h"
#include "ui/ip_address_edit.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>

namespace nimbrax::editor {
namespace {

// The fields of the wired address controls, in the snapshot's order.
constexpr std::array<std::string_view, 3> kWiredKeys{"ip", "netmask", "gateway"};

} // namespace

FormSnapshot ReadFormSnapshot(const ui::TemplateDialog& window) {
    FormSnapshot snapshot;
    for (std::size_t i = 0; i < ids::kWiredAddressing.size(); ++i) {
        snapshot.addresses[i] = window.ipAddress(ids::kWiredAddressing[i])->packedAddress();
    }
    snapshot.dhcp = window.button(ids::kDhcp)->isChecked();
    snapshot.macText = window.controlText(ids::kMacAddress).toStdString();
    return snapshot;
}

FormSnapshot SnapshotOf(const FormSettings& form) {
    FormSnapshot snapshot;
    for (std::size_t i = 0; i < snapshot.addresses.size(); ++i) {
        const auto* address = form.settings.find(kWiredKeys[i]);
        const auto* text = address != nullptr ? std::get_if<std::string>(address) : nullptr;
        const auto ip = text != nullptr ? protocol::ParseIpv4(*text) : std::nullopt;
        // A missing key, a value that is not text and a text that does not parse all end up as 0.
        snapshot.addresses[i] = ip ? protocol::AddressNumber(*ip) : 0;
    }
    const auto* dhcp = form.settings.find("dhcp");
    // ReadFormSettings stores the box as the integer 1 or 0. std::get throws if the value is held
    // as another type.
    snapshot.dhcp = dhcp != nullptr && std::get<std::int64_t>(*dhcp) == 1;
    // Taken from the typed text, not from the settings, where a MAC that cannot be read has no
    // value.
    snapshot.macText = form.texts.macText;
    return snapshot;
}

} // namespace nimbrax::editor
