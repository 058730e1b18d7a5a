#pragma once

#include "editor/form/filled_form.h"
#include "protocol/device_family.h"

#include <optional>

namespace nimbrax::editor {

struct WriteContext;

// The save button, once the adapter's neighbours have been forgotten and their settling time
// has passed: the rest of the start every family shares, then the save of the family whose
// radio is on (as the caller found it), for the device at selectedIndex of its table. `filled`
// is what the form fill noted when the form was last filled.
void SaveSettings(const WriteContext& context, std::optional<protocol::DeviceFamily> family,
                  int selectedIndex, const FilledForm& filled);

} // namespace nimbrax::editor
