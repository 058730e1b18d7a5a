#include "editor/save/save_command.h"

#include "discovery/discovery_engine.h"
#include "editor/save/io_save.h"
#include "editor/save/save_start.h"
#include "editor/save/server_save.h"
#include "editor/save/write_context.h"

namespace nimbrax::editor {

void SaveSettings(const WriteContext& context, std::optional<protocol::DeviceFamily> family,
                  int selectedIndex, const FilledForm& filled) {
    // Refused before the form is read, which shows nothing: the same messages in the same order.
    if (family && RefuseSeveralHosts(context, *family, selectedIndex)) {
        return;
    }
    const auto form = StartSave(context, selectedIndex);
    if (!form || !family) {
        return;
    }
    const protocol::ByteView record =
        context.engine.Table(*family).record(static_cast<std::size_t>(selectedIndex));
    switch (protocol::Traits(*family).recordType) {
    case protocol::RecordType::Server:
        SaveServerSettings(context, record, *form, filled.server);
        return;
    case protocol::RecordType::Ub:
    case protocol::RecordType::Ub334:
        SaveIoSettings(context, *family, record, filled.texts);
        return;
    }
}

} // namespace nimbrax::editor
