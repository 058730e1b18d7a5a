#pragma once

#include <chrono>
#include <functional>

namespace nimbrax::discovery {
class DiscoveryEngine;
}
namespace nimbrax::platform {
class Pause;
}
namespace nimbrax::ui {
class DialogRunner;
class MessageBoxes;
class TemplateDialog;
} // namespace nimbrax::ui

namespace nimbrax::editor {

// What a save or a password change needs of the main window: its controls, its sockets, its
// prompts and messages, its prescribed waits, and its refind timer.
struct WriteContext {
    ui::TemplateDialog& window;
    discovery::DiscoveryEngine& engine;
    ui::MessageBoxes& messageBoxes;
    ui::DialogRunner& dialogRunner;
    platform::Pause& pause;
    std::function<void(std::chrono::milliseconds delay)> armRefindTimer;
};

} // namespace nimbrax::editor
