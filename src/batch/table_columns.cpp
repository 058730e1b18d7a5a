/*
 * Fills and sizes the tables of the batch dialogs. AddTextRow appends at the end and sets an item
 * in each column, which callers rely on when they read or colour cells by position.
 * FitColumnsToText works on the rows present when it is called, so it belongs after the last of
 * them.
 */
#include "batch/table_columns.h"

#include "ui/plain_text.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

namespace nimbrax::batch {

int AddTextRow(QTableWidget& table, const QStringList& cells) {
    const int row = table.rowCount();
    table.insertRow(row);
    for (int column = 0; column < table.columnCount(); ++column) {
        // value() gives an empty string past the end of the list, so a short list still fills the
        // row; surplus cells are dropped.
        auto* item = new QTableWidgetItem(ui::VisibleMarks(cells.value(column)));
        item->setToolTip(ui::PlainToolTip(item->text()));
        table.setItem(row, column, item);
    }
    return row;
}

void FitColumnsToText(QTableWidget& table, int mostCharacters) {
    const QFontMetrics metrics(table.font());
    const int most = metrics.averageCharWidth() * mostCharacters;
    QHeaderView& header = *table.horizontalHeader();
    for (int column = 0; column < table.columnCount(); ++column) {
        // The widest text by the font, then the delegate's size of that one cell.
        int widest = -1;
        int widestAdvance = -1;
        for (int row = 0; row < table.rowCount(); ++row) {
            if (const QTableWidgetItem* item = table.item(row, column)) {
                const int advance = metrics.horizontalAdvance(item->text());
                // Starting from -1 lets even an empty text count as a candidate; on a tie the
                // first row stays.
                if (advance > widestAdvance) {
                    widest = row;
                    widestAdvance = advance;
                }
            }
        }
        int width = header.sectionSizeHint(column);
        // Without rows there is no cell to measure, and the header alone sets the width.
        if (widest >= 0) {
            // The grid's line takes a pixel of the cell, as the view's own fit counts.
            const QModelIndex cell = table.model()->index(widest, column);
            width =
                std::max(width, table.sizeHintForIndex(cell).width() + (table.showGrid() ? 1 : 0));
        }
        // The limit gives way to the header: with a limit of 168 pixels, a 300 pixel text gets
        // 168, but under a 200 pixel header it gets 200, so column names are not cut.
        header.resizeSection(column,
                             std::min(width, std::max(most, header.sectionSizeHint(column))));
    }
}

} // namespace nimbrax::batch
