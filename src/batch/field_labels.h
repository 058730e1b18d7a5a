#pragma once

#include "protocol/field_row.h"

#include <QString>
#include <string_view>

// The batch dialogs name a device's fields and their value names as the window does, in its
// language, never by the keys of plans and the command line.
namespace nimbrax::batch {

// "포트" for relayPort; a key the window has no label for, as it stands.
QString FieldLabel(std::string_view key);

// A flag's value as "켬" or "끔"; any other value name (a mode, an authentication type such as
// "WPA2") as the field table labels it.
QString ValueNameLabel(const protocol::ValueName& name, bool flag);

} // namespace nimbrax::batch
