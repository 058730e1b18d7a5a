#pragma once

class QTableWidget;

namespace nimbrax::batch {

// Sets each column as wide as its longest text, every row counted. A view's own fit asks each
// cell's delegate for its size, which for a batch's few hundred rows takes more than a frame.
void FitColumnsToText(QTableWidget& table);

} // namespace nimbrax::batch
