#pragma once

#include <QString>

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

} // namespace nimbrax::ui
