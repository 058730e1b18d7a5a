#pragma once

#include "ui/device_list_model.h"

#include <QTableView>
#include <cstdint>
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
    // `source` names what the rows were made from, for the caller to tell later.
    void setRows(std::vector<QStringList> rows, std::uint64_t source = 0);
    // Adds rows after the last; the rows listed keep their place, and the selection is cleared
    // without a notification, as by setRows.
    void appendRows(std::vector<QStringList> rows);
    // New texts for a listed row, in place.
    void replaceRow(int row, QStringList texts);
    void clearRows();
    // What the rows were made from, as setRows was told; 0 after clearRows or new columns.
    std::uint64_t rowsSource() const { return m_rowsSource; }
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
    void clearSelectionSilently();

    DeviceListModel m_model;
    std::uint64_t m_rowsSource = 0;
};

} // namespace nimbrax::ui
