#pragma once

#include "fleet/apply.h"

#include <QDialog>
#include <string>

class QTableWidget;

namespace nimbrax::ui {
class DialogRunner;
class MessageBoxes;
} // namespace nimbrax::ui

namespace nimbrax::batch {

// What became of each device of a run: unchanged, verified, not as asked, no answer or not sent,
// with the reason; "복사" puts the table on the clipboard, "저장…" writes it as CSV.
class ResultsDialog : public QDialog {
    Q_OBJECT

public:
    enum Column { Mac, Family, Result, Changes, Reason, ColumnCount };

    ResultsDialog(const QString& title, const fleet::ApplyReport& report, ui::DialogRunner& dialogs,
                  ui::MessageBoxes& messages, QWidget* parent);

    QTableWidget& table() { return *m_table; }
    // The table as tab-separated lines (copy) or CSV (save), a line of column names first.
    QString TabText() const;
    std::string Csv() const;

private:
    void Save();

    QTableWidget* m_table;
    ui::DialogRunner& m_dialogs;
    ui::MessageBoxes& m_messages;
};

} // namespace nimbrax::batch
