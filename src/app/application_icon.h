#pragma once

#include <QIcon>

namespace nimbrax::app {

// The tool's icon: a device sending out waves, drawn at the usual icon sizes.
QIcon ApplicationIcon();

} // namespace nimbrax::app
