#pragma once

#include <string>

namespace nimbrax::platform {

// A per-user lock that at most one process holds; the system releases it when the holder
// ends, however it ends. It lives in the user's runtime directory ($XDG_RUNTIME_DIR), else in
// a directory of the user's own under `fallbackParent`, made with mode 0700. Either directory
// is used only when the user owns it and no one else may enter it, and the lock file only
// when it is a file of the user's (a planted link or someone else's file is not followed).
class SingleInstanceLock {
public:
    enum class State {
        Acquired,
        HeldByAnotherCopy, // another process holds it: the one case that means "running"
        Unavailable,       // the lock could not be tried; problem() says why
    };

    explicit SingleInstanceLock(const std::string& name,
                                const std::string& fallbackParent = "/tmp");
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    State state() const { return m_state; }
    bool acquired() const { return m_state == State::Acquired; }
    const std::string& path() const { return m_path; }
    // Names the path and the reason when the lock is unavailable.
    const std::string& problem() const { return m_problem; }

private:
    void Take(const std::string& directory, const std::string& fileName);
    void Fail(const std::string& what, int error);

    std::string m_path;
    std::string m_problem;
    State m_state = State::Unavailable;
    int m_fd = -1;
};

} // namespace nimbrax::platform
