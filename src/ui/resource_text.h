#pragma once

#include <QString>
#include <string_view>

namespace nimbrax::ui {

QString FromUtf8(std::string_view text);

// The numbered text of the string table; the empty text for an unknown number.
QString ResourceText(int id);

} // namespace nimbrax::ui
