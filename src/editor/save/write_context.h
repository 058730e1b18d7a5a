#pragma once

#include "discovery/device_table.h"
#include "protocol/address_rules.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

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
// prompts and messages, the hold that makes it look again once a command went out, and where
// the selected device's reply came in (taken when the save starts: a find may empty the table
// meanwhile), and this PC's networks, whose addresses and broadcasts no device may take.
struct WriteContext {
    ui::TemplateDialog& window;
    discovery::DiscoveryEngine& engine;
    ui::MessageBoxes& messageBoxes;
    ui::DialogRunner& dialogRunner;
    std::function<void(std::chrono::milliseconds delay)> armRefindTimer;
    std::optional<discovery::ReplyOrigin> deviceOrigin;
    std::vector<protocol::LocalNetwork> pcNetworks{};
};

} // namespace nimbrax::editor
