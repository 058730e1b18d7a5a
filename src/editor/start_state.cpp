#include "editor/start_state.h"

#include "editor/control_ids.h"
#include "editor/family_radios.h"
#include "editor/list_columns.h"
#include "protocol/ub334_protocol.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace nimbrax::editor {
namespace {

constexpr int kGroupCount = 101; // groups 0 to 100: the item index is the group number

// Inserted by position: the item index is the WifiAuth value.
constexpr const char* kAuthNames[] = {"WPA2", "WPA", "WEP", "NONE"};

} // namespace

void PrepareStartState(ui::TemplateDialog& window) {
    QComboBox* group = window.comboBox(ids::kGroup);
    for (int number = 0; number < kGroupCount; ++number) {
        group->insertItem(number, QString::number(number));
    }
    group->setCurrentIndex(0);
    // No family radio is on yet: the twelve-column set.
    SetupDeviceListColumns(window);
    window.edit(ids::kMacAddress)->setReadOnly(true);
    window.edit(ids::kWifiMac)->setReadOnly(true);
    for (int id : {ids::kRelayAddress, ids::kRelayPort, ids::kName, ids::kSecondAddress}) {
        window.setControlEnabled(id, false);
    }
    CheckOnlyFamily(window, protocol::DeviceFamily::Server);
    for (int id : ids::kModeRadios) {
        window.button(id)->setChecked(id == ids::kClientMode);
        window.setControlShown(id, false);
    }
    window.setControlShown(ids::kGroup, false);
    for (int id : {ids::kApAuth, ids::kStaAuth}) {
        QComboBox* auth = window.comboBox(id);
        for (int index = 0; index < static_cast<int>(std::size(kAuthNames)); ++index) {
            auth->insertItem(index, QString::fromLatin1(kAuthNames[index]));
        }
        auth->setCurrentIndex(static_cast<int>(protocol::WifiAuth::None));
    }
    window.setControlShown(ids::kChangePasswordButton, false);
}

} // namespace nimbrax::editor
