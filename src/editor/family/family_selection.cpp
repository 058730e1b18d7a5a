/*
 * Rearranges the main window for a newly chosen family. SelectFamily switches the controls all
 * families share, then applies either the server layout or the I/O layout, and afterwards turns
 * the radio button on, resets the form and sets up the list columns. Each layout sets the label
 * texts and visibility the other may have changed, so families can be chosen in any order.
 */
#include "editor/family/family_selection.h"

#include "editor/family/family_radios.h"
#include "editor/form/detail_form.h"
#include "editor/form/mode_states.h"
#include "editor/list/list_columns.h"
#include "editor/window_controls.h"
#include "resources/dialog_templates.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

#include <QLineEdit>

namespace nimbrax::editor {
namespace {

using protocol::DeviceFamily;

// Reads the caption from the dialog template and not from the live control, whose text another
// family may have replaced. The id must exist in the template, as the result is dereferenced at
// once.
QString TemplateText(int id) {
    return ui::Translated(resources::kMainWindowTextContext,
                          resources::FindControl(resources::MainWindowTemplate(), id)->text);
}

// The server family uses neither the relay address nor the group: their controls get back
// the look they have at start, whatever family was shown before.
void ApplyServerLayout(ui::TemplateDialog& window) {
    window.setControlEnabled(ids::kSecondAddress, false);
    window.setControlShown(ids::kSecondAddress, true);
    window.setControlText(ids::kRelayAddressLabel, TemplateText(ids::kRelayAddressLabel));
    window.setControlText(ids::kSecondAddressLabel, TemplateText(ids::kSecondAddressLabel));
    window.setControlShown(ids::kSecondAddressLabel, true);
}

// Every I/O family starts in client mode (the form reset turns it on), so the labels are
// those of client mode.
void ApplyIoLayout(ui::TemplateDialog& window, DeviceFamily family) {
    // Only UB Quin has a group. It borrows the second address label as the group's caption, while
    // UB and UB3 hide that label.
    const bool group = family == DeviceFamily::UBQuin;
    window.setControlText(
        ids::kRelayAddressLabel,
        ui::ResourceText(ModeLayoutOf(protocol::UbMode::Client)->relayLabelString));
    window.setControlShown(ids::kSecondAddressLabel, group);
    if (group) {
        window.setControlText(
            ids::kSecondAddressLabel,
            ui::Translated(resources::kMainWindowTextContext, resources::kGroupLabelText));
    }
    window.setControlShown(ids::kSecondAddress, false);
}

} // namespace

void SelectFamily(ui::TemplateDialog& window, DeviceFamily family) {
    const bool io = family != DeviceFamily::Server;
    // Server gives io and wifi both false, UB gives io alone, UB3 and UB Quin give both.
    const bool wifi = family == DeviceFamily::UB3 || family == DeviceFamily::UBQuin;

    // The rows go first, so the old family's devices do not stand under the new family's columns.
    window.deviceList(ids::kDeviceList)->clearRows();
    for (int id : {ids::kRelayAddress, ids::kRelayPort, ids::kName}) {
        window.setControlEnabled(id, io);
    }
    window.setControlShown(ids::kDhcp, true);
    window.setControlShown(ids::kChangePasswordButton, io);
    for (int id : ids::kModeRadios) {
        window.setControlShown(id, io);
    }
    if (io) {
        ApplyIoLayout(window, family);
    } else {
        ApplyServerLayout(window);
    }
    EnableWifiSetControl(window, wifi);
    CheckOnlyFamily(window, family);
    ResetDetailForm(window);
    // This call is given no family, so the radio button must already be on by now.
    SetupDeviceListColumns(window);
    window.setControlShown(ids::kGroup, family == DeviceFamily::UBQuin);
    window.edit(ids::kMacAddress)->setReadOnly(true);
}

} // namespace nimbrax::editor
