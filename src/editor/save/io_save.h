#pragma once

#include "editor/form/reported_texts.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

namespace nimbrax::editor {

struct WriteContext;

// The save of an I/O family for the device whose find reply is `record`: the device's
// password is asked first, then the form is checked, then the family's set command is
// broadcast on its port and saving and the list wait for the refind. A cancelled prompt or a
// refused input sends nothing. A text box still showing what the fill put there (`filled`) is
// sent with the device's own bytes.
void SaveIoSettings(const WriteContext& context, protocol::DeviceFamily family,
                    protocol::ByteView record, const ReportedTexts& filled);

} // namespace nimbrax::editor
