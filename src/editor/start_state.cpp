#include "editor/start_state.h"

#include "editor/family/family_radios.h"
#include "editor/list/list_columns.h"
#include "editor/window_controls.h"
#include "protocol/message_fields.h"
#include "protocol/ub334_protocol.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace nimbrax::editor {
namespace {

const protocol::FieldRow& RowOf(protocol::DeviceFamily family, std::string_view key) {
    return *protocol::FindRow(family, key);
}

} // namespace

void PrepareStartState(ui::TemplateDialog& window) {
    // The group row's numbers from 0: the item index is the group number.
    const protocol::FieldRow& groups = RowOf(protocol::DeviceFamily::UBQuin, "group");
    QComboBox* group = window.comboBox(ids::kGroup);
    for (auto number = groups.min; number <= groups.max; ++number) {
        group->insertItem(static_cast<int>(number), QString::number(number));
    }
    group->setCurrentIndex(0);
    // Its description names the range ("%1" to "%2") as the row sets it.
    group->setAccessibleDescription(group->accessibleDescription().arg(groups.min).arg(groups.max));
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
    // Inserted by position: the item index is the authentication value.
    const struct {
        int id;
        std::string_view key;
    } auths[] = {{ids::kApAuth, "apAuth"}, {ids::kStaAuth, "staAuth"}};
    for (const auto& auth : auths) {
        QComboBox* combo = window.comboBox(auth.id);
        for (const protocol::ValueName& name : RowOf(protocol::DeviceFamily::UB3, auth.key).names) {
            combo->insertItem(static_cast<int>(name.value), ui::FromUtf8(name.label));
        }
        combo->setCurrentIndex(static_cast<int>(protocol::WifiAuth::None));
    }
    window.setControlShown(ids::kChangePasswordButton, false);
}

} // namespace nimbrax::editor
