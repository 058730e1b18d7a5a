/*
 * Picks the form fill by the family's record type and keeps what the save later compares with. The
 * server fill returns a snapshot, while the two I/O fills note their texts in the shared
 * FilledForm.
 */
#include "editor/form/form_fill.h"

#include "editor/form/server_form.h"
#include "editor/form/ub334_form.h"
#include "editor/form/ub_form.h"

namespace nimbrax::editor {

void FillDetailForm(ui::TemplateDialog& window, protocol::DeviceFamily family,
                    std::span<protocol::Byte> record, FilledForm& filled) {
    // Done before the switch because a fill that ends in a reset notes no texts, and the previous
    // row's bytes would stay behind.
    filled.texts.Clear();
    switch (protocol::Traits(family).recordType) {
    case protocol::RecordType::Server:
        filled.server = FillServerForm(window, record);
        return;
    case protocol::RecordType::Ub:
        FillUbForm(window, record, filled.texts);
        return;
    case protocol::RecordType::Ub334:
        FillUb334Form(window, family, record, filled.texts);
        return;
    }
}

} // namespace nimbrax::editor
