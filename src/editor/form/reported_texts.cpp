/*
 * Remembers, per text box, the text a fill left on screen and the device bytes behind it. Show
 * records the pair, and a save later passes in the current text to get back either those bytes or
 * the typed text.
 */
#include "editor/form/reported_texts.h"

#include "ui/plain_text.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"

#include <algorithm>

namespace nimbrax::editor {

void ReportedTexts::Show(ui::TemplateDialog& window, int boxId, const std::string& text,
                         protocol::ByteView field) {
    window.setControlText(boxId, ui::VisibleMarks(ui::FromUtf8(text)));
    // Dropping the older entry keeps one per box; Find returns the first match and would otherwise
    // see the stale one.
    std::erase_if(m_boxes, [boxId](const Filled& box) { return box.boxId == boxId; });
    // The text is read back from the control, so later comparisons use what the box really holds.
    m_boxes.push_back({boxId, window.controlText(boxId), protocol::FieldText::Reported(field)});
}

void ReportedTexts::Clear() {
    m_boxes.clear();
}

const ReportedTexts::Filled* ReportedTexts::Find(int boxId) const {
    const auto found =
        std::ranges::find_if(m_boxes, [boxId](const Filled& box) { return box.boxId == boxId; });
    return found == m_boxes.end() ? nullptr : &*found;
}

bool ReportedTexts::IsUnchanged(int boxId, const QString& shown) const {
    const Filled* box = Find(boxId);
    return box != nullptr && shown == box->shown;
}

protocol::FieldText ReportedTexts::TextOf(int boxId, const QString& shown) const {
    if (IsUnchanged(boxId, shown)) {
        // Find cannot return null here, because IsUnchanged is true only for a box that has an
        // entry.
        return Find(boxId)->reported;
    }
    return shown.toStdString();
}

} // namespace nimbrax::editor
