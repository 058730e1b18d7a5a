/*
 * Reads the journal once, lists its runs in one table and the selected run's changes in a second,
 * and prepares the undo of a run. A row number in the runs table is also the index into m_runList,
 * and a run's writes are indexes into m_journal.writes, so these three must stay in step.
 * Selecting a row goes to ShowChanges(), the undo button to Undo(). Undo() sends nothing: it
 * leaves the planned devices and notes in members and accepts the dialog, and they are to be read
 * after that.
 */
#include "batch/journal_dialog.h"

#include "batch/reason_words.h"
#include "fleet/undo_plan.h"
#include "ui/message_boxes.h"
#include "ui/plain_text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nimbrax::batch {
namespace {

using Json = nlohmann::ordered_json;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Null, a value that is not known, shows as "?". A string appears without JSON's quotes, other
// types as compact JSON, such as 8080 or true. The replace handler matters for damaged text: by
// default dump() throws on invalid UTF-8.
QString ValueText(const Json& value) {
    if (value.is_null()) {
        return QStringLiteral("?");
    }
    return value.is_string() ? Text(value.get<std::string>())
                             : Text(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// An empty key stands for a write with no result recorded. A key not listed here is shown as it
// is, so a new kind of result still appears.
QString ResultName(const std::string& key) {
    if (key == "verified") {
        return QCoreApplication::translate("JournalDialog", "확인됨");
    }
    if (key == "not-as-asked") {
        return QCoreApplication::translate("JournalDialog", "요청과 다름");
    }
    if (key == "no-answer") {
        return QCoreApplication::translate("JournalDialog", "응답 없음");
    }
    if (key == "not-sent") {
        return QCoreApplication::translate("JournalDialog", "보내지 않음");
    }
    if (key.empty()) {
        return QCoreApplication::translate("JournalDialog", "결과 모름");
    }
    return Text(key);
}

// Three verified devices and one without an answer give "확인됨 3" and "응답 없음 1", joined by a comma
// in the order run.results holds them.
QString ResultsText(const fleet::JournalRun& run) {
    QStringList parts;
    for (const auto& [key, devices] : run.results) {
        parts << QStringLiteral("%1 %2").arg(ResultName(key)).arg(devices);
    }
    return parts.join(QStringLiteral(", "));
}

// The time is shown in the time zone of the computer the dialog runs on, which may differ from
// that of the host named in the row.
QString LocalTime(std::int64_t epochMs) {
    return QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime().toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The number of headers fixes the number of columns, so the texts given to SetRow must follow the
// same order. Single selection of whole rows lets the current row stand for one run.
QTableWidget* MakeTable(const QStringList& headers, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    return table;
}

// The row must already exist in the table, which takes ownership of the items.
void SetRow(QTableWidget& table, int row, const QStringList& texts) {
    for (int column = 0; column < texts.size(); ++column) {
        // An item shows its text as it stands: no markup is read in a table's cells.
        table.setItem(row, column, new QTableWidgetItem(texts[column]));
    }
}

} // namespace

// The dialog keeps a reference to `messages`, which must outlive it. Runs written to the journal
// after this point do not appear, as nothing here reads it again.
JournalDialog::JournalDialog(const std::string& journalPath, ui::MessageBoxes& messages,
                             QWidget* parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_note(new ui::PlainLabel(this))
    , m_runs(MakeTable({QCoreApplication::translate("JournalDialog", "시간"),
                        QCoreApplication::translate("JournalDialog", "명령"),
                        QCoreApplication::translate("JournalDialog", "사용자"),
                        QCoreApplication::translate("JournalDialog", "호스트"),
                        QCoreApplication::translate("JournalDialog", "장치"),
                        QCoreApplication::translate("JournalDialog", "결과"),
                        QCoreApplication::translate("JournalDialog", "실행 ID")},
                       this))
    , m_changes(MakeTable({QCoreApplication::translate("JournalDialog", "MAC"),
                           QCoreApplication::translate("JournalDialog", "계열"),
                           QCoreApplication::translate("JournalDialog", "항목"),
                           QCoreApplication::translate("JournalDialog", "이전"),
                           QCoreApplication::translate("JournalDialog", "이후"),
                           QCoreApplication::translate("JournalDialog", "결과")},
                          this))
    , m_undo(new QPushButton(QCoreApplication::translate("JournalDialog", "되돌리기"), this)) {
    setObjectName(QStringLiteral("JournalDialog"));
    setWindowTitle(QCoreApplication::translate("JournalDialog", "작업 기록"));
    m_runs->setObjectName(QStringLiteral("JournalRuns"));
    m_changes->setObjectName(QStringLiteral("JournalChanges"));
    m_undo->setObjectName(QStringLiteral("JournalUndo"));
    m_note->setObjectName(QStringLiteral("JournalNote"));
    m_note->setWordWrap(true);
    m_runs->setAccessibleName(QCoreApplication::translate("JournalDialog", "작업 기록"));
    m_changes->setAccessibleName(
        QCoreApplication::translate("JournalDialog", "선택한 작업의 변경"));
    auto* close = new QPushButton(QCoreApplication::translate("JournalDialog", "닫기"), this);
    // Buttons in a QDialog are auto-default unless told otherwise, so without this Enter in a
    // table could press the undo button.
    for (QPushButton* button : {m_undo, close}) {
        button->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_undo);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_note);
    layout->addWidget(m_runs, 3);
    layout->addWidget(m_changes, 2);
    layout->addLayout(buttons);
    resize(860, 560);

    const QString path = QString::fromStdString(journalPath);
    // Gives either an error or a reading. After an error m_runList stays empty, so the dialog
    // still opens, with the note, two empty tables and the undo button disabled.
    auto read = fleet::ReadJournal(journalPath);
    QStringList notes;
    if (const auto* error = std::get_if<fleet::JournalError>(&read)) {
        notes << QCoreApplication::translate("JournalDialog", "작업 기록을 읽지 못했습니다: %1")
                     .arg(Text(*error));
    } else {
        // m_journal must be in its final place before the runs are made from it, and is kept
        // because ShowChanges() and PlanUndo need its writes later.
        m_journal = std::get<fleet::JournalReading>(std::move(read));
        m_runList = fleet::JournalRuns(m_journal);
        if (m_runList.empty()) {
            notes << QCoreApplication::translate("JournalDialog", "작업 기록이 비어 있습니다: %1")
                         .arg(path);
        }
        // Checked apart from the empty list, so a journal in which no run could be read can show
        // both notes.
        if (!m_journal.damagedLines.empty()) {
            QStringList lines;
            for (std::size_t line : m_journal.damagedLines) {
                lines << QString::number(line);
            }
            notes << QCoreApplication::translate("JournalDialog",
                                                 "손상된 줄 %1개를 건너뛰었습니다 (줄 %2): %3")
                         .arg(m_journal.damagedLines.size())
                         .arg(lines.join(QStringLiteral(", ")), path);
        }
    }
    m_note->setText(notes.join(QLatin1Char('\n')));
    m_note->setVisible(!notes.isEmpty());

    m_runs->setRowCount(static_cast<int>(m_runList.size()));
    // Rows go in as m_runList has them and the table is not sortable; sorting it would make
    // ShowChanges() and Undo() pick another run than the one shown.
    for (std::size_t i = 0; i < m_runList.size(); ++i) {
        const fleet::JournalRun& run = m_runList[i];
        SetRow(*m_runs, static_cast<int>(i),
               {LocalTime(run.timeMs), Text(run.command), Text(run.user), Text(run.host),
                QString::number(run.devices), ResultsText(run), Text(run.run)});
    }
    m_runs->resizeColumnsToContents();
    m_undo->setEnabled(false);
    // The signal's first argument is the new current row, -1 when there is none; the other three
    // are dropped.
    connect(m_runs, &QTableWidget::currentCellChanged, this, [this](int row) { ShowChanges(row); });
    connect(m_undo, &QPushButton::clicked, this, &JournalDialog::Undo);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the connect, so that selecting the first row calls ShowChanges(), which fills
    // the second table and enables the undo button.
    if (!m_runList.empty()) {
        m_runs->selectRow(0);
    }
}

QString JournalDialog::noteText() const {
    return m_note->text();
}

// Clears the table first, so with no valid row it is left empty and the undo button disabled.
void JournalDialog::ShowChanges(int row) {
    m_changes->setRowCount(0);
    m_undo->setEnabled(row >= 0 && row < static_cast<int>(m_runList.size()));
    if (!m_undo->isEnabled()) {
        return;
    }
    for (std::size_t index : m_runList[static_cast<std::size_t>(row)].writes) {
        const fleet::JournalWrite& write = m_journal.writes[index];
        // A write without a result becomes the empty key, which ResultName words as unknown.
        const QString result = ResultName(write.result.value_or(""));
        std::vector<fleet::FieldChange> changes = fleet::WriteChanges(write);
        // A write with no field changes still gets one row, or its result would not be seen. A
        // "passwd" write is shown as the field "password", and its null values appear as "?"
        // before and after.
        if (changes.empty()) {
            changes.push_back({write.command == "passwd" ? "password" : "", Json(), Json()});
        }
        for (const fleet::FieldChange& change : changes) {
            const int at = m_changes->rowCount();
            m_changes->insertRow(at);
            SetRow(*m_changes, at,
                   {Text(write.mac), Text(write.family), Text(change.field),
                    ValueText(change.before), ValueText(change.after), result});
        }
    }
    m_changes->resizeColumnsToContents();
}

// Works in two steps, each of which can fail: PlanUndo makes the plan from the journal, then
// ReadPlannedDevices turns its entries into devices. On failure a message says why and the dialog
// stays open with the undo members untouched, so another run can be chosen.
void JournalDialog::Undo() {
    const int row = m_runs->currentRow();
    if (row < 0 || row >= static_cast<int>(m_runList.size())) {
        return;
    }
    const fleet::JournalRun& run = m_runList[static_cast<std::size_t>(row)];
    auto undo = fleet::PlanUndo(m_journal, run.run);
    if (const auto* error = std::get_if<std::string>(&undo)) {
        m_messages.show(
            this, QCoreApplication::translate("JournalDialog", "이 작업은 되돌릴 수 없습니다: %1")
                      .arg(Text(*error)));
        return;
    }
    // Refers into `undo`, which lives until the end of the method, so the notes can still be
    // copied below.
    const fleet::UndoPlan& plan = std::get<fleet::UndoPlan>(undo);
    auto planned = fleet::ReadPlannedDevices(plan.entries);
    if (const auto* problems = std::get_if<std::vector<fleet::PlanProblem>>(&planned)) {
        QString text =
            QCoreApplication::translate("JournalDialog", "이 작업은 되돌릴 수 없습니다: %1")
                .arg(Text(run.run));
        // All problems go into the one message, a line each below the run's ID.
        for (const fleet::PlanProblem& problem : *problems) {
            text += QLatin1Char('\n') + ProblemWords(problem);
        }
        m_messages.show(this, text);
        return;
    }
    // The members are filled before accept(), because the caller may read them as soon as the
    // dialog ends.
    m_undoRun = Text(run.run);
    m_undoPlanned = std::get<std::vector<fleet::PlannedDevice>>(std::move(planned));
    m_undoNotes.clear();
    for (const std::string& note : plan.notes) {
        m_undoNotes << Text(note);
    }
    accept();
}

} // namespace nimbrax::batch
