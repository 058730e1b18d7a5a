/*
 * Shows a batch preview as a table and lets the user send it or leave. The constructor does the
 * whole fill: AddRow appends one table row per preview row and colours those that carry a problem,
 * then the summary and the send button take their state from the preview itself. Column widths
 * wait for FitColumns, which showEvent calls in case nobody did so earlier. The dialog sends
 * nothing: accepting it only closes it with a result, and a chosen secrets file is kept for the
 * caller to read.
 */
#include "batch/preview_dialog.h"

#include "batch/field_labels.h"
#include "batch/reason_words.h"
#include "batch/result_texts.h"
#include "batch/table_columns.h"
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

namespace nimbrax::batch {

namespace {

// A column no wider than this many characters: the problem column stays in sight.
constexpr int kMostCharacters = 24;

} // namespace

PreviewDialog::PreviewDialog(const QString& title, const fleet::Preview& preview, QWidget* parent)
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
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_send->setObjectName(QStringLiteral("SendButton"));
    m_secrets->setObjectName(QStringLiteral("SecretsButton"));

    // Painting is held back while the rows go in, so that a long preview does not repaint the
    // table row by row.
    m_table->setUpdatesEnabled(false);
    for (const fleet::PreviewRow& row : preview.rows) {
        AddRow(row);
    }
    m_table->setUpdatesEnabled(true);

    // Problems take precedence: the counts of devices and changes appear only when preview.marked
    // is 0.
    auto* summary = new ui::PlainLabel(
        preview.marked > 0
            ? QCoreApplication::translate(
                  "Batch", "문제가 %1건 있습니다: 표시된 행을 고치기 전에는 보낼 수 없습니다.")
                  .arg(static_cast<qulonglong>(preview.marked))
            : QCoreApplication::translate("Batch", "장치 %1대 중 %2대가 바뀝니다.")
                  .arg(static_cast<qulonglong>(preview.devices))
                  .arg(static_cast<qulonglong>(preview.changing)),
        this);
    summary->setObjectName(QStringLiteral("PreviewSummary"));
    summary->setWordWrap(true);
    m_send->setEnabled(preview.sendable());

    auto* buttons = new QDialogButtonBox(this);
    // An ActionRole button fires neither accepted nor rejected, so picking a file leaves the
    // dialog open; its click is connected on its own below.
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

void PreviewDialog::AddRow(const fleet::PreviewRow& row) {
    // An unchanged row says so in the problem column, whatever row.problems holds; other rows list
    // their reasons there, or stay blank when there are none.
    const QString problem =
        row.unchanged ? ResultText(fleet::DeviceResult::Unchanged) : ReasonsWords(row.problems);
    const int at = AddTextRow(*m_table, {OutsideText(row.mac), OutsideText(row.family),
                                         row.field.empty() ? QString() : FieldLabel(row.field),
                                         row.change ? BeforeText(*row.change) : QString(),
                                         row.change ? AfterText(*row.change) : QString(), problem});
    if (!row.marked()) {
        return;
    }
    ++m_marked;
    // The colours go on the items AddTextRow has just created, so this has to follow it; `at` is
    // the row it returned.
    const ui::MarkColours colours = ui::MarkColoursFor(m_table->palette());
    for (int column = 0; column < ColumnCount; ++column) {
        QTableWidgetItem* item = m_table->item(at, column);
        item->setBackground(colours.clashBackground);
        // An invalid text colour leaves the item with the table's usual one.
        if (colours.clashText.isValid()) {
            item->setForeground(colours.clashText);
        }
    }
}

void PreviewDialog::FitColumns() {
    // Only the first call measures: a dialog hidden and shown again keeps the widths the user may
    // have dragged.
    if (!m_fitted) {
        m_fitted = true;
        FitColumnsToText(*m_table, kMostCharacters);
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
    // A cancelled file dialog gives an empty path, which leaves an earlier choice and the button's
    // text as they were.
    if (!path.isEmpty()) {
        setSecretsFile(path);
    }
}

} // namespace nimbrax::batch
