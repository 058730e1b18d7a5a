#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace nimbrax::ui {

// Rows of texts under column headers. Rows are replaced whole (one reset) or added after the
// last in one insertion, so thousands of rows stay cheap.
class DeviceListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setHeaders(QStringList headers);
    void setRows(std::vector<QStringList> rows);
    void appendRows(std::vector<QStringList> rows);
    void replaceRow(int row, QStringList texts);
    // The empty text for a cell that the row does not fill.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headers;
    std::vector<QStringList> m_rows;
};

} // namespace nimbrax::ui
