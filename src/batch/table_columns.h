#pragma once

#include <QStringList>

class QTableWidget;

namespace nimbrax::batch {

// A row of cells that show their text on one line, cut with "…" where the column is narrower,
// and whole in their tool tip (plain text). The row's number.
int AddTextRow(QTableWidget& table, const QStringList& cells);

// Sets each column as wide as its longest text, every row counted, but no wider than
// `mostCharacters` average characters: the last column takes the room left, so a long value
// never pushes it out of sight. A view's own fit asks each cell's delegate for its size, which
// for a batch's few hundred rows takes more than a frame: here the font finds each column's
// longest text and the delegate measures that cell only.
void FitColumnsToText(QTableWidget& table, int mostCharacters);

} // namespace nimbrax::batch
