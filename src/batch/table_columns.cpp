#include "batch/table_columns.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

namespace nimbrax::batch {

void FitColumnsToText(QTableWidget& table) {
    const QFontMetrics metrics(table.font());
    // The margin an item view's delegate keeps each side of a cell's text, and a pixel to spare.
    const int margin =
        2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1) + 1;
    QHeaderView& header = *table.horizontalHeader();
    for (int column = 0; column < table.columnCount(); ++column) {
        int width = header.sectionSizeHint(column);
        for (int row = 0; row < table.rowCount(); ++row) {
            if (const QTableWidgetItem* item = table.item(row, column)) {
                width = std::max(width, metrics.horizontalAdvance(item->text()) + margin);
            }
        }
        header.resizeSection(column, width);
    }
}

} // namespace nimbrax::batch
