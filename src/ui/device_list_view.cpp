/*
 * Shows device rows in a table and speaks to its callers in the model's row numbers, not in places
 * on screen. Rows go from the model through the filtering and sorting proxy to the view; indexes
 * come back through listedRowOf or ListedRows. The header's sort indicator drives the proxy, so a
 * click and a restored layout sort by the same path. Widths and sorts are remembered by the number
 * of columns.
 */
#include "ui/device_list_view.h"

#include "ui/plain_text.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <set>

namespace nimbrax::ui {
namespace {

// A selection has one index for each cell, so the set folds a row's cells into one entry. It also
// sorts the rows, which makes begin() the lowest listed row.
std::set<int> ListedRows(const QItemSelection& selection, const QSortFilterProxyModel& proxy) {
    std::set<int> rows;
    for (const QModelIndex& index : selection.indexes()) {
        rows.insert(proxy.mapToSource(index).row());
    }
    return rows;
}

} // namespace

DeviceListView::DeviceListView(QWidget* parent)
    : QTableView(parent) {
    // setModel creates the selection model, so it has to come before the connections to
    // selectionModel() below; a later setModel would leave them on the old one.
    setModel(&m_proxy);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // The header flips its indicator on a click: ascending first, then the other way.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // From here on setSortIndicator sorts the proxy too, as setColumns and rememberColumnLayouts
    // rely on; column -1 brings back the model's order.
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { m_proxy.sort(column, order); });
    fitRowHeightToFont();
    m_model.setMarkColours(MarkColoursFor(palette()));

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DeviceListView::notifySelectionChange);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DeviceListView::notifyCurrentChange);
}

void DeviceListView::notifySelectionChange(const QItemSelection& selected,
                                           const QItemSelection& deselected) {
    // A deselection is about the row that lost the selection, as a selection is about the row
    // that gained it. A row only moved by the sort or the filter is neither.
    const std::set<int> gained = ListedRows(selected, m_proxy);
    const std::set<int> lost = ListedRows(deselected, m_proxy);
    // Of several rows, the focused one is what the change is about.
    const int current = listedRowOf(currentIndex());
    const auto about = [current](const std::set<int>& rows) {
        return rows.contains(current) ? current : *rows.begin();
    };
    // Clicking row 7 while row 3 is selected gives gained {7} and lost {3}: one notification, for
    // 7. Taking row 3 out with Ctrl leaves gained empty, and the other branch reports 3.
    if (!gained.empty() && gained != lost) {
        emit itemChanged(about(gained));
    } else if (gained.empty() && !lost.empty()) {
        emit itemChanged(about(lost));
    }
}

void DeviceListView::notifyCurrentChange(const QModelIndex& current) {
    const int row = listedRowOf(current);
    // The focused row moved to another place of the list: it is still the same row.
    if (row == m_notifiedCurrent && row >= 0) {
        return;
    }
    // Stored before the signal, so a slot that moves the focus again is compared with the new row.
    // The test above lets -1 through each time, so a lost focus is reported.
    m_notifiedCurrent = row;
    emit itemChanged(row);
}

int DeviceListView::listedRowOf(const QModelIndex& shown) const {
    return shown.isValid() ? m_proxy.mapToSource(shown).row() : -1;
}

void DeviceListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitRowHeightToFont();
    } else if (event->type() == QEvent::PaletteChange) {
        m_model.setMarkColours(MarkColoursFor(palette()));
    }
}

void DeviceListView::keyPressEvent(QKeyEvent* event) {
    // Taken before the base class, whose own copy would put just the current cell on the
    // clipboard.
    if (event->matches(QKeySequence::Copy)) {
        copySelectedRow();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DeviceListView::fitRowHeightToFont() {
    // Compact rows as in a report list, not the style's roomier default; Hangul's fallback
    // font is taller than the dialog font, so leave it some room.
    constexpr int kRowPadding = 6;
    // The style's minimum height could otherwise hold the rows above the wanted size. A font 15
    // pixels high gives rows of 21.
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kRowPadding);
}

void DeviceListView::setColumns(const std::vector<ListColumn>& columns) {
    // The old set's layout is read from the header, so it must be saved before the sort indicator
    // and the columns change. Sets with the same number of columns share one entry.
    if (m_model.columnCount() > 0) {
        m_layouts[m_model.columnCount()] = currentLayout();
    }
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_model.setColumns(columns);
    m_rowsSource = 0;
    m_conflictsShown = 0;
    m_notifiedCurrent = -1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // The header keeps a hidden section hidden by its place, whatever comes there now.
        setColumnHidden(static_cast<int>(i), false);
        setColumnWidth(static_cast<int>(i), columns[i].width);
    }
    if (const auto left = m_layouts.find(static_cast<int>(columns.size()));
        left != m_layouts.end()) {
        applyWidths(left->second);
    }
    setAdapterColumnShown(m_adapterColumnShown);
}

ColumnLayout DeviceListView::currentLayout() const {
    const int count = m_model.columnCount();
    const auto left = m_layouts.find(count);
    ColumnLayout layout;
    for (int column = 0; column < count; ++column) {
        int width = columnWidth(column);
        // A hidden column has no width of its own: the one it had, or the set's.
        if (isColumnHidden(column)) {
            // The entry found under count holds exactly count widths: rememberColumnLayouts drops
            // others, and this method pushes one for each column. 0 stands for an unknown width,
            // which applyWidths skips.
            width =
                left != m_layouts.end() ? left->second.widths[static_cast<std::size_t>(column)] : 0;
        }
        layout.widths.push_back(width);
    }
    layout.sortColumn = horizontalHeader()->sortIndicatorSection();
    layout.sortOrder = horizontalHeader()->sortIndicatorOrder();
    return layout;
}

void DeviceListView::applyWidths(const ColumnLayout& layout) {
    for (std::size_t column = 0; column < layout.widths.size(); ++column) {
        const int width = layout.widths[column];
        if (width > 0 && width <= kMostColumnWidth) {
            setColumnWidth(static_cast<int>(column), width);
        }
    }
}

std::map<int, ColumnLayout> DeviceListView::columnLayouts() const {
    std::map<int, ColumnLayout> layouts = m_layouts;
    if (m_model.columnCount() > 0) {
        // The stored entry for the set on screen may be out of date, so the live layout replaces
        // it in the copy; m_layouts itself stays as it is.
        layouts[m_model.columnCount()] = currentLayout();
    }
    return layouts;
}

void DeviceListView::rememberColumnLayouts(std::map<int, ColumnLayout> layouts) {
    // The key must equal the number of widths, since currentLayout indexes them by column: key 5
    // with 4 widths is erased.
    std::erase_if(layouts, [](const auto& entry) {
        return entry.first <= 0 || entry.second.widths.size() != std::size_t(entry.first);
    });
    m_layouts = std::move(layouts);
    const int count = m_model.columnCount();
    const auto shown = m_layouts.find(count);
    if (count == 0 || shown == m_layouts.end()) {
        return;
    }
    applyWidths(shown->second);
    const int sortColumn = shown->second.sortColumn;
    if (sortColumn >= 0 && sortColumn < count) {
        horizontalHeader()->setSortIndicator(sortColumn, shown->second.sortOrder);
    }
}

int DeviceListView::columnCount() const {
    return m_model.columnCount() -
           (!m_adapterColumnShown && m_model.columnOf(ColumnRole::Adapter) >= 0 ? 1 : 0);
}

QString DeviceListView::columnHeader(int column) const {
    return m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void DeviceListView::setAdapterColumnShown(bool shown) {
    // Kept even when the set has no Adapter column, so that the next setColumns can apply it.
    m_adapterColumnShown = shown;
    const int column = m_model.columnOf(ColumnRole::Adapter);
    if (column < 0) {
        return;
    }
    setColumnHidden(column, !shown);
    // Shown beside the device's IP, though it is the last column of every row.
    const int ip = m_model.columnOf(ColumnRole::DeviceIp);
    QHeaderView* header = horizontalHeader();
    // Places are compared, not column numbers, and moving a section changes only places. With the
    // IP at place 1 and the adapter at 5, the adapter goes to 2 and the columns between move one
    // to the right.
    if (ip >= 0 && header->visualIndex(column) != header->visualIndex(ip) + 1) {
        header->moveSection(header->visualIndex(column), header->visualIndex(ip) + 1);
    }
}

void DeviceListView::setRows(std::vector<QStringList> rows, std::uint64_t source) {
    // Asked before the model's reset, which drops the selection without a signal from the
    // selection model.
    const bool selected = selectionModel()->hasSelection();
    m_model.setRows(std::move(rows));
    m_rowsSource = source;
    m_conflictsShown = 0;
    m_notifiedCurrent = -1;
    if (selected) {
        // Sent last, so a slot already sees the new rows, their source and the cleared conflict
        // count.
        emit selectionCleared();
    }
}

void DeviceListView::appendRows(std::vector<QStringList> rows) {
    clearSelectionSilently();
    m_model.appendRows(std::move(rows));
}

void DeviceListView::replaceRow(int row, QStringList texts) {
    m_model.replaceRow(row, std::move(texts));
}

void DeviceListView::clearSelectionSilently() {
    const bool selected = selectionModel()->hasSelection();
    // A reset, unlike clear(), sends no item notification: as a rebuild leaves the list, without
    // the cost.
    selectionModel()->reset();
    // Lets the next focus notify even on the row that had it last. The reset emits no signal, so
    // the old highlight needs the repaint asked for below.
    m_notifiedCurrent = -1;
    viewport()->update();
    if (selected) {
        emit selectionCleared();
    }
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

void DeviceListView::setFilterText(const QString& text) {
    m_proxy.setFilterText(text);
}

int DeviceListView::shownRowCount() const {
    return m_proxy.rowCount();
}

int DeviceListView::listedRowAt(int shownRow) const {
    return listedRowOf(m_proxy.index(shownRow, 0));
}

void DeviceListView::setLocalAddresses(std::vector<LocalAddress> addresses,
                                       std::optional<std::uint32_t> defaultAdapter) {
    m_model.setLocalAddresses(std::move(addresses), defaultAdapter);
}

std::uint8_t DeviceListView::rowMarks(int row) const {
    return m_model.marks(row);
}

QString DeviceListView::rowMarkText(int row) const {
    return m_model.markText(row);
}

void DeviceListView::setSeveralHosts(int row, QStringList hosts) {
    m_model.setSeveralHosts(row, std::move(hosts));
}

int DeviceListView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : listedRowOf(rows.constFirst());
}

std::vector<int> DeviceListView::selectedRows() const {
    QModelIndexList shown = selectionModel()->selectedRows();
    // Sorted while the indexes still hold shown places; after the mapping the numbers are listed
    // rows and no longer tell the order on screen.
    std::ranges::sort(shown,
                      [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(shown.size()));
    for (const QModelIndex& index : shown) {
        rows.push_back(listedRowOf(index));
    }
    return rows;
}

QString DeviceListView::selectedRowText() const {
    const int row = selectedRow();
    if (row < 0) {
        return {};
    }
    QStringList cells;
    // Walks places from left to right, so cells come out as arranged on screen. The model's count
    // is needed: columnCount() leaves out a hidden Adapter column, and the last place would be
    // missed.
    for (int place = 0; place < m_model.columnCount(); ++place) {
        const int column = horizontalHeader()->logicalIndex(place);
        if (!isColumnHidden(column)) {
            // A tab or line break of a device's name would split the row, an escape sequence
            // would drive the terminal it is pasted into: escaped as the command line does.
            cells << EscapedControls(itemText(row, column));
        }
    }
    return cells.join(QLatin1Char('\t'));
}

bool DeviceListView::copySelectedRow() {
    const QString text = selectedRowText();
    // Without a selection the clipboard keeps what it had.
    if (text.isEmpty()) {
        return false;
    }
    QGuiApplication::clipboard()->setText(text);
    return true;
}

} // namespace nimbrax::ui
