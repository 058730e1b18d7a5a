#include "batch/preview_dialog.h"

#include "batch/result_texts.h"
#include "batch/table_columns.h"
#include "protocol/display_format.h"
#include "ui/mark_colours.h"
#include "ui/plain_text.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>

namespace nimbrax::batch {

namespace {

// The problems of a device by field; "" for the device as a whole.
using FieldProblems = std::map<std::string, std::vector<std::string>>;

} // namespace

PreviewDialog::PreviewDialog(const QString& title, const fleet::ApplyReport& check, QWidget* parent)
    : QDialog(parent)
    , m_table(new QTableWidget(0, ColumnCount, this))
    , m_send(new QPushButton(QCoreApplication::translate("Batch", "보내기"), this))
    , m_secrets(new QPushButton(QCoreApplication::translate("Batch", "비밀번호 파일…"), this)) {
    setObjectName(QStringLiteral("BatchPreview"));
    setWindowTitle(title);
    m_table->setObjectName(QStringLiteral("PreviewTable"));
    m_table->setHorizontalHeaderLabels(
        {QCoreApplication::translate("Batch", "MAC"), QCoreApplication::translate("Batch", "종류"),
         QCoreApplication::translate("Batch", "항목"), QCoreApplication::translate("Batch", "현재"),
         QCoreApplication::translate("Batch", "변경"),
         QCoreApplication::translate("Batch", "문제")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_send->setObjectName(QStringLiteral("SendButton"));
    m_secrets->setObjectName(QStringLiteral("SecretsButton"));

    std::map<std::pair<std::string, std::string>, FieldProblems> problems; // by MAC and family
    std::vector<const fleet::PlanProblem*> planProblems;
    for (const fleet::PlanProblem& problem : check.problems) {
        if (problem.mac.empty()) {
            planProblems.push_back(&problem);
        } else {
            problems[{problem.mac, problem.family}][problem.field].push_back(problem.why);
        }
    }
    const auto joined = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += (text.empty() ? "" : "; ") + line;
        }
        return OutsideText(text);
    };
    m_table->setUpdatesEnabled(false);
    for (const fleet::PlanProblem* problem : planProblems) {
        AddRow({{},
                OutsideText(problem->family),
                OutsideText(problem->field),
                {},
                {},
                OutsideText(problem->why)},
               true);
    }
    std::size_t changing = 0;
    for (const fleet::DeviceOutcome& device : check.devices) {
        const std::string mac = protocol::FormatMacUpper(device.mac);
        const std::string family(protocol::Traits(device.family).key);
        FieldProblems left = problems[{mac, family}];
        const QString macText = OutsideText(mac);
        const QString familyText = OutsideText(family);
        for (const fleet::FieldChange& change : device.changes) {
            auto found = left.find(change.field);
            const QString why = found == left.end() ? QString() : joined(found->second);
            if (found != left.end()) {
                left.erase(found);
            }
            AddRow({macText, familyText, OutsideText(change.field), ValueText(change.before),
                    ValueText(change.after), why},
                   !why.isEmpty());
        }
        changing += device.changes.empty() ? 0 : 1;
        for (const auto& [field, whys] : left) {
            AddRow({macText, familyText, OutsideText(field), {}, {}, joined(whys)}, true);
        }
        if (device.changes.empty() && left.empty()) {
            AddRow({macText, familyText, {}, {}, {}, ResultText(fleet::DeviceResult::Unchanged)},
                   false);
        }
    }
    for (const std::string& error : check.errors) {
        AddRow({{}, {}, {}, {}, {}, OutsideText(error)}, true);
    }
    m_table->setUpdatesEnabled(true);

    const bool blocked = m_marked > 0;
    auto* summary = new ui::PlainLabel(
        blocked ? QCoreApplication::translate(
                      "Batch", "문제가 %1건 있습니다: 표시된 행을 고치기 전에는 보낼 수 없습니다.")
                      .arg(m_marked)
                : QCoreApplication::translate("Batch", "장치 %1대 중 %2대가 바뀝니다.")
                      .arg(check.devices.size())
                      .arg(changing),
        this);
    summary->setObjectName(QStringLiteral("PreviewSummary"));
    m_send->setEnabled(!blocked && changing > 0);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_secrets, QDialogButtonBox::ActionRole);
    buttons->addButton(m_send, QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("Batch", "취소"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_secrets, &QPushButton::clicked, this, &PreviewDialog::ChooseSecretsFile);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(820, 480);
}

void PreviewDialog::AddRow(const QStringList& cells, bool marked) {
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const ui::MarkColours colours = ui::MarkColoursFor(m_table->palette());
    for (int column = 0; column < ColumnCount; ++column) {
        auto* item = new QTableWidgetItem(cells.value(column));
        if (marked) {
            item->setBackground(colours.clashBackground);
            if (colours.clashText.isValid()) {
                item->setForeground(colours.clashText);
            }
        }
        m_table->setItem(row, column, item);
    }
    m_marked += marked ? 1 : 0;
}

void PreviewDialog::FitColumns() {
    if (!m_fitted) {
        m_fitted = true;
        FitColumnsToText(*m_table);
    }
}

void PreviewDialog::showEvent(QShowEvent* event) {
    FitColumns();
    QDialog::showEvent(event);
}

void PreviewDialog::setSecretsFile(const QString& path) {
    m_secretsFile = path;
    m_secrets->setText(QCoreApplication::translate("Batch", "비밀번호 파일: %1").arg(path));
}

void PreviewDialog::ChooseSecretsFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, QCoreApplication::translate("Batch", "비밀번호 파일"));
    if (!path.isEmpty()) {
        setSecretsFile(path);
    }
}

} // namespace nimbrax::batch
