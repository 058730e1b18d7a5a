#include "ui/resource_text.h"

#include "resources/string_table.h"

namespace nimbrax::ui {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ResourceText(int id) {
    return FromUtf8(resources::StringText(id));
}

} // namespace nimbrax::ui
