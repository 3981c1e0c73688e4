#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// What a data file's place may hold instead of a file: a FIFO nobody ever writes to, a folder,
// or a file larger than any data file may be. Make replaces whatever is at the path.
namespace specialfiles {

enum class eKind { kMissing, kFifo, kFolder, kOverBound };

// The file over every kind's bound, as a scene pack may carry one (it zips to a few MiB). Made
// sparse: it takes no disk and is made at once.
constexpr off_t kOverBoundBytes = off_t(2) << 30;
constexpr const char* kOverBoundSize = "2147483648 bytes";

inline const char* Name(eKind kind)
{
    switch (kind) {
    case eKind::kMissing:
        return "missing";
    case eKind::kFifo:
        return "FIFO";
    case eKind::kFolder:
        return "folder";
    case eKind::kOverBound:
        return "file over its bound";
    }
    return "?";
}

inline bool Make(const std::string& path, eKind kind)
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    switch (kind) {
    case eKind::kMissing:
        return true;
    case eKind::kFifo:
        return ::mkfifo(path.c_str(), 0600) == 0;
    case eKind::kFolder:
        return std::filesystem::create_directory(path, ec);
    case eKind::kOverBound: {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool made = fd >= 0 && ::ftruncate(fd, kOverBoundBytes) == 0;
        if (fd >= 0)
            ::close(fd);
        return made;
    }
    }
    return false;
}

// Watches the test thread's loads. A load that has not returned within a generous limit is
// blocked on a FIFO or reading a file it should have refused (no test load comes near the
// limit otherwise): the guard marks the step hung and lets an open through by opening the FIFOs
// for writing, so that the test fails with a message instead of hanging. A step still stuck a
// minute later ends the program.
class HangGuard {
public:
    explicit HangGuard(std::chrono::seconds limit = std::chrono::seconds(20))
        : m_limit(limit)
        , m_thread([this] { Watch(); })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

    // Starts a step that may open the FIFOs at fifos.
    void Begin(std::string what, std::vector<std::string> fifos)
    {
        std::lock_guard lock(m_mutex);
        m_step = std::move(what);
        m_fifos = std::move(fifos);
        m_started = std::chrono::steady_clock::now();
        m_running = true;
        m_hung = false;
    }
    // Ends the step; true when it returned without the guard's help.
    bool End()
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
        return !m_hung;
    }
    std::chrono::seconds Limit() const { return m_limit; }

private:
    void Watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_done; })) {
            if (!m_running)
                continue;
            const auto spent = std::chrono::steady_clock::now() - m_started;
            if (spent < m_limit)
                continue;
            if (!m_hung)
                std::fprintf(stderr, "Blocked for %llds, releasing any FIFO: %s\n",
                             static_cast<long long>(m_limit.count()), m_step.c_str());
            m_hung = true;
            for (const std::string& fifo : m_fifos) {
                // A reader waiting in open lets a non-blocking writer in; closing at once gives
                // it an empty file.
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
            if (spent > m_limit + std::chrono::minutes(1)) {
                std::fprintf(stderr, "Still blocked after releasing any FIFO: %s\n", m_step.c_str());
                std::_Exit(1);
            }
        }
    }

    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_running = false;
    bool m_hung = false;
    std::string m_step;
    std::vector<std::string> m_fifos;
    std::chrono::steady_clock::time_point m_started;
    std::thread m_thread;
};

} // namespace specialfiles
