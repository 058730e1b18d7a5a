#pragma once

#include "protocol/device_family.h"

// What the window shows of each family.
namespace nimbrax::editor {

struct FamilyControls {
    protocol::DeviceFamily family;
    int radioId;             // the family's radio button
    int socketFailureString; // names the family when its socket cannot be made
};

const FamilyControls& ControlsOf(protocol::DeviceFamily family);

} // namespace nimbrax::editor
