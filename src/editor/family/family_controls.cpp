/*
 * Holds each family's radio button id and the string id of its socket failure text in one constant
 * table. ControlsOf picks the row by FamilyIndex, so the rows must keep that order.
 */
#include "editor/family/family_controls.h"

#include "resources/control_ids.h"
#include "resources/string_ids.h"

#include <array>

namespace nimbrax::editor {
namespace {

using protocol::DeviceFamily;
namespace ids = resources::main_window_ids;
namespace strings = resources::string_ids;

// The UB3 and UB Quin sockets share their failure text.
constexpr std::array<FamilyControls, 4> kControls{{
    {.family = DeviceFamily::Server,
     .radioId = ids::kServerRadio,
     .socketFailureString = strings::kServerSocketFailed},
    {.family = DeviceFamily::UB,
     .radioId = ids::kUbRadio,
     .socketFailureString = strings::kUbSocketFailed},
    {.family = DeviceFamily::UB3,
     .radioId = ids::kUb3Radio,
     .socketFailureString = strings::kUb334SocketFailed},
    {.family = DeviceFamily::UBQuin,
     .radioId = ids::kQuinRadio,
     .socketFailureString = strings::kUb334SocketFailed},
}};

} // namespace

// The family field of the row is not compared with the argument, so a misplaced row would go
// unnoticed here. The reference stays valid for the whole run.
const FamilyControls& ControlsOf(DeviceFamily family) {
    return kControls[protocol::FamilyIndex(family)];
}

} // namespace nimbrax::editor
