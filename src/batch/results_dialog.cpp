/*
 * Shows the outcome of a run and lets the user copy or save it. The constructor turns the report
 * into rows through fleet::ResultsOf, fills the table, and gathers the counts, the cancellation,
 * the plan problems and the errors into one summary label. From then on the table is the only
 * source: TabText() and Csv() read its cells back, so both exports hold the text as displayed, not
 * the report's raw values. Save() asks for a path through the dialog runner and reports a failed
 * write through the message boxes.
 */
#include "batch/results_dialog.h"

#include "batch/reason_words.h"
#include "batch/result_texts.h"
#include "batch/table_columns.h"
#include "fleet/result_rows.h"
#include "report/devices_csv.h"
#include "ui/csv_file.h"
#include "ui/dialog_runner.h"
#include "ui/message_boxes.h"
#include "ui/plain_text.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nimbrax::batch {

namespace {

// A column no wider than this many characters: the reason column stays in sight.
constexpr int kMostCharacters = 48;

// A device may have several changes in its one row; they are joined as "A; B", and a device
// without changes gets an empty cell.
QString ChangesText(const std::vector<fleet::ShownChange>& changes) {
    QStringList parts;
    for (const fleet::ShownChange& change : changes) {
        parts << ChangeText(change);
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace

ResultsDialog::ResultsDialog(const QString& title, const fleet::ApplyReport& report,
                             ui::DialogRunner& dialogs, ui::MessageBoxes& messages, QWidget* parent)
    : QDialog(parent)
    , m_table(new QTableWidget(0, ColumnCount, this))
    , m_dialogs(dialogs)
    , m_messages(messages) {
    setObjectName(QStringLiteral("BatchResults"));
    setWindowTitle(title);
    m_table->setObjectName(QStringLiteral("ResultsTable"));
    m_table->setHorizontalHeaderLabels(
        {QCoreApplication::translate("Batch", "MAC"), QCoreApplication::translate("Batch", "종류"),
         QCoreApplication::translate("Batch", "결과"), QCoreApplication::translate("Batch", "변경"),
         QCoreApplication::translate("Batch", "이유")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The rows and the counts both come from this one object, so the summary and the table
    // describe the same results.
    const fleet::Results results = fleet::ResultsOf(report);
    m_table->setUpdatesEnabled(false);
    for (const fleet::ResultRow& row : results.rows) {
        AddTextRow(*m_table, {OutsideText(row.mac), OutsideText(row.family), ResultText(row.result),
                              ChangesText(row.changes), ReasonsWords(row.reasons)});
    }
    // The widths depend on the longest text of each column, so this has to wait until the last row
    // is in.
    FitColumnsToText(*m_table, kMostCharacters);
    m_table->setUpdatesEnabled(true);

    const auto count = [&](fleet::DeviceResult result) {
        // The map may have no entry for a result no device had; that counts as 0. find() is used
        // because the map is const, where operator[] is not available.
        const auto found = results.counts.find(result);
        return static_cast<qulonglong>(found == results.counts.end() ? 0 : found->second);
    };
    using enum fleet::DeviceResult;
    // Chained arg() calls do no harm here, since each inserted text is a number and cannot contain
    // a marker.
    QString summary =
        QCoreApplication::translate(
            "Batch", "확인됨 %1, 변경 없음 %2, 요청과 다름 %3, 응답 없음 %4, 보내지 않음 %5")
            .arg(count(Verified))
            .arg(count(Unchanged))
            .arg(count(NotAsAsked))
            .arg(count(NoAnswer))
            .arg(count(NotSent));
    // Each addition starts with its own line break, so the counts stay on the first line and the
    // text ends without an empty one.
    if (report.cancelled) {
        summary += QLatin1Char('\n') + QCoreApplication::translate(
                                           "Batch", "취소되어 나머지 장치에는 보내지 않았습니다.");
    }
    for (const fleet::PlanProblem& problem : report.problems) {
        summary += QLatin1Char('\n') + ProblemWords(problem);
    }
    for (const std::string& error : report.errors) {
        summary += QLatin1Char('\n') + OutsideText(error);
    }
    auto* label = new ui::PlainLabel(summary, this);
    label->setObjectName(QStringLiteral("ResultsSummary"));
    label->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton(QCoreApplication::translate("Batch", "복사"),
                                           QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("CopyButton"));
    QPushButton* save = buttons->addButton(QCoreApplication::translate("Batch", "저장…"),
                                           QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("SaveButton"));
    buttons->addButton(QDialogButtonBox::Close)
        ->setText(QCoreApplication::translate("Batch", "닫기"));
    // The text is built at the click, from the table as it is then.
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(TabText()); });
    connect(save, &QPushButton::clicked, this, &ResultsDialog::Save);
    // The Close button has the reject role, so this one connection closes the dialog; nothing here
    // accepts it.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(820, 480);
}

// Relies on AddTextRow having set an item in each column: item() returns null for an unset cell,
// and the text is read without a check. Rows added to this table by other means must fill all
// columns too.
QString ResultsDialog::TabText() const {
    QStringList lines;
    QStringList header;
    for (int column = 0; column < ColumnCount; ++column) {
        header << m_table->horizontalHeaderItem(column)->text();
    }
    lines << header.join(QLatin1Char('\t'));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column) {
            // Cell text comes from devices and files, so it passes through EscapedControls before
            // the tabs and line breaks of the format are added; the column names are the dialog's
            // own and skip it.
            cells << ui::EscapedControls(m_table->item(row, column)->text());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    // The last line gets its line break as well, so pasted text ends on a finished line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::string ResultsDialog::Csv() const {
    std::string csv;
    // Row -1 stands for the line of column names, letting one loop write both: a table of 2 rows
    // runs through -1, 0 and 1 and gives 3 lines.
    for (int row = -1; row < m_table->rowCount(); ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            const QString text = row < 0 ? m_table->horizontalHeaderItem(column)->text()
                                         : ui::EscapedControls(m_table->item(row, column)->text());
            // The comma goes before each cell but the first, outside the quoting done by
            // CsvTextCell, and toStdString() makes the text UTF-8.
            csv += (column == 0 ? "" : ",") + report::CsvTextCell(text.toStdString());
        }
        // CSV lines end in CR LF whatever the platform, unlike the plain line breaks of TabText().
        csv += "\r\n";
    }
    return csv;
}

void ResultsDialog::Save() {
    QFileDialog dialog(this, QCoreApplication::translate("Batch", "결과 저장"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // The proposed name carries today's date as year-month-day, so files from several days sort by
    // name in order of time.
    dialog.selectFile(
        QStringLiteral("nimbrax-batch-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    // Going through m_dialogs instead of dialog.exec() leaves it to the runner how the dialog is
    // run. Cancelling, or accepting without a file, writes nothing.
    if (m_dialogs.run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().constFirst();
    const QString error = ui::WriteCsvFile(path, Csv());
    // An empty string means the file was written, and success is not announced.
    if (!error.isEmpty()) {
        // Path and error are inserted in one call, so a path containing "%2" is not mistaken for
        // the error's place.
        m_messages.show(this,
                        QCoreApplication::translate("Batch", "결과를 저장하지 못했습니다: %1\n%2")
                            .arg(path, error));
    }
}

} // namespace nimbrax::batch
