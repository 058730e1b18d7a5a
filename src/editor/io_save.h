#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"

namespace nimbrax::editor {

struct WriteContext;

// The save of an I/O family for the device whose find reply is `record`: the device's
// password is asked first, then the form is checked, then the family's set command is
// broadcast on its port and saving and the list wait for the refind. A cancelled prompt or a
// refused input sends nothing.
void SaveIoSettings(const WriteContext& context, protocol::DeviceFamily family,
                    protocol::ByteView record);

} // namespace nimbrax::editor
