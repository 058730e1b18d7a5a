#pragma once

#include <chrono>
#include <functional>

namespace nimbrax::discovery {
class DiscoveryEngine;
}
namespace nimbrax::ui {
class DialogRunner;
class MessageBoxes;
class TemplateDialog;
} // namespace nimbrax::ui

namespace nimbrax::editor {

// What a save or a password change needs of the main window: its controls, its sockets, its
// prompts and messages, and the hold that makes it look again once a command went out.
struct WriteContext {
    ui::TemplateDialog& window;
    discovery::DiscoveryEngine& engine;
    ui::MessageBoxes& messageBoxes;
    ui::DialogRunner& dialogRunner;
    std::function<void(std::chrono::milliseconds delay)> armRefindTimer;
};

} // namespace nimbrax::editor
