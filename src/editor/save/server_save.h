#pragma once

#include "editor/form/form_snapshot.h"
#include "protocol/bytes.h"

namespace nimbrax::editor {

struct WriteContext;

// The server family's save: sends the form's addressing (or DHCP) to the selected device when
// it differs from what the form was filled with (else message 113) and the MAC text holds
// twelve digits in colon form.
void SaveServerSettings(const WriteContext& context, protocol::ByteView record,
                        const FormSnapshot& form, const FormSnapshot& filled);

} // namespace nimbrax::editor
