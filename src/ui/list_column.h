#pragma once

#include <QString>
#include <vector>

namespace nimbrax::ui {

// What a column of the device list holds: how it sorts, whether the filter looks at it, and
// what the list reads from it to mark a row.
enum class ColumnKind { Text, Number, Ipv4, Mac };
enum class ColumnRole { None, Name, DeviceMac, DeviceIp, Adapter };

struct ListColumn {
    QString header;
    int width = 0; // pixels
    ColumnKind kind = ColumnKind::Text;
    ColumnRole role = ColumnRole::None;
    bool filtered = false; // the filter box looks for its text here
    // What assistive technology reads for the header where the header alone would be read the
    // same as another's (the Wi-Fi interface's columns); empty: the header.
    QString spokenHeader{};
};

// Beyond any screen: a remembered width above it is no width.
inline constexpr int kMostColumnWidth = 10000;
// More than any set of the list has.
inline constexpr int kMostColumns = 64;

// The widths and sort a set of columns was left with, to give it again.
struct ColumnLayout {
    std::vector<int> widths; // pixels, per column; 0: the set's own width
    int sortColumn = -1;     // none
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};

} // namespace nimbrax::ui
