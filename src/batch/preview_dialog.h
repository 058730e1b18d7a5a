#pragma once

#include "fleet/preview_rows.h"

#include <QDialog>
#include <optional>

class QPushButton;
class QTableWidget;

namespace nimbrax::batch {

// What a run would change before anything is sent: one row per device and field, before ->
// after, every problem marked on its rows; a problem keeps "보내기" disabled. A secrets file
// may stand for the one password prompt.
class PreviewDialog : public QDialog {
    Q_OBJECT

public:
    enum Column { Mac, Family, Field, Before, After, Problem, ColumnCount };

    PreviewDialog(const QString& title, const fleet::Preview& preview, QWidget* parent);

    QTableWidget& table() { return *m_table; }
    QPushButton& sendButton() { return *m_send; }
    // The rows a problem marks.
    int markedRows() const { return m_marked; }
    // The secrets file chosen in place of the password prompt.
    const std::optional<QString>& secretsFile() const { return m_secretsFile; }
    void setSecretsFile(const QString& path);
    // Each column as wide as its longest text; done when first shown if not before. Its own
    // step: with a few hundred rows the measuring and the rows together pass a frame's time.
    void FitColumns();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddRow(const fleet::PreviewRow& row);
    void ChooseSecretsFile();

    QTableWidget* m_table;
    QPushButton* m_send;
    QPushButton* m_secrets;
    int m_marked = 0;
    bool m_fitted = false;
    std::optional<QString> m_secretsFile;
};

} // namespace nimbrax::batch
