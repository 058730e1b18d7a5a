#pragma once

#include "editor/form/form_settings.h"

#include <QString>
#include <optional>

namespace nimbrax::editor {

// What the window says when it refuses to send the read form, in its order: for the server
// family a MAC text not in colon form; for the I/O families the name (114), the relay address
// (115; an edited one longer than its limit; neither dotted IPv4 nor a host name), the port
// (116; not a port: 117), the MAC text (118; not 17 characters: 119). Empty when it goes on.
// What each field may hold is its row's; disabled and hidden boxes are judged all the same.
std::optional<QString> FormRefusal(const FormSettings& form);

} // namespace nimbrax::editor
