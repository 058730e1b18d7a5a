/*
 * Shows a dialog, drives it synchronously and returns its result.
 */
#include "scripted_dialog_runner.h"

#include <QDialog>

namespace nimbrax::ui::testing {

void ScriptedDialogRunner::enqueue(Script script) {
    m_scripts.push_back(std::move(script));
}

int ScriptedDialogRunner::run(QDialog& dialog) {
    ++m_dialogsRun;
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (!m_scripts.empty()) {
        // Taken off the queue before it runs, so a script that runs another dialog uses up the
        // next one.
        const Script script = std::move(m_scripts.front());
        m_scripts.pop_front();
        script(dialog);
    }
    if (dialog.isVisible()) {
        ++m_unfinished;
        dialog.reject();
    }
    return dialog.result();
}

} // namespace nimbrax::ui::testing
