/*
 * Runs work on a helper thread that first drops its capabilities, and joins it before returning,
 * so the captured references stay valid.
 */
#include "support/unprivileged_thread.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace nimbrax::testing {

bool RunWithoutCapabilities(const std::function<void()>& work) {
    bool dropped = false;
    std::thread helper([&] {
        // capset changes the calling thread only.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // Version 3 takes two 32-bit halves per set; zeros clear them all.
        __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
        dropped = syscall(SYS_capset, &header, none) == 0;
        if (dropped) {
            work();
        }
    });
    helper.join();
    return dropped;
}

} // namespace nimbrax::testing
