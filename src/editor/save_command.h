#pragma once

#include "editor/filled_form.h"

#include <string_view>

namespace nimbrax::editor {

struct WriteContext;

// The save button: the start every family shares, then the save of the family whose radio is
// on, for the device at selectedIndex of its table. `filled` is what the form fill noted when
// the form was last filled.
void SaveSettings(const WriteContext& context, std::string_view adapterIp, int selectedIndex,
                  const FilledForm& filled);

} // namespace nimbrax::editor
