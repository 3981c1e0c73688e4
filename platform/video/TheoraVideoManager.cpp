/*
 * Owns the open clips and decides which one decodes next. In threaded mode, workers loop over
 * picking a clip, marking it busy, running one decode step without the manager's lock and clearing
 * the mark; in synchronous mode DecodeAvailable runs the same cycle on the caller's thread. The
 * manager's mutex guards the clip list, the busy marks and the last error, and is taken before a
 * clip's own mutex. Clips report new work through NotifyWork, and destroying one waits until its
 * busy mark is clear.
 */
#include "platform/video/TheoraVideoManager.h"

#include "platform/os/DebugOutput.h"
#include "platform/video/TheoraStream.h"

#include <algorithm>
#include <climits>

namespace plat {
namespace {

struct LogSink {
    std::mutex mutex;
    std::function<void(std::string_view)> fn;
};

LogSink& Sink()
{
    static LogSink sink;
    return sink;
}

} // namespace

void TheoraVideoManager::SetLogFunction(std::function<void(std::string_view)> fn)
{
    std::lock_guard lock(Sink().mutex);
    Sink().fn = std::move(fn);
}

// The function runs with the sink's lock held, so lines from several threads never overlap, and it
// must not log or replace the sink itself.
void TheoraVideoManager::Log(const std::string& line)
{
    std::lock_guard lock(Sink().mutex);
    if (Sink().fn)
        Sink().fn(line);
    else
        DebugOutput(line + "\n");
}

TheoraVideoManager::TheoraVideoManager(int workerThreads, TheoraDecodeMode mode)
    : m_mode(mode)
{
    if (mode == TheoraDecodeMode::Synchronous)
        return;
    // Zero or a negative count still gives one worker.
    const int count = std::max(1, workerThreads);
    for (int i = 0; i < count; ++i) {
        try {
            m_workers.emplace_back([this] { WorkerMain(); });
        } catch (const std::system_error&) {
            Log("Video worker thread could not be started");
            break;
        }
    }
}

TheoraVideoManager::~TheoraVideoManager()
{
    {
        // Set under the lock, so a worker cannot miss it between testing the flag and starting to
        // wait.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers)
        t.join();
    while (!m_clips.empty())
        DestroyVideoClip(m_clips.back().get());
}

TheoraVideoClip* TheoraVideoManager::CreateVideoClip(const std::string& path, TheoraOutputMode mode, int queueSize)
{
    Log("Creating video from data source: " + path);
    std::string error;
    std::unique_ptr<TheoraStream> stream = TheoraStream::Open(path, error);
    // A width of 1 would halve to a picture of width 0.
    if (stream && mode == TheoraOutputMode::BGRA && stream->PictureWidth() < 2) {
        error = "the picture is too narrow to hold an alpha mask";
        stream.reset();
    }
    if (!stream) {
        Log("Video clip not opened: " + path + ": " + error);
        std::lock_guard lock(m_mutex);
        m_lastError = error;
        return nullptr;
    }
    queueSize = std::clamp(queueSize, 1, kMaxQueueSize);
    std::unique_ptr<TheoraVideoClip> clip(new TheoraVideoClip(*this, path, std::move(stream), mode, queueSize));
    TheoraVideoClip* raw = clip.get();
    {
        std::lock_guard lock(m_mutex);
        m_clips.push_back(std::move(clip));
    }
    m_wake.notify_all();
    return raw;
}

void TheoraVideoManager::DestroyVideoClip(TheoraVideoClip* clip)
{
    if (!clip)
        return;
    std::unique_ptr<TheoraVideoClip> owned;
    {
        std::unique_lock lock(m_mutex);
        auto it = std::find_if(m_clips.begin(), m_clips.end(), [clip](const auto& c) { return c.get() == clip; });
        if (it == m_clips.end())
            return;
        owned = std::move(*it);
        // Off the list before the wait, so no worker can pick the clip again once its current step
        // ends.
        m_clips.erase(it);
        // A worker still decoding it finishes its step first.
        m_idle.wait(lock, [&] { return !owned->m_busy; });
    }
    Log("Destroying video clip: " + owned->GetName());
}

int TheoraVideoManager::GetNumClips() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_clips.size());
}

std::string TheoraVideoManager::GetLastError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

// Busy clips are passed over, which keeps each stream to one thread. On a tie the earlier clip
// wins: ready counts 3, 1, 1 pick the second.
TheoraVideoClip* TheoraVideoManager::PickWorkLocked()
{
    // The clip with the fewest frames ready goes first, so one clip never starves another.
    TheoraVideoClip* best = nullptr;
    int bestReady = INT_MAX;
    for (const auto& c : m_clips) {
        if (c->m_busy)
            continue;
        std::lock_guard clipLock(c->m_mutex);
        if (!c->WantsWorkLocked())
            continue;
        if (c->ReadyCountLocked() < bestReady) {
            best = c.get();
            bestReady = c->ReadyCountLocked();
        }
    }
    return best;
}

void TheoraVideoManager::WorkerMain()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        TheoraVideoClip* clip = PickWorkLocked();
        if (!clip) {
            m_wake.wait(lock);
            continue;
        }
        // Marked before unlocking, so the clip is neither picked twice nor destroyed during the
        // step.
        clip->m_busy = true;
        lock.unlock();
        clip->DecodeStep();
        lock.lock();
        clip->m_busy = false;
        m_idle.notify_all();
    }
}

// Runs until no clip wants work, and counts steps, including those that yield no frame.
int TheoraVideoManager::DecodeAvailable()
{
    if (m_mode != TheoraDecodeMode::Synchronous)
        return 0;
    int steps = 0;
    for (;;) {
        TheoraVideoClip* clip;
        {
            std::lock_guard lock(m_mutex);
            clip = PickWorkLocked();
            if (!clip)
                break;
            clip->m_busy = true;
        }
        clip->DecodeStep();
        {
            std::lock_guard lock(m_mutex);
            clip->m_busy = false;
        }
        m_idle.notify_all();
        ++steps;
    }
    return steps;
}

// Call without holding a clip's mutex: PickWorkLocked takes that one second, and the opposite
// order could deadlock.
void TheoraVideoManager::NotifyWork()
{
    if (m_mode != TheoraDecodeMode::Threaded)
        return;
    // Taking the lock orders this wake after any worker's look at the clips.
    {
        std::lock_guard lock(m_mutex);
    }
    m_wake.notify_all();
}

} // namespace plat
