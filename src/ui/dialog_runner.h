#pragma once

class QDialog;

namespace nimbrax::ui {

// Runs a dialog until it ends and returns its result (QDialog::Accepted or Rejected).
class DialogRunner {
public:
    virtual ~DialogRunner() = default;

    virtual int run(QDialog& dialog) = 0;
};

class ModalDialogRunner final : public DialogRunner {
public:
    int run(QDialog& dialog) override;
};

} // namespace nimbrax::ui
