#pragma once

#include <string_view>

namespace nimbrax::resources {

// The numbered user-facing texts, UTF-8. An unknown number gives the empty text.
std::string_view StringText(int id);

// Under which context the texts are translated (NIMBRAX_TEXT).
inline constexpr std::string_view kStringTableTextContext = "StringTable";

} // namespace nimbrax::resources
