/*
 * Returns the detail form to its blank state and switches the Wi-Fi controls on or off as a set.
 * The two are independent: the reset changes values only, so whether a control is enabled or shown
 * must be settled separately, as SelectFamily does.
 */
#include "editor/form/detail_form.h"

#include "editor/window_controls.h"
#include "platform/debug_output.h"
#include "protocol/ub334_protocol.h"
#include "resources/debug_lines.h"
#include "ui/ip_address_edit.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>
#include <QComboBox>

namespace nimbrax::editor {
namespace {

constexpr ui::IpAddressEdit::Octets kNoAddress{0, 0, 0, 0};
// Used as a combo box index, so the entry for no authentication must stand at this enum value in
// both auth boxes.
constexpr int kAuthNone = static_cast<int>(protocol::WifiAuth::None);

void SetAddresses(ui::TemplateDialog& window, std::span<const int> ids) {
    for (int id : ids) {
        window.ipAddress(id)->setAddress(kNoAddress);
    }
}

// Qt's setChecked emits toggled but not clicked, so a handler tied to a click does not run during
// a reset.
void Check(ui::TemplateDialog& window, int id, bool checked) {
    window.button(id)->setChecked(checked);
}

} // namespace

void ResetDetailForm(ui::TemplateDialog& window) {
    SetAddresses(window, ids::kWiredAddressing);
    for (int id :
         {ids::kMacAddress, ids::kRelayAddress, ids::kSecondAddress, ids::kRelayPort, ids::kName}) {
        window.setControlText(id, {});
    }
    Check(window, ids::kDhcp, false);
    window.comboBox(ids::kGroup)->setCurrentIndex(0);
    // Client mode goes on before the other two go off: in an exclusive Qt group the checked button
    // cannot be switched off directly, only by checking another.
    Check(window, ids::kClientMode, true);
    Check(window, ids::kStandaloneMode, false);
    Check(window, ids::kServerMode, false);

    Check(window, ids::kApEnabled, false);
    window.setControlText(ids::kApSsid, {});
    window.comboBox(ids::kApAuth)->setCurrentIndex(kAuthNone);
    window.setControlText(ids::kApPassword, {});

    Check(window, ids::kStaEnabled, false);
    window.setControlText(ids::kStaSsid, {});
    window.comboBox(ids::kStaAuth)->setCurrentIndex(kAuthNone);
    window.setControlText(ids::kStaPassword, {});

    SetAddresses(window, ids::kWifiAddressing);
    window.setControlText(ids::kWifiMac, {});
    Check(window, ids::kWifiDhcp, false);
}

void EnableWifiSetControl(ui::TemplateDialog& window, bool enable) {
    for (int id : ids::kWifiSetControls) {
        window.setControlEnabled(id, enable);
    }
    // Written once per call, with the same text for on and off.
    platform::WriteDebugLine(resources::debug_lines::kWifiSetControlsSwitched);
}

} // namespace nimbrax::editor
