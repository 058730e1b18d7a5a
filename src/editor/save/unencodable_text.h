#pragma once

#include "protocol/build_result.h"

class QWidget;

namespace nimbrax::ui {
class MessageBoxes;
}

namespace nimbrax::editor {

// A text the device code page cannot hold is refused, naming the field as the form labels it,
// rather than sent with '?' in its place.
void RefuseUnencodableText(ui::MessageBoxes& messageBoxes, QWidget* parent,
                           protocol::TextField field);

} // namespace nimbrax::editor
