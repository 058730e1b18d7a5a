#pragma once

namespace nimbrax::adapters {
class AdapterProfile;
class AdapterQuery;
} // namespace nimbrax::adapters
namespace nimbrax::ui {
class DialogRunner;
class MessageBoxes;
} // namespace nimbrax::ui

namespace nimbrax::app {

class StepClock;

// What the main window asks of its surroundings; the tool passes the real ones, tests their
// stand-ins.
struct WindowServices {
    ui::MessageBoxes& messageBoxes;
    ui::DialogRunner& dialogRunner;
    StepClock& clock; // every wait of the window: the prescribed ones and the status line's
    const adapters::AdapterQuery& adapterQuery;
    adapters::AdapterProfile& profile;
};

} // namespace nimbrax::app
