#pragma once

#include "editor/form_snapshot.h"

#include <optional>
#include <string_view>

namespace nimbrax::editor {

struct WriteContext;

// The start every family's save shares. The adapter's neighbour (ARP) cache is cleared first,
// on every click, so that a device which takes a new address is looked up again. Then a row
// must be selected (else message 112). Returns the form's addresses, DHCP box and MAC text.
std::optional<FormSnapshot> StartSave(const WriteContext& context, std::string_view adapterIp);

} // namespace nimbrax::editor
