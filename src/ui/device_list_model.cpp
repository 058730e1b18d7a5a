/*
 * Holds the rows of the device list for Qt's views and marks devices whose addresses clash or lie
 * outside the adapter's network. MakeRow derives the sort keys, the search text and the parsed
 * address from a row's texts once, so that sorting and filtering need no parsing. Marking is a
 * second pass: MarkFrom compares rows through m_rowsByIp, and Remark repeats it from nothing. That
 * map holds row positions, so a change that moves rows or alters an address has to end in Remark.
 */
#include "ui/device_list_model.h"

#include "protocol/address_rules.h"
#include "report/address_clash.h"
#include "ui/list_values.h"
#include "ui/plain_text.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <algorithm>
#include <iterator>
#include <limits>

namespace nimbrax::ui {
namespace {

// How many clashing devices a row's tool tip names before it only counts the rest.
constexpr int kNamedClashes = 8;
// Larger than any IPv4 or MAC address, so cells that cannot be read come last in ascending order.
constexpr std::uint64_t kNoKey = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SortKey(ColumnKind kind, const QString& text) {
    switch (kind) {
    case ColumnKind::Text:
        // lessThan compares text columns by their text and never reads this key.
        return 0;
    case ColumnKind::Number: {
        bool ok = false;
        // -1 becomes 0x7FFFFFFFFFFFFFFF, 0 becomes 0x8000000000000000 and 1 becomes
        // 0x8000000000000001, so they compare in that order. An empty or non-numeric text leaves
        // ok false.
        const qlonglong value = text.toLongLong(&ok);
        // Flipping the sign bit orders signed numbers as unsigned keys.
        return ok ? static_cast<std::uint64_t>(value) ^ (std::uint64_t{1} << 63) : kNoKey;
    }
    case ColumnKind::Ipv4:
        return Ipv4Value(text).value_or(kNoKey);
    case ColumnKind::Mac:
        return MacValue(text).value_or(kNoKey);
    }
    return kNoKey;
}

// Lets a search for 001122 find a MAC written 00:11:22 or 00-11-22.
QString MacDigits(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char(':'));
    digits.remove(QLatin1Char('-'));
    return digits;
}

protocol::Ipv4Address Octets(std::uint32_t address) {
    return protocol::AddressFromNumber(address);
}

} // namespace

// Keys, search text and parsed address all depend on the columns' kinds and roles, so each row is
// rebuilt from its texts. The hosts are carried over, as they cannot be derived again.
void DeviceListModel::setColumns(std::vector<ListColumn> columns) {
    beginResetModel();
    m_columns = std::move(columns);
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    for (Row& row : m_rows) {
        rows.push_back(MakeRow(std::move(row.texts), std::move(row.hosts)));
    }
    m_rows = std::move(rows);
    Remark();
    endResetModel();
}

// The first column with the role, or -1. text() answers -1 with an empty string, so the result can
// be passed straight on.
int DeviceListModel::columnOf(ColumnRole role) const {
    const auto found = std::find_if(m_columns.begin(), m_columns.end(),
                                    [role](const ListColumn& c) { return c.role == role; });
    return found == m_columns.end() ? -1 : static_cast<int>(found - m_columns.begin());
}

// The new rows start without hosts, so setSeveralHosts has to be called again for rows that need
// that mark.
void DeviceListModel::setRows(std::vector<QStringList> rows) {
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (QStringList& texts : rows) {
        m_rows.push_back(MakeRow(std::move(texts)));
    }
    // Marking from row 0 finds no row before its start, so it sends no dataChanged in the middle
    // of the reset.
    Remark();
    endResetModel();
}

void DeviceListModel::appendRows(std::vector<QStringList> rows) {
    // An empty insertion has no valid range: the last row would lie before the first.
    if (rows.empty()) {
        return;
    }
    const int first = rowCount();
    // Both ends are included: 3 rows added to 5 are announced as 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (QStringList& texts : rows) {
        m_rows.push_back(MakeRow(std::move(texts)));
    }
    endInsertRows();
    // After the insertion: an earlier row may change its marks, and says so.
    MarkFrom(static_cast<std::size_t>(first));
}

void DeviceListModel::replaceRow(int row, QStringList texts) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    Row& replaced = m_rows[static_cast<std::size_t>(row)];
    // The hosts move into the new row, so its mark for several hosts survives the rewrite.
    replaced = MakeRow(std::move(texts), std::move(replaced.hosts));
    // Rare (a rewritten record): mark everything anew rather than keep a second path.
    Remark();
    // All rows are reported, since a changed address can also add or remove the shared mark on
    // other rows.
    emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, columnCount() - 1)));
}

QString DeviceListModel::text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0) {
        return {};
    }
    // A row may have fewer texts than there are columns; value() gives an empty string past the
    // end.
    return m_rows[static_cast<std::size_t>(row)].texts.value(column);
}

// Leaves the marks to MarkFrom, which needs the row in its final position.
DeviceListModel::Row DeviceListModel::MakeRow(QStringList texts, QStringList hosts) const {
    Row row;
    row.hosts = std::move(hosts);
    row.keys.resize(m_columns.size());
    QStringList search;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const ListColumn& column = m_columns[c];
        const QString text = texts.value(static_cast<int>(c));
        row.keys[c] = SortKey(column.kind, text);
        if (column.filtered) {
            search << SearchForm(text);
            if (column.kind == ColumnKind::Mac) {
                search << SearchForm(MacDigits(text));
            }
        }
        if (column.role == ColumnRole::DeviceIp) {
            row.ip = Ipv4Value(text);
        }
    }
    // The line break keeps a one-line search from matching across the end of one cell and the
    // start of the next.
    row.search = search.join(QLatin1Char('\n'));
    // Moved last, because the loop above still reads the texts.
    row.texts = std::move(texts);
    return row;
}

// Rows before `first` must already be in m_rowsByIp, and rows from `first` on must not be, or a
// position would be listed twice.
void DeviceListModel::MarkFrom(std::size_t first) {
    for (std::size_t r = first; r < m_rows.size(); ++r) {
        Row& row = m_rows[r];
        // Assigning replaces the old marks, so a shared mark that no longer holds is dropped
        // before the addresses are compared.
        row.marks = OwnMarks(row);
        if (!row.ip) {
            continue;
        }
        std::vector<int>& sharing = m_rowsByIp[*row.ip];
        // Rows are visited in ascending order, so the front of the list is the lowest row with
        // this address.
        sharing.push_back(static_cast<int>(r));
        // The count includes this row.
        if (!report::SharesAddress(Octets(*row.ip), sharing.size())) {
            continue;
        }
        row.marks |= kSharedIp;
        // The first of the others is the only one not marked yet.
        const int earlier = sharing.front();
        // Say row 2 has an address and appended row 5 brings the same one: the list is {2, 5}. If
        // that counts as shared, row 5 is marked first, then row 2, and row 2 is reported because
        // it lies before `first`.
        Row& other = m_rows[static_cast<std::size_t>(earlier)];
        if (!(other.marks & kSharedIp)) {
            other.marks |= kSharedIp;
            if (static_cast<std::size_t>(earlier) < first) {
                emit dataChanged(index(earlier, 0), index(earlier, columnCount() - 1));
            }
        }
    }
}

void DeviceListModel::Remark() {
    // Without this the old positions would stay and each row would be counted again.
    m_rowsByIp.clear();
    MarkFrom(0);
}

// The marks that follow from the row and the PC's addresses alone; MarkFrom adds the shared mark,
// which depends on other rows.
std::uint8_t DeviceListModel::OwnMarks(const Row& row) const {
    std::uint8_t marks = row.hosts.isEmpty() ? 0 : kSeveralHosts;
    // 0.0.0.0 is no address (a device waiting for DHCP): it lies in no network.
    if (!row.ip || *row.ip == 0) {
        return marks;
    }
    if (report::IsPcAddress(Octets(*row.ip), m_pcAddresses)) {
        marks |= kPcAddress;
    }
    const auto adapter = AdapterOf(row);
    const LocalAddress* local = adapter ? LocalAddressOf(*adapter) : nullptr;
    // Without a known local address for the adapter there is no network to compare with, so the
    // row gets no mark.
    if (local != nullptr &&
        report::IsOutsideNetwork(Octets(*row.ip), Octets(local->address), Octets(local->netmask))) {
        marks |= kOutsideNetwork;
    }
    return marks;
}

std::optional<std::uint32_t> DeviceListModel::AdapterOf(const Row& row) const {
    const int column = columnOf(ColumnRole::Adapter);
    const auto adapter = column < 0 ? std::nullopt : Ipv4Value(row.texts.value(column));
    return adapter && *adapter != 0 ? adapter : m_defaultAdapter;
}

const LocalAddress* DeviceListModel::LocalAddressOf(std::uint32_t address) const {
    const auto found =
        std::find_if(m_localAddresses.begin(), m_localAddresses.end(),
                     [address](const LocalAddress& local) { return local.address == address; });
    return found == m_localAddresses.end() ? nullptr : &*found;
}

void DeviceListModel::setLocalAddresses(std::vector<LocalAddress> addresses,
                                        std::optional<std::uint32_t> defaultAdapter) {
    m_localAddresses = std::move(addresses);
    m_pcAddresses.clear();
    for (const LocalAddress& local : m_localAddresses) {
        m_pcAddresses.push_back(Octets(local.address));
    }
    // Zero counts as no adapter, as it does for a row's own cell in AdapterOf.
    m_defaultAdapter = defaultAdapter && *defaultAdapter != 0 ? defaultAdapter : std::nullopt;
    // The marks depend on these addresses, so they are worked out again for all rows.
    Remark();
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, columnCount() - 1)));
    }
}

void DeviceListModel::setSeveralHosts(int row, QStringList hosts) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    Row& marked = m_rows[static_cast<std::size_t>(row)];
    marked.hosts = std::move(hosts);
    // Only this bit changes. No other row depends on it, so one row is reported and no new marking
    // pass is needed.
    marked.marks = static_cast<std::uint8_t>((marked.marks & ~kSeveralHosts) |
                                             (marked.hosts.isEmpty() ? 0 : kSeveralHosts));
    emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
}

std::uint8_t DeviceListModel::marks(int row) const {
    return row < 0 || row >= rowCount() ? 0 : m_rows[static_cast<std::size_t>(row)].marks;
}

// One line for each mark, in a fixed order; a row without marks gives an empty text.
QString DeviceListModel::markText(int row) const {
    const std::uint8_t rowMarks = marks(row);
    if (rowMarks == 0) {
        return {};
    }
    const Row& shown = m_rows[static_cast<std::size_t>(row)];
    QStringList lines;
    if (rowMarks & kSeveralHosts) {
        lines << QCoreApplication::translate(
                     "DeviceList",
                     "MAC 충돌: 여러 호스트가 이 MAC 주소로 서로 다른 응답을 보냈습니다 — "
                     "%1. 어느 쪽이 진짜 장비인지 알 수 없어 설정 저장과 비밀번호 변경을 "
                     "보내지 않습니다.")
                     .arg(shown.hosts.join(QStringLiteral(", ")));
    }
    const QString ip = shown.ip ? Ipv4Text(*shown.ip) : QString();
    if (rowMarks & kSharedIp) {
        QStringList devices;
        int others = 0;
        // at() finds the address because MarkFrom entered it before setting the mark.
        for (int other : m_rowsByIp.at(*shown.ip)) {
            if (other == row) {
                continue;
            }
            // Counting goes on past the limit to give the rest: with 12 devices on one address, 11
            // are others, 8 are named and 3 are only counted.
            if (++others <= kNamedClashes) {
                devices << QStringLiteral("%1 (%2)").arg(
                    text(other, columnOf(ColumnRole::Name)),
                    text(other, columnOf(ColumnRole::DeviceMac)));
            }
        }
        if (others > kNamedClashes) {
            devices << QCoreApplication::translate("DeviceList", "외 %n대", nullptr,
                                                   others - kNamedClashes);
        }
        lines << QCoreApplication::translate("DeviceList",
                                             "IP 충돌: %1 — 같은 주소를 알린 장비: %2")
                     .arg(ip, devices.join(QStringLiteral(", ")));
    }
    if (rowMarks & kPcAddress) {
        lines << QCoreApplication::translate("DeviceList", "IP 충돌: %1 — 이 PC의 주소입니다 (%2)")
                     .arg(ip, LocalAddressOf(*shown.ip)->interfaceName);
    }
    if (rowMarks & kOutsideNetwork) {
        // OwnMarks sets this mark only after both lookups succeeded on the same data, so both
        // results can be dereferenced.
        const LocalAddress& local = *LocalAddressOf(*AdapterOf(shown));
        const QString network = QString::fromStdString(
            protocol::NetworkText(Octets(local.address), Octets(local.netmask)));
        lines << QCoreApplication::translate(
                     "DeviceList", "네트워크 밖: %1 — 어댑터 %2의 네트워크 %3 밖의 주소입니다. 그 "
                                   "네트워크의 주소를 받기 전까지 이 장비에는 이 프로그램으로만 "
                                   "닿을 수 있습니다.")
                     .arg(ip, Ipv4Text(local.address), network);
    }
    return lines.join(QLatin1Char('\n'));
}

void DeviceListModel::setMarkColours(const MarkColours& colours) {
    m_markColours = colours;
    if (rowCount() > 0) {
        // Only the two colour roles are named, so views need not fetch the texts again.
        emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, columnCount() - 1)),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
    }
}

bool DeviceListModel::matches(int row, const QString& searchForm) const {
    // An empty search matches before the row is looked at.
    return searchForm.isEmpty() ||
           (row >= 0 && row < rowCount() &&
            m_rows[static_cast<std::size_t>(row)].search.contains(searchForm));
}

// Only the column is checked; both rows must exist.
bool DeviceListModel::lessThan(int left, int right, int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= m_columns.size()) {
        return false;
    }
    const Row& a = m_rows[static_cast<std::size_t>(left)];
    const Row& b = m_rows[static_cast<std::size_t>(right)];
    const auto c = static_cast<std::size_t>(column);
    // Equal keys fall through to the text, which gives 7 and 07, or two unreadable cells, a
    // settled order.
    if (m_columns[c].kind != ColumnKind::Text && a.keys[c] != b.keys[c]) {
        return a.keys[c] < b.keys[c];
    }
    return a.texts.value(column).compare(b.texts.value(column), Qt::CaseInsensitive) < 0;
}

int DeviceListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: Qt asks with a valid parent for the children of a cell, and there are
    // none.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DeviceListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return VisibleMarks(text(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // A row's colours go together: a tint chosen for the palette, and a text colour where the
        // list's own would not read on it.
        const std::uint8_t rowMarks = marks(index.row());
        QColor colour;
        // Tested first, so a row that both clashes and lies outside its network gets the clash
        // colours.
        if (rowMarks & (kSharedIp | kPcAddress | kSeveralHosts)) {
            colour = role == Qt::BackgroundRole ? m_markColours.clashBackground
                                                : m_markColours.clashText;
        } else if (rowMarks & kOutsideNetwork) {
            colour = role == Qt::BackgroundRole ? m_markColours.warningBackground
                                                : m_markColours.warningText;
        }
        // A row without marks, or a colour left unset, gives an empty value and the view uses its
        // own colour.
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    case Qt::ToolTipRole: {
        // Names devices sent: shown as typed, never as markup (an image reference would be read).
        const QString marked = PlainToolTip(markText(index.row()));
        // An empty value means no tool tip is shown.
        return marked.isEmpty() ? QVariant() : QVariant(marked);
    }
    default:
        return {};
    }
}

QVariant DeviceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The list shows no row headers; assistive technology reads a row by its device.
        return role == Qt::AccessibleTextRole ? QVariant(rowName(section)) : QVariant();
    }
    if (section < 0 || static_cast<std::size_t>(section) >= m_columns.size()) {
        return {};
    }
    const ListColumn& column = m_columns[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.header;
    case Qt::AccessibleTextRole:
        // Columns without a spoken form are read by their visible header.
        return column.spokenHeader.isEmpty() ? column.header : column.spokenHeader;
    default:
        return {};
    }
}

// A device is read as its name with the MAC in brackets, or as the MAC alone when it has no name.
QString DeviceListModel::rowName(int row) const {
    const QString name = text(row, columnOf(ColumnRole::Name));
    const QString mac = text(row, columnOf(ColumnRole::DeviceMac));
    return name.isEmpty() ? mac : QStringLiteral("%1 (%2)").arg(name, mac);
}

} // namespace nimbrax::ui
