#pragma once

class QTableWidget;

namespace nimbrax::batch {

// Sets each column as wide as its longest text, every row counted. A view's own fit asks each
// cell's delegate for its size, which for a batch's few hundred rows takes more than a frame:
// here the font finds each column's longest text and the delegate measures that cell only.
void FitColumnsToText(QTableWidget& table);

} // namespace nimbrax::batch
