#include "app/batch_actions.h"

#include "app/adapter_picker.h"
#include "batch/batch_settings_dialog.h"
#include "discovery/discovery_engine.h"
#include "editor/family/family_radios.h"
#include "editor/window_controls.h"
#include "fleet/plan_values.h"
#include "ui/device_list_view.h"
#include "ui/dialog_runner.h"
#include "ui/message_boxes.h"
#include "ui/plain_text.h"
#include "ui/template_dialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>

namespace nimbrax::app {

namespace {

namespace ids = editor::ids;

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
              return std::vector{fleet::AdapterPick{adapters.ip(), adapters.interfaceName()}};
          },
          std::move(release), std::move(resume)})
    , m_button(new QPushButton(QCoreApplication::translate("Batch", "선택한 장치 설정…"), &window))
    , m_action(new QAction(QCoreApplication::translate("Batch", "선택한 장치 설정…"), &window))
    , m_summary(new ui::PlainLabel(&window)) {
    m_button->setObjectName(QStringLiteral("BatchSettingsButton"));
    // Outside the template's tab order; from the keyboard the list's menu offers it.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_summary->setObjectName(QStringLiteral("SelectionSummary"));
    m_summary->setWordWrap(true);
    // In the free room of the right column, between the password and save buttons: the
    // template's controls keep their places.
    const QRect password = window.control(ids::kChangePasswordButton)->geometry();
    const QRect save = window.control(ids::kSaveButton)->geometry();
    const int gap = save.top() - password.bottom();
    const int height = password.height();
    m_button->setGeometry(password.left(), password.bottom() + (gap - height) / 2, password.width(),
                          height);
    m_summary->setGeometry(password.left() - password.width(), password.top() - 2 * height,
                           2 * password.width(), 2 * height);
    m_summary->hide();
    connect(m_button, &QPushButton::clicked, this, &BatchActions::OpenSettings);
    connect(m_action, &QAction::triggered, this, &BatchActions::OpenSettings);
    connect(&m_flow, &batch::BatchFlow::finished, this, &BatchActions::SelectionChanged);
    SelectionChanged();
}

void BatchActions::SelectionChanged() {
    const std::vector<int> rows = m_window.deviceList(ids::kDeviceList)->selectedRows();
    m_selected = rows.size();
    m_button->setEnabled(!rows.empty() && !m_flow.running());
    m_action->setEnabled(m_button->isEnabled());
    if (rows.size() < 2) {
        m_summary->hide();
        return;
    }
    // Which settings the selected devices share, and which differ.
    const std::vector<fleet::FoundDevice> devices = Devices(rows);
    if (devices.empty()) {
        m_summary->hide();
        return;
    }
    std::vector<fleet::Settings> settings;
    for (const fleet::FoundDevice& device : devices) {
        settings.push_back(fleet::ReportedSettings(device.family, device.record));
    }
    QStringList same, differ;
    for (const auto& [key, value] : settings.front().items()) {
        const bool shared = std::ranges::all_of(settings, [&](const fleet::Settings& other) {
            return other.contains(key) && other[key] == value;
        });
        (shared ? same : differ) << QString::fromStdString(key);
    }
    m_summary->setText(
        QCoreApplication::translate("Batch", "장치 %1대 선택. 같은 값: %2. 다른 값: %3")
            .arg(devices.size())
            .arg(same.join(QStringLiteral(", ")), differ.join(QStringLiteral(", "))));
    m_summary->setToolTip(ui::PlainToolTip(m_summary->text()));
    m_summary->show();
}

std::vector<fleet::FoundDevice> BatchActions::Devices(const std::vector<int>& rows) const {
    std::vector<fleet::FoundDevice> devices;
    const auto family = editor::CheckedFamily(m_window);
    if (!family) {
        return devices;
    }
    const discovery::DeviceTable& table = m_engine.Table(*family);
    for (int row : rows) {
        const auto index = static_cast<std::size_t>(row);
        const protocol::ByteView record = table.record(index);
        if (record.empty()) {
            continue;
        }
        const discovery::ReplyOrigin origin =
            table.origin(index).value_or(discovery::ReplyOrigin{});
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
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<int>(i);
    }
    return Devices(rows);
}

void BatchActions::OpenSettings() {
    const auto family = editor::CheckedFamily(m_window);
    const std::vector<fleet::FoundDevice> selected = SelectedDevices();
    if (!family || selected.empty() || m_flow.running()) {
        return;
    }
    batch::BatchSettingsDialog dialog(*family, selected.size(), &m_window);
    if (m_services.dialogRunner.run(dialog) != QDialog::Accepted) {
        return;
    }
    auto planned =
        fleet::PlanBatch(dialog.Settings(), selected, ListedDevices(), m_adapters.PcNetworks());
    if (const auto* problems = std::get_if<std::vector<fleet::PlanProblem>>(&planned)) {
        QStringList lines;
        for (const fleet::PlanProblem& problem : *problems) {
            lines << QString::fromStdString(problem.field + ": " + problem.why);
        }
        m_services.messageBoxes.show(
            &m_window,
            QCoreApplication::translate("Batch", "설정할 수 없습니다:\n%1").arg(lines.join('\n')));
        return;
    }
    m_button->setEnabled(false);
    m_action->setEnabled(false);
    m_flow.Start(std::get<std::vector<fleet::PlannedDevice>>(std::move(planned)),
                 QCoreApplication::translate("Batch", "선택한 장치 설정"));
}

} // namespace nimbrax::app
