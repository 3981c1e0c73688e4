#pragma once
#include "game/uikit/cLoadingProgress.h"
#include "platform/video/TheoraThread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class cLibtheoraPlayer;
class iFrameworkCartridge;

namespace plat {
class MessagePump;
}

// Keeps the loading screen alive while the main menu builds the game. The main menu starts it
// with the loading-screen cartridge, its background video and its progress counter; from then
// on, until Join, the thread that started it (the one holding the graphics device) draws and
// presents the loading screen at the display's rate and answers the window's messages
// whenever the building code lets it: at every change of the counter, and all the time while
// the file work of a stage runs on this object's own thread (RunOffThread). That work hands
// whatever needs the device or the engine's registries back through PostToMainThread, so no
// graphics call and no registry change is ever made off the starting thread.
class cLoadingThread : public plat::TheoraThread, public iLoadingWorker {
public:
    static constexpr int kDefaultRefreshRate = 60;

    cLoadingThread() = default;
    ~cLoadingThread() override;

    // Where the window's messages come from while loading (none without a pump). A quit
    // message taken meanwhile is posted again at the join, for the main loop.
    void SetMessagePump(plat::MessagePump* pump) { m_pump = pump; }
    // Frames per second while loading; 0 or less (unknown) gives the default.
    void SetRefreshRate(int hz);

    // Nothing (and an error line) without a target or a video player; otherwise listens to the
    // counter (its first change draws the first frame) and starts the thread.
    bool StartLoading(iFrameworkCartridge* target, cLibtheoraPlayer* video, cLoadingProgress& progress);
    // Draws the last count if no frame showed it yet, lets go of the counter and ends the thread.
    void Join();
    int GetFramesDrawn() const { return m_framesDrawn; }

    void RunOffThread(const std::function<void()>& work) override;
    void PostToMainThread(std::function<void()> task) override;

protected:
    void Execute() override;

private:
    static void OnProgress(void* self, int steps);
    // On the starting thread: messages, then a frame when one is due.
    void KeepScreenAlive();
    void PumpMessages();
    void DrawFrame(int steps);
    // Runs posted tasks until none is left or a frame is due; true when it ran any.
    bool RunPostedTasks();
    bool FrameDue(int64_t now) const;
    int64_t FrameInterval() const;

    cLibtheoraPlayer* m_video = nullptr;
    iFrameworkCartridge* m_target = nullptr;
    cLoadingProgress* m_progress = nullptr;
    plat::MessagePump* m_pump = nullptr;
    std::thread::id m_mainThread;
    int m_refreshRate = kDefaultRefreshRate;
    int64_t m_nextFrame = 0;
    int m_lastDrawn = -1;
    int m_framesDrawn = 0;
    bool m_quitTaken = false;
    int m_quitCode = 0;

    // Shared with the loading thread.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::function<void()>* m_work = nullptr;
    bool m_workDone = true;
    bool m_stop = false;
    std::exception_ptr m_workError;
    std::deque<std::function<void()>> m_tasks;
};
