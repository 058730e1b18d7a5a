#pragma once

#include "protocol/bytes.h"
#include "ui/list_column.h"
#include "ui/mark_colours.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace nimbrax::ui {

// An IPv4 address of the PC, with the network of its interface.
struct LocalAddress {
    std::uint32_t address = 0;
    std::uint32_t netmask = 0;
    QString interfaceName;
};

// Why a row stands out.
enum RowMark : std::uint8_t {
    kSharedIp = 1,       // another listed device reports the same IP
    kPcAddress = 2,      // the IP is one of the PC's
    kOutsideNetwork = 4, // the IP lies outside the network of the adapter it answered on
    kSeveralHosts = 8,   // more than one host answers for the row's MAC
};

// Rows of texts under columns. Rows are replaced whole (one reset) or added after the last in
// one insertion, so thousands of rows stay cheap: what sorting, filtering and marking need of a
// row is worked out once, when it is added.
class DeviceListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(std::vector<ListColumn> columns);
    const std::vector<ListColumn>& columns() const { return m_columns; }
    // The first column with the role, or -1.
    int columnOf(ColumnRole role) const;
    void setRows(std::vector<QStringList> rows);
    void appendRows(std::vector<QStringList> rows);
    void replaceRow(int row, QStringList texts);
    // The empty text for a cell that the row does not fill.
    QString text(int row, int column) const;

    // The PC's addresses, and the adapter a row without an adapter text answered on.
    void setLocalAddresses(std::vector<LocalAddress> addresses,
                           std::optional<std::uint32_t> defaultAdapter);
    // More than one host answers for the row's MAC: where the answers came from, one text each.
    // Kept until the row is replaced or the rows are set anew.
    void setSeveralHosts(int row, QStringList hosts);
    std::uint8_t marks(int row) const;
    // What the marks mean for this row, naming the devices its IP clashes with.
    QString markText(int row) const;
    // How marked rows are painted, for the palette the list has.
    void setMarkColours(const MarkColours& colours);

    // Whether the row's filtered columns hold the text, as SearchForm gives it.
    bool matches(int row, const QString& searchForm) const;
    // Numbers for address and number columns, text without case for the others.
    bool lessThan(int left, int right, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // How a row is read out: its device's name and MAC.
    QString rowName(int row) const;

private:
    struct Row {
        QStringList texts;
        std::vector<std::uint64_t> keys; // per column; addresses and numbers only
        QString search;
        std::optional<std::uint32_t> ip;
        QStringList hosts; // of the row's MAC, when several answer
        std::uint8_t marks = 0;
    };

    Row MakeRow(QStringList texts, QStringList hosts = {}) const;
    // Marks the rows from `first` on, and earlier rows that now share an IP with them.
    void MarkFrom(std::size_t first);
    void Remark();
    std::uint8_t OwnMarks(const Row& row) const;
    std::optional<std::uint32_t> AdapterOf(const Row& row) const;
    const LocalAddress* LocalAddressOf(std::uint32_t address) const;

    std::vector<ListColumn> m_columns;
    std::vector<Row> m_rows;
    std::unordered_map<std::uint32_t, std::vector<int>> m_rowsByIp;
    std::vector<LocalAddress> m_localAddresses;
    std::vector<protocol::Ipv4Address> m_pcAddresses; // the same, for the shared clash rule
    std::optional<std::uint32_t> m_defaultAdapter;
    MarkColours m_markColours = MarkColoursFor(QPalette());
};

} // namespace nimbrax::ui
