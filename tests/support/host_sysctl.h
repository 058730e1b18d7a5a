#pragma once

#include <string>

namespace nimbrax::testing {

// Sets a kernel setting that every network namespace shares (net.core.rmem_max,
// net.core.netdev_max_backlog: written, and for some read, from the host's namespace only) for
// the life of the object, then puts the old value back. Beds that run at once take turns on a
// lock per setting; the value to restore is kept in the lock file, so that a run killed midway
// is mended by the next one. Root only; isValid() is false when the value could not be set.
class HostSysctl {
public:
    enum class Change {
        Set,     // exactly the value, smaller or larger
        AtLeast, // the value, unless the setting was larger: never lowered
    };

    // `name` is the file under /proc/sys/net/core/.
    HostSysctl(std::string hostNetns, std::string name, long value, Change change = Change::Set);
    ~HostSysctl();
    HostSysctl(const HostSysctl&) = delete;
    HostSysctl& operator=(const HostSysctl&) = delete;

    bool isValid() const { return m_valid; }
    // What the setting was before, as it will be put back.
    const std::string& original() const { return m_original; }

private:
    bool Write(const std::string& text) const;
    std::string Read() const;

    std::string m_hostNetns;
    std::string m_path;
    std::string m_lockPath;
    int m_lock = -1;
    std::string m_original;
    bool m_valid = false;
};

// A number from a /proc/sys file; -1 when it cannot be read.
long ReadSysctl(const std::string& path);

} // namespace nimbrax::testing
