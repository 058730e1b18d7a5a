#pragma once

#include <chrono>

namespace nimbrax::editor {

struct WriteContext;

// How long a device is given to take a command before the tool looks at it again.
inline constexpr std::chrono::milliseconds kDeviceSettleTime{5000};

// A command went out: saving and the list wait until the refind timer has run a find.
void HoldAfterWrite(const WriteContext& context);

} // namespace nimbrax::editor
