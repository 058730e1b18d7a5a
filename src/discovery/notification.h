#pragma once

#include "protocol/device_family.h"

#include <functional>

namespace nimbrax::discovery {

// lParam of a notification: what the receiver saw.
inline constexpr int kFindReplyArrived = 0;
inline constexpr int kServerAcknowledged = 1; // server family only

// Called on a receiver thread; must return promptly (the window posts it to its own thread).
using Notify = std::function<void(protocol::DeviceFamily family, int lParam)>;

} // namespace nimbrax::discovery
