#pragma once

#include <string>

namespace nimbrax::testing {

// Sets net.core.rmem_max, which every network namespace shares (it is not per namespace and
// is written from the host's namespace only), for the life of the object, then puts the old
// value back. Beds that run at once take turns on a lock; the value to restore is kept in the
// lock file, so that a run killed midway is mended by the next one. Root only; isValid() is
// false when the limit could not be set.
class ReceiveBufferLimit {
public:
    ReceiveBufferLimit(std::string hostNetns, long bytes);
    ~ReceiveBufferLimit();
    ReceiveBufferLimit(const ReceiveBufferLimit&) = delete;
    ReceiveBufferLimit& operator=(const ReceiveBufferLimit&) = delete;

    bool isValid() const { return m_valid; }

private:
    bool WriteLimit(const std::string& text) const;

    std::string m_hostNetns;
    int m_lock = -1;
    std::string m_original;
    bool m_valid = false;
};

// A number from a /proc/sys file; -1 when it cannot be read.
long ReadSysctl(const std::string& path);

} // namespace nimbrax::testing
