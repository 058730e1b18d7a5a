#pragma once

#include <QStringList>

class QWidget;

namespace nimbrax::app::testing {

// Every two visible controls of the window that overlap, as "A overlaps B" with their places.
// Controls are compared with the others of their parent, down every level; a group box frames
// controls beside it in its parent, so it overlaps them by design and is left out.
QStringList OverlappingControls(const QWidget& window);

} // namespace nimbrax::app::testing
