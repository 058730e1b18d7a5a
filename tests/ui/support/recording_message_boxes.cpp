/*
 * Keeps each message's text in a list, opening no window.
 */
#include "recording_message_boxes.h"

namespace nimbrax::ui::testing {

void RecordingMessageBoxes::show(QWidget* /*parent*/, const QString& text) {
    m_texts << text;
}

} // namespace nimbrax::ui::testing
