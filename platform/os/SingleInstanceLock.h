#pragma once
#include <string>

// Keeps a second copy of the game from running. The lock is an flock on a file in the user's
// runtime folder: the kernel drops it when the holder exits, even after a crash, so a stale
// file never locks the player out.
namespace plat {

class SingleInstanceLock {
public:
    enum class Result {
        Acquired,     // this process is the only instance
        HeldByOther,  // another instance holds the lock
        Failed,       // the lock file could not be opened; nothing is known
    };

    // $XDG_RUNTIME_DIR/<name>.lock; without a usable runtime folder, the temporary folder
    // with the user id in the name (that folder is shared by every user).
    static std::string DefaultPath(const std::string& name);

    explicit SingleInstanceLock(std::string path);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Does not wait. Taking a lock already held by this object answers Acquired.
    Result TryAcquire();
    bool IsHeld() const { return m_fd >= 0; }
    void Release();
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};

} // namespace plat
