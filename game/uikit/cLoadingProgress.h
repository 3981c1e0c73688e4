#pragma once
#include <atomic>
#include <functional>

// What a long load hands to the thread that keeps the screen alive meanwhile (the loading
// thread): file work to do on it, while the loading code's own thread, the one holding the
// graphics device, goes on drawing.
class iLoadingWorker {
public:
    virtual ~iLoadingWorker() = default;
    // Runs work on the other thread; returns once it has ended and every task it posted has run.
    virtual void RunOffThread(const std::function<void()>& work) = 0;
    // Called from that work: a task for the loading code's own thread (device uploads, the
    // engine's registries, the log), run there in the order posted.
    virtual void PostToMainThread(std::function<void()> task) = 0;
};

// How far a long load has come, in steps, and who keeps the screen alive meanwhile: the
// listener hears of every change (and of every KeepAlive) on the loading code's own thread;
// the worker, when there is one, takes the file work off that thread. Without a worker the
// work and its tasks run at once on the calling thread.
class cLoadingProgress {
public:
    using Listener = void (*)(void* context, int steps);

    void Set(int steps);
    void Raise() { Set(Get() + 1); }
    int Get() const { return m_steps.load(std::memory_order_acquire); }
    // Between two pieces of one long step: the listener hears the unchanged count.
    void KeepAlive();

    // Called after every change, on the thread that made it. nullptr stops it.
    void SetListener(Listener listener, void* context);
    void SetWorker(iLoadingWorker* worker) { m_worker = worker; }

    void RunOffThread(const std::function<void()>& work);
    void PostToMainThread(std::function<void()> task);

    // The player asked to quit while loading: what is left of the load is not read, so the
    // game ends at once instead of after the whole load. Any thread may ask.
    void Cancel() { m_cancelled.store(true, std::memory_order_release); }
    bool IsCancelled() const { return m_cancelled.load(std::memory_order_acquire); }

private:
    std::atomic<int> m_steps{0};
    std::atomic<bool> m_cancelled{false};
    Listener m_listener = nullptr;
    void* m_context = nullptr;
    iLoadingWorker* m_worker = nullptr;
};
