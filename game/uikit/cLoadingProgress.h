#pragma once
#include <atomic>

// How far a long load has come, in steps, and who wants to hear of each change: the loading
// screen draws a frame at every step, on the loading thread itself, so that no second thread
// ever draws while this one builds groups and textures.
class cLoadingProgress {
public:
    using Listener = void (*)(void* context, int steps);

    void Set(int steps);
    void Raise() { Set(Get() + 1); }
    int Get() const { return m_steps.load(std::memory_order_acquire); }

    // Called after every change, on the thread that made it. nullptr stops it.
    void SetListener(Listener listener, void* context);

private:
    std::atomic<int> m_steps{0};
    Listener m_listener = nullptr;
    void* m_context = nullptr;
};
