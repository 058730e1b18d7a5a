#include "ui/device_list_view.h"

#include <QEvent>
#include <QHeaderView>

namespace nimbrax::ui {

DeviceListView::DeviceListView(QWidget* parent)
    : QTableView(parent) {
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    fitRowHeightToFont();

    // A deselection is about the row that lost the selection, as a selection is about the row
    // that gained it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                const QItemSelection& changed = selected.isEmpty() ? deselected : selected;
                emit itemChanged(changed.isEmpty() ? selectedRow()
                                                   : changed.indexes().constFirst().row());
            });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                emit itemChanged(current.isValid() ? current.row() : -1);
            });
}

void DeviceListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitRowHeightToFont();
    }
}

void DeviceListView::fitRowHeightToFont() {
    // Compact rows as in a report list, not the style's roomier default; Hangul's fallback
    // font is taller than the dialog font, so leave it some room.
    constexpr int kRowPadding = 6;
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kRowPadding);
}

void DeviceListView::setColumns(const std::vector<ListColumn>& columns) {
    QStringList headers;
    for (const ListColumn& column : columns) {
        headers << column.header;
    }
    m_model.setHeaders(std::move(headers));
    m_rowsSource = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        setColumnWidth(static_cast<int>(i), columns[i].width);
    }
}

int DeviceListView::columnCount() const {
    return m_model.columnCount();
}

QString DeviceListView::columnHeader(int column) const {
    return m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void DeviceListView::setRows(std::vector<QStringList> rows, std::uint64_t source) {
    m_model.setRows(std::move(rows));
    m_rowsSource = source;
}

void DeviceListView::appendRows(std::vector<QStringList> rows) {
    clearSelectionSilently();
    m_model.appendRows(std::move(rows));
}

void DeviceListView::replaceRow(int row, QStringList texts) {
    m_model.replaceRow(row, std::move(texts));
}

void DeviceListView::clearSelectionSilently() {
    // A reset, unlike clear(), tells no one: as a rebuild leaves the list, without the cost.
    selectionModel()->reset();
    viewport()->update();
}

void DeviceListView::clearRows() {
    setRows({});
}

int DeviceListView::rowCount() const {
    return m_model.rowCount();
}

QString DeviceListView::itemText(int row, int column) const {
    return m_model.text(row, column);
}

int DeviceListView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

} // namespace nimbrax::ui
