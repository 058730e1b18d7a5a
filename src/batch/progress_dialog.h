#pragma once

#include <QDialog>

class QPushButton;

namespace nimbrax::ui {
class PlainLabel;
}

namespace nimbrax::batch {

// A run while it sends and verifies: devices sent, verified and failed, and "취소", which stops
// further sends (what was sent is still journaled and verified).
class ProgressDialog : public QDialog {
    Q_OBJECT

public:
    ProgressDialog(const QString& title, std::size_t devices, QWidget* parent);

    void Show(std::size_t sent, std::size_t verified, std::size_t failed, bool verifying);
    QPushButton& cancelButton() { return *m_cancel; }
    QString text() const;

signals:
    void cancelRequested();

protected:
    // Closing the dialog asks to cancel; it closes when the run is over.
    void reject() override;

private:
    std::size_t m_devices;
    ui::PlainLabel* m_label;
    QPushButton* m_cancel;
};

} // namespace nimbrax::batch
