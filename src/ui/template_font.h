#pragma once

#include <QFont>
#include <string_view>

namespace nimbrax::ui {

// The font a dialog template names, sized in pixels as Windows sizes it at 96 dpi. A Windows
// font that is missing here falls back to a metric-compatible one, then to any sans serif.
QFont TemplateFont(std::string_view family, int pointSize);

} // namespace nimbrax::ui
