#pragma once

#include "ui/device_list_model.h"
#include "ui/device_list_proxy.h"
#include "ui/list_column.h"

#include <QTableView>
#include <cstdint>
#include <map>
#include <vector>

namespace nimbrax::ui {

// A report-style list: whole rows selected (Shift, Ctrl and Ctrl+A select several), grid
// lines, left-aligned columns.
// Rows are listed in the order they are given ("listed rows", counted from 0 as given); the
// list shows them filtered and sorted ("shown rows"). Every notification and every row
// number this class takes or gives is a listed row, whatever the sort and the filter; only
// QTableView's own calls (selectRow, model()) speak of shown rows.
// A click on a column header sorts by it, a second click reverses. Ctrl+C copies the selected
// row as tab-separated text. Rows whose IP clashes or lies outside the adapter's network are
// marked, with a tool tip that says why.
class DeviceListView : public QTableView {
    Q_OBJECT

public:
    explicit DeviceListView(QWidget* parent = nullptr);

    // Replaces every column. An Adapter column is hidden until setAdapterColumnShown, and
    // shown beside the device's IP; the sort is dropped. A set of columns shown before with as
    // many columns gets back the widths it was left with.
    void setColumns(const std::vector<ListColumn>& columns);
    // Every set's widths and sort as it was left, the set shown now as it is, by the number of
    // columns of the set.
    std::map<int, ColumnLayout> columnLayouts() const;
    // Widths and sorts to give the sets when they are shown; the set shown now takes its own at
    // once, its sort included. A layout whose widths do not match its set is left out.
    void rememberColumnLayouts(std::map<int, ColumnLayout> layouts);
    // The columns shown.
    int columnCount() const;
    QString columnHeader(int column) const;
    void setAdapterColumnShown(bool shown);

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
    // Listed rows, shown or not.
    int rowCount() const;
    QString itemText(int row, int column) const;

    // Keeps the rows whose filtered columns contain the text (any case, Hangul composed or not).
    void setFilterText(const QString& text);
    int shownRowCount() const;
    // The listed row shown at a place of the list, or -1.
    int listedRowAt(int shownRow) const;

    // The PC's addresses and the adapter of rows that name none, for the rows' marks.
    void setLocalAddresses(std::vector<LocalAddress> addresses,
                           std::optional<std::uint32_t> defaultAdapter);
    std::uint8_t rowMarks(int row) const;
    QString rowMarkText(int row) const;
    // More than one host answers for the listed row's MAC: where each answer came from.
    void setSeveralHosts(int row, QStringList hosts);
    // How many MAC conflicts of their source the rows show, as the caller noted it; 0 once the
    // rows are set anew.
    std::size_t conflictsShown() const { return m_conflictsShown; }
    void noteConflictsShown(std::size_t conflicts) { m_conflictsShown = conflicts; }

    // The selected (listed) row, or -1; of several, the first selected.
    int selectedRow() const;
    // Every selected (listed) row, in the order the list shows them.
    std::vector<int> selectedRows() const;
    // The selected row's shown columns in the order shown, tab-separated, control characters
    // escaped as the command line writes them; empty without a selection.
    QString selectedRowText() const;
    // Puts selectedRowText on the clipboard; false when no row is selected.
    bool copySelectedRow();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

signals:
    // A row was selected, deselected or focused. The listed row the change is about: the row
    // that is now selected, the row that lost its selection, or the focused row; -1 when the
    // focus leaves every row. Rows moved by the sort or the filter notify nothing.
    void itemChanged(int row);
    // A rebuild cleared the selection, which it does without an itemChanged notification: for
    // what follows the whole selection (several rows' actions) rather than the form's row.
    void selectionCleared();

private:
    void fitRowHeightToFont();
    ColumnLayout currentLayout() const;
    void applyWidths(const ColumnLayout& layout);
    void clearSelectionSilently();
    int listedRowOf(const QModelIndex& shown) const;
    void notifySelectionChange(const QItemSelection& selected, const QItemSelection& deselected);
    void notifyCurrentChange(const QModelIndex& current);

    DeviceListModel m_model;
    DeviceListProxy m_proxy{m_model};
    std::uint64_t m_rowsSource = 0;
    std::size_t m_conflictsShown = 0;
    bool m_adapterColumnShown = false;
    std::map<int, ColumnLayout> m_layouts; // of the sets not shown now
    int m_notifiedCurrent = -1;            // the listed row of the last focus notification
};

} // namespace nimbrax::ui
