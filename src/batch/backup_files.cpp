/*
 * Puts file dialogs and messages around the fleet's plan-file code. Saving asks for a name, then
 * writes; restoring asks for a file, parses it into entries and turns those into planned devices,
 * stopping at the first stage that reports problems. In both dialog functions a failure ends as a
 * message box and an empty result, so a caller needs no message of its own.
 */
#include "batch/backup_files.h"

#include "batch/reason_words.h"
#include "fleet/backup_file.h"
#include "fleet/plan_file.h"
#include "ui/dialog_runner.h"
#include "ui/message_boxes.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileDialog>

namespace nimbrax::batch {
namespace {

// A file with hundreds of problems would make a box taller than the screen.
constexpr std::size_t kProblemsShown = 20;

QString ProblemsText(const QString& path, const std::vector<fleet::PlanProblem>& problems) {
    QString text = QCoreApplication::translate(
                       "BackupFiles", "%1 파일은 복원할 수 없습니다. 아무것도 보내지 않았습니다:")
                       .arg(path);
    // With 23 problems this lists 20, and the line added below says that 3 more exist; with
    // exactly 20 there is no such line.
    for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) {
        text += QLatin1Char('\n') + ProblemWords(problems[i]);
    }
    if (problems.size() > kProblemsShown) {
        text +=
            QLatin1Char('\n') + QCoreApplication::translate("BackupFiles", "… 그 밖에 %1개")
                                    .arg(static_cast<qulonglong>(problems.size() - kProblemsShown));
    }
    return text;
}

} // namespace

std::optional<QString> SaveBackupAs(QWidget& parent, ui::MessageBoxes& messages,
                                    ui::DialogRunner& dialogs, protocol::DeviceFamily family,
                                    const std::vector<report::ReportedDevice>& devices) {
    QFileDialog dialog(&parent, QCoreApplication::translate("BackupFiles", "백업"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("JSON (*.json)"));
    // Qt adds this to a name typed without a suffix.
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(QStringLiteral("nimbrax-backup-%1-%2.json")
                          .arg(QLatin1String(protocol::Traits(family).key),
                               QDate::currentDate().toString(Qt::ISODate)));
    // An accepted dialog with no file counts as cancelled too, which keeps constFirst() from being
    // called on an empty list.
    if (dialogs.run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString path = dialog.selectedFiles().constFirst();
    // encodeName gives the path in the file system's own encoding, while the message keeps the
    // readable QString.
    if (const auto error = fleet::WriteBackup(QFile::encodeName(path).toStdString(), devices)) {
        messages.show(&parent,
                      QCoreApplication::translate("BackupFiles", "백업하지 못했습니다: %1\n%2")
                          .arg(path, QString::fromStdString(*error)));
        return std::nullopt;
    }
    return path;
}

std::variant<std::vector<fleet::PlannedDevice>, QString> ReadRestorePlan(const QString& path) {
    auto read = fleet::ReadPlanFile(QFile::encodeName(path).toStdString());
    // The first stage yields either problems or entries. Without this return, the std::get below
    // would throw std::bad_variant_access on a file with problems.
    if (const auto* problems = std::get_if<std::vector<fleet::PlanProblem>>(&read)) {
        return ProblemsText(path, *problems);
    }
    auto planned = fleet::ReadPlannedDevices(std::get<std::vector<fleet::PlanEntry>>(read));
    // A file that parses can still fail to become devices; both stages share one message form.
    if (const auto* problems = std::get_if<std::vector<fleet::PlanProblem>>(&planned)) {
        return ProblemsText(path, *problems);
    }
    return std::get<std::vector<fleet::PlannedDevice>>(std::move(planned));
}

std::optional<RestorePlan> OpenRestorePlan(QWidget& parent, ui::MessageBoxes& messages,
                                           ui::DialogRunner& dialogs) {
    QFileDialog dialog(&parent, QCoreApplication::translate("BackupFiles", "복원"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QCoreApplication::translate("BackupFiles", "계획 파일 (*.json *.csv)"),
                           QCoreApplication::translate("BackupFiles", "모든 파일 (*)")});
    if (dialogs.run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // The devices stay empty until the read succeeds, and a plan that failed to read is not
    // returned.
    RestorePlan plan{dialog.selectedFiles().constFirst(), {}};
    auto read = ReadRestorePlan(plan.path);
    if (const auto* message = std::get_if<QString>(&read)) {
        messages.show(&parent, *message);
        return std::nullopt;
    }
    plan.planned = std::get<std::vector<fleet::PlannedDevice>>(std::move(read));
    return plan;
}

} // namespace nimbrax::batch
