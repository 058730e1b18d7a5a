/*
 * Runs a dialog modally, blocking the caller until it closes.
 */
#include "ui/dialog_runner.h"

#include <QDialog>

namespace nimbrax::ui {

int ModalDialogRunner::run(QDialog& dialog) {
    return dialog.exec();
}

} // namespace nimbrax::ui
