#pragma once

#include "editor/form/reported_texts.h"
#include "protocol/device_settings.h"

#include <string>

namespace nimbrax::ui {
class TemplateDialog;
}

namespace nimbrax::editor {

// The boxes whose typed text the window's checks judge, as they show it.
struct FormTexts {
    std::string name;
    std::string relayAddress;
    std::string relayPort;
    std::string macText;
    bool relayAddressEdited = false; // it no longer shows what the fill put there
};

// The detail form read once, as the save sends it: the settings of the device's family and the
// texts the window checks.
struct FormSettings {
    protocol::DeviceSettings settings;
    FormTexts texts;
};

// Every control the family's set command takes a value from, enabled, disabled or hidden, over
// what the device reports (`reported`: its MAC, its password and Wi-Fi MAC echoed as they are).
// A text box still showing what the fill put there (`filled`) keeps the device's bytes; a typed
// text is kept whole (the model cuts it to its limit when it is sent). A list with nothing
// chosen, a port that is no port and a MAC text the family cannot read leave their field
// without a value.
FormSettings ReadFormSettings(const ui::TemplateDialog& window,
                              const protocol::DeviceSettings& reported,
                              const ReportedTexts& filled);

} // namespace nimbrax::editor
