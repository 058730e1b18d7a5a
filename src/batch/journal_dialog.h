#pragma once

#include "fleet/journal.h"
#include "fleet/journal_runs.h"
#include "fleet/plan_check.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QPushButton;
class QTableWidget;
namespace nimbrax::ui {
class MessageBoxes;
class PlainLabel;
} // namespace nimbrax::ui

namespace nimbrax::batch {

// "작업 기록": the journal's runs, newest first (time, command, user, host, devices, result),
// and the selected run's changes (device, field, before -> after). "되돌리기" makes the
// selected run's undo plan, as `nimbrax-cli undo` does, and ends the dialog accepted: the
// caller hands the plan to the preview. Everything shown is the journal's text, as plain text.
class JournalDialog final : public QDialog {
    Q_OBJECT

public:
    JournalDialog(const std::string& journalPath, ui::MessageBoxes& messages,
                  QWidget* parent = nullptr);

    QTableWidget& runsTable() { return *m_runs; }
    QTableWidget& changesTable() { return *m_changes; }
    QPushButton& undoButton() { return *m_undo; }
    // What the line above the runs says: an empty or unreadable journal, damaged lines skipped.
    QString noteText() const;

    // After "되돌리기": the run, the devices to give back their settings, and what cannot be.
    const QString& undoRun() const { return m_undoRun; }
    const std::vector<fleet::PlannedDevice>& undoPlanned() const { return m_undoPlanned; }
    const QStringList& undoNotes() const { return m_undoNotes; }

private:
    void ShowChanges(int row);
    void Undo();

    ui::MessageBoxes& m_messages;
    fleet::JournalReading m_journal;
    std::vector<fleet::JournalRun> m_runList;
    ui::PlainLabel* m_note;
    QTableWidget* m_runs;
    QTableWidget* m_changes;
    QPushButton* m_undo;
    QString m_undoRun;
    std::vector<fleet::PlannedDevice> m_undoPlanned;
    QStringList m_undoNotes;
};

} // namespace nimbrax::batch
