#pragma once

#include "editor/form/form_snapshot.h"
#include "editor/form/reported_texts.h"

namespace nimbrax::editor {

// What the form showed when the selected row last filled it, for the save to compare with.
struct FilledForm {
    FormSnapshot server; // the server family's addresses, DHCP box and MAC text
    ReportedTexts texts; // the I/O families' text boxes and the device's bytes behind them
};

} // namespace nimbrax::editor
