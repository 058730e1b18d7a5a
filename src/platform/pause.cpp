/*
 * Blocks the calling thread for real and hands out one shared instance, created on first use.
 */
#include "platform/pause.h"

#include <thread>

namespace nimbrax::platform {

void RealPause::Sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

Pause& SystemPause() {
    static RealPause pause;
    return pause;
}

} // namespace nimbrax::platform
