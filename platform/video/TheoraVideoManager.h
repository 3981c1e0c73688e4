#pragma once
#include "platform/video/TheoraVideoClip.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace plat {

enum class TheoraDecodeMode {
    Threaded,    // worker threads keep every clip's queue full
    Synchronous, // nothing decodes until DecodeAvailable (tests)
};

// Owns the open clips and the worker threads that decode them into their frame queues.
// Creating and destroying clips is safe from any thread.
class TheoraVideoManager {
public:
    static constexpr int kDefaultQueueSize = 8;
    static constexpr int kMaxQueueSize = 64;

    // workerThreads below 1 is taken as 1; the synchronous mode starts none.
    explicit TheoraVideoManager(int workerThreads = 1, TheoraDecodeMode mode = TheoraDecodeMode::Threaded);
    ~TheoraVideoManager(); // destroys the clips still open
    TheoraVideoManager(const TheoraVideoManager&) = delete;
    TheoraVideoManager& operator=(const TheoraVideoManager&) = delete;

    // Opens the file at path (already resolved by the caller). Logs "Creating video from data
    // source: " and the path. nullptr, with the reason logged and kept for GetLastError, when
    // the file is missing, is not an Ogg Theora clip or is damaged beyond its first frames.
    // The clip starts playing at time 0 without auto-restart.
    TheoraVideoClip* CreateVideoClip(const std::string& path, TheoraOutputMode mode,
        int queueSize = kDefaultQueueSize);
    // Logs "Destroying video clip: " and the clip's name. Unknown or null clips are ignored.
    void DestroyVideoClip(TheoraVideoClip* clip);

    TheoraDecodeMode GetDecodeMode() const { return m_mode; }
    int GetNumWorkerThreads() const { return static_cast<int>(m_workers.size()); }
    int GetNumClips() const;
    std::string GetLastError() const;

    // Synchronous mode: decodes on the calling thread until every clip's queue is full or its
    // stream ended; returns the number of decode steps run. Threaded mode: nothing, 0.
    int DecodeAvailable();

    // Where the manager's log lines go (the engine points this at its log). nullptr restores
    // the default, the debug output.
    static void SetLogFunction(std::function<void(std::string_view)> fn);

private:
    friend class TheoraVideoClip;

    void WorkerMain();
    TheoraVideoClip* PickWorkLocked();
    void NotifyWork();
    static void Log(const std::string& line);

    const TheoraDecodeMode m_mode;
    mutable std::mutex m_mutex; // clip list, busy flags, stop flag, last error
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<std::unique_ptr<TheoraVideoClip>> m_clips;
    std::vector<std::thread> m_workers;
    bool m_stopping = false;
    std::string m_lastError;
};

} // namespace plat
