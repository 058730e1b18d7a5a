#pragma once

namespace nimbrax::adapters {
class AdapterProfile;
class AdapterQuery;
} // namespace nimbrax::adapters
namespace nimbrax::platform {
class Pause;
}
namespace nimbrax::ui {
class DialogRunner;
class MessageBoxes;
} // namespace nimbrax::ui

namespace nimbrax::app {

// What the main window asks of its surroundings; the tool passes the real ones, tests their
// stand-ins.
struct WindowServices {
    ui::MessageBoxes& messageBoxes;
    ui::DialogRunner& dialogRunner;
    platform::Pause& pause; // the prescribed waits of the find cycle and the shutdown
    const adapters::AdapterQuery& adapterQuery;
    adapters::AdapterProfile& profile;
};

} // namespace nimbrax::app
