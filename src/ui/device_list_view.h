#pragma once

#include "ui/device_list_model.h"

#include <QTableView>
#include <vector>

namespace nimbrax::ui {

struct ListColumn {
    QString header;
    int width; // pixels
};

// A report-style list: whole rows selected one at a time, grid lines, left-aligned columns.
class DeviceListView : public QTableView {
    Q_OBJECT

public:
    explicit DeviceListView(QWidget* parent = nullptr);

    // Replaces every column.
    void setColumns(const std::vector<ListColumn>& columns);
    int columnCount() const;
    QString columnHeader(int column) const;

    // Replaces every row in one step; the selection is cleared without a notification.
    void setRows(std::vector<QStringList> rows);
    void clearRows();
    int rowCount() const;
    QString itemText(int row, int column) const;

    // The selected row, or -1.
    int selectedRow() const;

protected:
    void changeEvent(QEvent* event) override;

signals:
    // A row was selected, deselected or focused. The row the change is about: the row that is
    // now selected, the row that lost its selection, or the focused row; -1 when the focus
    // leaves every row.
    void itemChanged(int row);

private:
    void fitRowHeightToFont();

    DeviceListModel m_model;
};

} // namespace nimbrax::ui
