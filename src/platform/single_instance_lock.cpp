/*
 * Takes a per-user lock by placing an flock on a file in a private directory. The constructor
 * picks the directory and calls Take, which checks the directory, opens the file inside it, checks
 * that too and then tries the lock. Each step that fails leaves a state and, unless another copy
 * holds the lock, a problem text. The open descriptor is the lock, so it is kept until
 * destruction.
 */
#include "platform/single_instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace nimbrax::platform {
namespace {

constexpr mode_t kPrivateDirectory = 0700;
constexpr mode_t kPrivateFile = 0600;
// Any permission bit for group or others: 0755 & 0077 leaves 0055 and is refused, while 0700
// leaves 0.
constexpr mode_t kOthersAccess = 0077;

// Closes its descriptor on every early return, unless release() has handed it on.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

SingleInstanceLock::SingleInstanceLock(const std::string& name, const std::string& fallbackParent) {
    const std::string fileName = name + ".lock";
    // An empty variable counts as unset and leads to the fallback directory.
    if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR"); runtimeDir && *runtimeDir) {
        Take(runtimeDir, fileName);
        return;
    }
    // A fixed name in a shared directory: someone else may have made it first, which the owner
    // check below catches.
    const std::string directory = fallbackParent + "/nimbrax-" + std::to_string(getuid());
    // An existing directory is no error here, because Take checks its owner and mode before using
    // it.
    if (mkdir(directory.c_str(), kPrivateDirectory) != 0 && errno != EEXIST) {
        m_path = directory + "/" + fileName;
        Fail("cannot make " + directory, errno);
        return;
    }
    Take(directory, fileName);
}

SingleInstanceLock::~SingleInstanceLock() {
    if (m_fd >= 0) {
        close(m_fd); // releases the lock; the file stays for the next start
    }
}

void SingleInstanceLock::Take(const std::string& directory, const std::string& fileName) {
    m_path = directory + "/" + fileName;
    // Held open so that the checks and the openat below concern the same directory, even if the
    // path is changed in between. O_NOFOLLOW refuses a link as the last part of the path.
    const Descriptor dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (dir.get() < 0 || fstat(dir.get(), &status) != 0) {
        Fail("cannot open " + directory, errno);
        return;
    }
    if (status.st_uid != getuid() || (status.st_mode & kOthersAccess) != 0) {
        Fail(directory + " is not a directory of this user's alone", 0);
        return;
    }
    Descriptor file(openat(dir.get(), fileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                           kPrivateFile));
    if (file.get() < 0 || fstat(file.get(), &status) != 0) {
        Fail("cannot open " + m_path, errno);
        return;
    }
    // O_CREAT also opens a file that already exists, so its type and owner are checked before it
    // is locked.
    if (!S_ISREG(status.st_mode) || status.st_uid != getuid()) {
        Fail(m_path + " is not a file of this user's", 0);
        return;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting. The lock belongs to this opening
    // of the file, so a second object in the same process is refused too.
    if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            m_state = State::HeldByAnotherCopy;
        } else {
            Fail("cannot lock " + m_path, errno);
        }
        return;
    }
    // From here the destructor owns the descriptor; without release(), leaving this method would
    // close it and drop the lock.
    m_fd = file.release();
    m_state = State::Acquired;
}

void SingleInstanceLock::Fail(const std::string& what, int error) {
    m_state = State::Unavailable;
    // Zero means that a check failed rather than a system call, so no system error text is added.
    m_problem = error != 0 ? what + ": " + std::strerror(error) : what;
}

} // namespace nimbrax::platform
