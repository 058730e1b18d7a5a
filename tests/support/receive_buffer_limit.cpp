/*
 * Holds net.core.rmem_max at a chosen value for an object's lifetime. The constructor takes an
 * exclusive file lock, then saves the old value in that same file before changing the limit. The
 * destructor restores the limit, empties the file and closes it, so overlapping runs take turns.
 */
#include "support/receive_buffer_limit.h"

#include "support/network_namespace.h"

#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace nimbrax::testing {
namespace {

constexpr const char* kLimit = "/proc/sys/net/core/rmem_max";
constexpr const char* kLockFile = "/run/lock/nimbrax-test-rmem_max";

bool WriteText(const char* path, const std::string& text) {
    std::ofstream file(path, std::ios::trunc);
    file << text << '\n';
    // Flushing here lets a write the kernel refuses show in the stream state before the result is
    // taken.
    file.flush();
    return static_cast<bool>(file);
}

std::string ReadWord(const char* path) {
    std::string word;
    std::ifstream(path) >> word;
    return word;
}

} // namespace

long ReadSysctl(const std::string& path) {
    long value = -1;
    std::ifstream(path) >> value;
    return value;
}

ReceiveBufferLimit::ReceiveBufferLimit(std::string hostNetns, long bytes)
    : m_hostNetns(std::move(hostNetns)) {
    m_lock = open(kLockFile, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock < 0 || flock(m_lock, LOCK_EX) != 0) {
        return;
    }
    // A value left in the lock file is the one a killed run did not put back.
    m_original = ReadWord(kLockFile);
    if (m_original.empty()) {
        m_original = ReadWord(kLimit);
    }
    if (m_original.empty() || !WriteText(kLockFile, m_original)) {
        return;
    }
    m_valid = WriteLimit(std::to_string(bytes));
}

bool ReceiveBufferLimit::WriteLimit(const std::string& text) const {
    bool written = false;
    return RunInNamespaceAt(m_hostNetns, [&] { written = WriteText(kLimit, text); }) && written;
}

ReceiveBufferLimit::~ReceiveBufferLimit() {
    if (m_lock < 0) {
        return;
    }
    // The saved copy is emptied only once the limit is back; after a failed restore the next run
    // still finds it.
    if (!m_original.empty() && WriteLimit(m_original)) {
        [[maybe_unused]] const int emptied = ftruncate(m_lock, 0);
    }
    close(m_lock); // releases the lock
}

} // namespace nimbrax::testing
