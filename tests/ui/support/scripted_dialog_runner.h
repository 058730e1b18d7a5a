#pragma once

#include "ui/dialog_runner.h"

#include <deque>
#include <functional>

namespace nimbrax::ui::testing {

// Runs each dialog with the next queued script instead of a modal loop: the dialog is shown,
// the script drives it (types, clicks, accepts or rejects), and the dialog's result is returned.
// A dialog that no script ends is rejected, as its close box would, and counted as unfinished.
class ScriptedDialogRunner final : public DialogRunner {
public:
    using Script = std::function<void(QDialog& dialog)>;

    void enqueue(Script script);
    int run(QDialog& dialog) override;

    int dialogsRun() const { return m_dialogsRun; }
    int unfinished() const { return m_unfinished; }
    std::size_t scriptsLeft() const { return m_scripts.size(); }

private:
    std::deque<Script> m_scripts;
    int m_dialogsRun = 0;
    int m_unfinished = 0;
};

} // namespace nimbrax::ui::testing
