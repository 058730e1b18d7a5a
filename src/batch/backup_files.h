#pragma once

#include "fleet/plan_check.h"
#include "protocol/device_family.h"
#include "report/device_report.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

class QWidget;
namespace nimbrax::ui {
class DialogRunner;
class MessageBoxes;
} // namespace nimbrax::ui

// Backups and restores from the window: the command line's plan files, read and written by the
// fleet's code.
namespace nimbrax::batch {

// "백업…": the desktop's file dialog names the file, which takes the devices as a backup (whole
// or not at all, 0600). The path written; nothing when the user cancelled or it could not be
// written (a message said why).
std::optional<QString> SaveBackupAs(QWidget& parent, ui::MessageBoxes& messages,
                                    ui::DialogRunner& dialogs, protocol::DeviceFamily family,
                                    const std::vector<report::ReportedDevice>& devices);

// A plan file's devices, or a message naming the file and every problem found in it.
std::variant<std::vector<fleet::PlannedDevice>, QString> ReadRestorePlan(const QString& path);

struct RestorePlan {
    QString path;
    std::vector<fleet::PlannedDevice> planned;
};

// "복원…": the desktop's file dialog names a plan file (JSON or CSV), which is read; nothing
// when the user cancelled or the file is no plan (a message said why). Nothing is sent here.
std::optional<RestorePlan> OpenRestorePlan(QWidget& parent, ui::MessageBoxes& messages,
                                           ui::DialogRunner& dialogs);

} // namespace nimbrax::batch
