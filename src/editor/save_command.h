#pragma once

#include "editor/form_snapshot.h"

#include <string_view>

namespace nimbrax::editor {

struct WriteContext;

// The save button: the start every family shares, then the save of the family whose radio is
// on, for the device at selectedIndex of its table. `filled` is the snapshot the server form
// noted when it was last filled.
void SaveSettings(const WriteContext& context, std::string_view adapterIp, int selectedIndex,
                  const FormSnapshot& filled);

} // namespace nimbrax::editor
