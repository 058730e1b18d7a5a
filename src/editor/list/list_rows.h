#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <cstddef>
#include <string>
#include <vector>

// What the device list shows of a stored find reply.
namespace nimbrax::editor {

// The texts of list row `index` (counted from 0) for a record of the family, one per column
// of the family's column set. Empty when the bytes are not a record of the family.
std::vector<std::string> DeviceListRow(protocol::DeviceFamily family, protocol::ByteView record,
                                       std::size_t index);

} // namespace nimbrax::editor
