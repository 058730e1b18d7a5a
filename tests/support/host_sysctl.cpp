/*
 * Changes a kernel setting under an exclusive file lock and puts it back on destruction. The
 * setting is read and written inside the host's namespace, whereas the lock file is opened from
 * the caller's.
 */
#include "support/host_sysctl.h"

#include "support/network_namespace.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace nimbrax::testing {
namespace {

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::trunc);
    file << text << '\n';
    // Pushes the text to the kernel now, so that a refused value shows in the stream state tested
    // next.
    file.flush();
    return static_cast<bool>(file);
}

std::string ReadWord(const std::string& path) {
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

HostSysctl::HostSysctl(std::string hostNetns, std::string name, long value, Change change)
    : m_hostNetns(std::move(hostNetns))
    , m_path("/proc/sys/net/core/" + name)
    , m_lockPath("/run/lock/nimbrax-test-" + name) {
    m_lock = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock < 0 || flock(m_lock, LOCK_EX) != 0) {
        return;
    }
    // A value left in the lock file is the one a killed run did not put back.
    m_original = ReadWord(m_lockPath);
    if (m_original.empty()) {
        m_original = Read();
    }
    // The old value is saved before the setting changes; the other way round, a run killed in
    // between would lose it.
    if (m_original.empty() || !WriteText(m_lockPath, m_original)) {
        return;
    }
    if (change == Change::AtLeast) {
        long was = 0;
        std::istringstream(m_original) >> was;
        // With 500 asked for and 800 found, 800 is written.
        value = std::max(value, was);
    }
    m_valid = Write(std::to_string(value));
}

std::string HostSysctl::Read() const {
    std::string text;
    RunInNamespaceAt(m_hostNetns, [&] { text = ReadWord(m_path); });
    return text;
}

bool HostSysctl::Write(const std::string& text) const {
    bool written = false;
    return RunInNamespaceAt(m_hostNetns, [&] { written = WriteText(m_path, text); }) && written;
}

HostSysctl::~HostSysctl() {
    if (m_lock < 0) {
        return;
    }
    // The file is emptied only once the value is back; after a failed write it stays for the next
    // run to restore.
    if (!m_original.empty() && Write(m_original)) {
        [[maybe_unused]] const int emptied = ftruncate(m_lock, 0);
    }
    close(m_lock); // releases the lock
}

} // namespace nimbrax::testing
