#pragma once

#include "editor/form_snapshot.h"

namespace nimbrax::editor {

struct WriteContext;

// The save button, once the adapter's neighbours have been forgotten and their settling time
// has passed: the rest of the start every family shares, then the save of the family whose
// radio is on, for the device at selectedIndex of its table. `filled` is the snapshot the
// server form noted when it was last filled.
void SaveSettings(const WriteContext& context, int selectedIndex, const FormSnapshot& filled);

} // namespace nimbrax::editor
