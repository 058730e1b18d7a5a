#include "platform/single_instance_lock.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace nimbrax::platform {
namespace {

std::string LockPath(const std::string& name) {
    if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR"); runtimeDir && *runtimeDir) {
        return std::string(runtimeDir) + "/" + name + ".lock";
    }
    return "/tmp/" + name + "-" + std::to_string(getuid()) + ".lock";
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const std::string& name)
    : m_path(LockPath(name)) {
    // O_NOFOLLOW: in a shared /tmp another user must not redirect the lock file.
    const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return;
    }
    m_fd = fd;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (m_fd >= 0) {
        close(m_fd); // releases the lock; the file stays for the next start
    }
}

} // namespace nimbrax::platform
