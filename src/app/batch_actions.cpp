/*
 * Offers the settings of several selected devices at once, through a button, a menu action and a
 * summary label. SelectionChanged derives the state of all three from the list's selected rows,
 * and runs again when a batch finishes. Devices turns row numbers into device values from the
 * engine's table, for the summary as well as for OpenSettings. OpenSettings lets the dialog plan
 * the batch and hands an accepted plan to m_flow.
 */
#include "app/batch_actions.h"

#include "app/adapter_picker.h"
#include "batch/batch_settings_dialog.h"
#include "batch/field_labels.h"
#include "discovery/discovery_engine.h"
#include "editor/family/family_radios.h"
#include "editor/window_controls.h"
#include "ui/device_list_view.h"
#include "ui/dialog_runner.h"
#include "ui/dialog_units.h"
#include "ui/message_boxes.h"
#include "ui/plain_text.h"
#include "ui/template_dialog.h"
#include "ui/wrapped_text.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>

namespace nimbrax::app {

namespace {

namespace ids = editor::ids;

// The summary's place: the free room of the form's right column, left of its buttons, from the
// top of the form to the Wi-Fi group, in the template's dialog units.
constexpr QRect kSummaryPlace{306, 147, 66, 115};

QString Labels(const std::vector<std::string>& keys) {
    QStringList labels;
    for (const std::string& key : keys) {
        labels << batch::FieldLabel(key);
    }
    return labels.join(QStringLiteral(", "));
}

} // namespace

BatchActions::BatchActions(ui::TemplateDialog& window, discovery::DiscoveryEngine& engine,
                           const WindowServices& services, AdapterPicker& adapters,
                           std::function<void()> release, std::function<void()> resume)
    : m_window(window)
    , m_engine(engine)
    , m_services(services)
    , m_adapters(adapters)
    , m_flow(batch::BatchWindow{
          &window, &services.messageBoxes, &services.dialogRunner,
          [&adapters] {
              // Evaluated at each call, so the flow gets the adapter picked at that moment. The
              // picker is captured by reference and must outlive m_flow.
              return std::vector{fleet::AdapterPick{adapters.ip(), adapters.interfaceName()}};
          },
          std::move(release), std::move(resume)})
    , m_button(new QPushButton(QCoreApplication::translate("Batch", "선택한 장치 설정…"), &window))
    , m_action(new QAction(QCoreApplication::translate("Batch", "선택한 장치 설정…"), &window))
    , m_summary(new ui::PlainLabel(&window)) {
    // Button, action and label are children of the window, which deletes them.
    m_button->setObjectName(QStringLiteral("BatchSettingsButton"));
    // Outside the template's tab order; from the keyboard the list's menu offers it.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_summary->setObjectName(QStringLiteral("SelectionSummary"));
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // In the free room of the right column, between the password and save buttons: the
    // template's controls keep their places.
    const QRect password = window.control(ids::kChangePasswordButton)->geometry();
    const QRect save = window.control(ids::kSaveButton)->geometry();
    const int gap = save.top() - password.bottom();
    const int height = password.height();
    // Centres the button in the gap: with the password button ending at 100, the save button
    // starting at 160 and a height of 20, the gap is 60 and the top lands at 120.
    m_button->setGeometry(password.left(), password.bottom() + (gap - height) / 2, password.width(),
                          height);
    // Converted from dialog units with the window's base units, so the label scales with the
    // template's controls.
    m_summary->setGeometry(ui::MapDialogRect(kSummaryPlace, window.baseUnits()));
    m_summary->hide();
    connect(m_button, &QPushButton::clicked, this, &BatchActions::OpenSettings);
    connect(m_action, &QAction::triggered, this, &BatchActions::OpenSettings);
    connect(&m_flow, &batch::BatchFlow::finished, this, &BatchActions::SelectionChanged);
    // Sets the first state, before any selection signal has come.
    SelectionChanged();
}

void BatchActions::SelectionChanged() {
    const std::vector<int> rows = m_window.deviceList(ids::kDeviceList)->selectedRows();
    // Counts the selected rows, including those Devices leaves out for want of a record.
    m_selected = rows.size();
    // One row is enough for the button and the action, while the summary needs two. A running
    // batch blocks both until its finished signal brings control back here.
    m_button->setEnabled(!rows.empty() && !m_flow.running());
    m_action->setEnabled(m_button->isEnabled());
    const std::vector<fleet::FoundDevice> devices =
        rows.size() < 2 ? std::vector<fleet::FoundDevice>() : Devices(rows);
    // Also true with two or more rows when no family is checked or none of the rows has a record.
    if (devices.empty()) {
        m_summary->hide();
        m_summary->clear();
        m_summary->setToolTip(ui::PlainToolTip(QString()));
        return;
    }
    const fleet::SharedSettings shared = fleet::CompareSettings(devices);
    // Both label lists go in with a single arg call, so a "%3" inside the first would not be
    // replaced by the second.
    const QString whole =
        QCoreApplication::translate("Batch", "장치 %1대 선택. 같은 값: %2. 다른 값: %3")
            .arg(static_cast<qulonglong>(devices.size()))
            .arg(Labels(shared.same), Labels(shared.different));
    // Its place is fixed: what does not fit ends in "…", the tool tip has it whole.
    m_summary->setText(ui::FitWrapped(m_summary->fontMetrics(), m_summary->size(), whole));
    m_summary->setToolTip(ui::PlainToolTip(whole));
    // The visible text may be cut short, so assistive tools get the whole one.
    m_summary->setAccessibleName(whole);
    m_summary->show();
}

std::vector<fleet::FoundDevice> BatchActions::Devices(const std::vector<int>& rows) const {
    std::vector<fleet::FoundDevice> devices;
    const auto family = editor::CheckedFamily(m_window);
    // The checked family decides which table the rows refer to; without one the result is empty.
    if (!family) {
        return devices;
    }
    const discovery::DeviceTable& table = m_engine.Table(*family);
    for (int row : rows) {
        // The row number serves directly as the table index, so the list must show the records in
        // table order.
        const auto index = static_cast<std::size_t>(row);
        const protocol::ByteView record = table.record(index);
        // Rows without a record are skipped, so the result can be shorter than the rows, and
        // positions in the two need not match.
        if (record.empty()) {
            continue;
        }
        const discovery::ReplyOrigin origin =
            table.origin(index).value_or(discovery::ReplyOrigin{});
        // Copies the record's bytes, so the device does not depend on the table once it is built.
        devices.emplace_back(m_adapters.ip(), *family,
                             std::vector<protocol::Byte>(record.begin(), record.end()), origin,
                             table.conflicted(index));
    }
    return devices;
}

std::vector<fleet::FoundDevice> BatchActions::SelectedDevices() const {
    return Devices(m_window.deviceList(ids::kDeviceList)->selectedRows());
}

std::vector<fleet::FoundDevice> BatchActions::ListedDevices() const {
    std::vector<int> rows(
        static_cast<std::size_t>(m_window.deviceList(ids::kDeviceList)->rowCount()));
    // Fills in the row numbers from 0 up: three listed rows give 0, 1, 2.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<int>(i);
    }
    return Devices(rows);
}

void BatchActions::OpenSettings() {
    const auto family = editor::CheckedFamily(m_window);
    const std::vector<fleet::FoundDevice> selected = SelectedDevices();
    // Checked here as well, because an enabled button only says that rows are selected, and
    // Devices may find no record for them.
    if (!family || selected.empty() || m_flow.running()) {
        return;
    }
    // Taken once before the dialog opens, so every check the dialog makes plans against the same
    // devices and networks.
    const std::vector<fleet::FoundDevice> listed = ListedDevices();
    const std::vector<protocol::LocalNetwork> pc = m_adapters.PcNetworks();
    std::vector<fleet::PlannedDevice> planned;
    // The dialog calls the function below with the entered settings. It captures locals by
    // reference, which holds because the dialog lives and runs within this method.
    batch::BatchSettingsDialog dialog(
        *family, editor::FamilyName(m_window, *family), selected.size(),
        [&](const fleet::BatchSettings& settings) {
            auto plan = fleet::PlanBatch(settings, selected, listed, pc);
            // Problems go back to the dialog. An empty result means the settings can be carried
            // out, and the plan is then kept in planned for use after the dialog closes.
            if (auto* problems = std::get_if<std::vector<fleet::PlanProblem>>(&plan)) {
                return std::move(*problems);
            }
            planned = std::get<std::vector<fleet::PlannedDevice>>(std::move(plan));
            return std::vector<fleet::PlanProblem>();
        },
        &m_window);
    // Any other result drops the plan, and nothing is started.
    if (m_services.dialogRunner.run(dialog) != QDialog::Accepted) {
        return;
    }
    // Disabled before the flow starts, so no second batch can be opened meanwhile.
    // SelectionChanged enables them again once the flow reports that it finished.
    m_button->setEnabled(false);
    m_action->setEnabled(false);
    m_flow.Start(std::move(planned), QCoreApplication::translate("Batch", "선택한 장치 설정"));
}

} // namespace nimbrax::app
