#pragma once

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// The controls as the window opens: the server family checked in client mode, the group and
// authentication lists filled, the I/O family controls hidden or disabled, the MAC boxes
// read-only, the list with the twelve-column set.
void PrepareStartState(ui::TemplateDialog& window);

} // namespace nimbrax::editor
