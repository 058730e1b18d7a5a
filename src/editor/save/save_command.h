#pragma once

#include "editor/form/filled_form.h"
#include "protocol/device_family.h"

#include <optional>

namespace nimbrax::editor {

struct WriteContext;

// The save button, once the adapter's neighbours have been forgotten and their settling time
// has passed, for the device at selectedIndex of the table of the family whose radio is on (as
// the caller found it): a device must be selected (else 112), one host only may answer for it;
// the form is read once into the family's settings over what the device reports; the server
// family needs a change (else 113), an I/O device its password; the form's checks (FormRefusal),
// the family's socket open, every text encodable, the address rules kept; then the set command
// leaves on the device's interface and saving and the list wait for the refind. `filled` is what
// the form fill noted when the form was last filled.
void SaveSettings(const WriteContext& context, std::optional<protocol::DeviceFamily> family,
                  int selectedIndex, const FilledForm& filled);

} // namespace nimbrax::editor
