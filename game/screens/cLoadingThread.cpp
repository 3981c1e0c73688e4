#include "game/screens/cLoadingThread.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "platform/os/Clock.h"
#include "platform/os/MessagePump.h"

#include <algorithm>

namespace {
// Its errors are the loading screen's.
constexpr const char* kSource = "cIRCartridge";
constexpr int kLineNoTarget = 33;
constexpr int kLineNoVideo = 38;
// How long the starting thread sleeps while the file work runs and nothing else is to do.
constexpr uint32_t kIdleSleepMs = 1;
} // namespace

cLoadingThread::~cLoadingThread()
{
    Join();
}

void cLoadingThread::SetRefreshRate(int hz)
{
    m_refreshRate = hz > 0 ? hz : kDefaultRefreshRate;
}

bool cLoadingThread::StartLoading(iFrameworkCartridge* target, cLibtheoraPlayer* video, cLoadingProgress& progress)
{
    if (!target) {
        ReportErrorLine(kSource, kLineNoTarget);
        return false;
    }
    if (!video) {
        ReportErrorLine(kSource, kLineNoVideo);
        return false;
    }
    Join();
    m_target = target;
    m_video = video;
    m_progress = &progress;
    m_mainThread = std::this_thread::get_id();
    m_lastDrawn = -1;
    m_framesDrawn = 0;
    m_quitTaken = false;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_work = nullptr;
        m_workDone = true;
        m_tasks.clear();
    }
    progress.SetListener(&cLoadingThread::OnProgress, this);
    // Without a thread of its own the file work runs where it is asked for.
    if (Start())
        progress.SetWorker(this);
    return true;
}

void cLoadingThread::Join()
{
    if (m_progress) {
        // The ordinary frames that follow show the bar as the last frame left it.
        if (m_lastDrawn != m_progress->Get())
            DrawFrame(m_progress->Get());
        m_progress->SetListener(nullptr, nullptr);
        m_progress->SetWorker(nullptr);
    }
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    plat::TheoraThread::Join();
    if (m_quitTaken && m_pump)
        m_pump->PostQuitMessage(m_quitCode);
    m_quitTaken = false;
    m_progress = nullptr;
    m_target = nullptr;
    m_video = nullptr;
}

void cLoadingThread::Execute()
{
    for (;;) {
        const std::function<void()>* work = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_work; });
            if (m_stop)
                return;
            work = m_work;
            m_work = nullptr;
        }
        std::exception_ptr error;
        try {
            (*work)();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(m_mutex);
        m_workError = error;
        m_workDone = true;
    }
}

void cLoadingThread::RunOffThread(const std::function<void()>& work)
{
    if (!work)
        return;
    if (!IsRunning() || std::this_thread::get_id() != m_mainThread) {
        work();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_work = &work;
        m_workDone = false;
        m_workError = nullptr;
    }
    m_wake.notify_all();
    std::exception_ptr error;
    for (;;) {
        const bool ran = RunPostedTasks();
        KeepScreenAlive();
        {
            std::lock_guard lock(m_mutex);
            if (m_workDone && m_tasks.empty()) {
                error = m_workError;
                m_workError = nullptr;
                break;
            }
        }
        if (!ran)
            plat::SleepMs(kIdleSleepMs);
    }
    if (error)
        std::rethrow_exception(error);
}

void cLoadingThread::PostToMainThread(std::function<void()> task)
{
    if (!task)
        return;
    if (std::this_thread::get_id() == m_mainThread) {
        task();
        return;
    }
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

bool cLoadingThread::RunPostedTasks()
{
    bool ran = false;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                return ran;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        ran = true;
        // The screen goes first; the rest waits for the next pass.
        if (FrameDue(plat::ClockCounter()))
            return ran;
    }
}

int64_t cLoadingThread::FrameInterval() const
{
    return std::max<int64_t>(1, (plat::ClockFrequency() + m_refreshRate / 2) / m_refreshRate);
}

void cLoadingThread::OnProgress(void* self, int /*steps*/)
{
    static_cast<cLoadingThread*>(self)->KeepScreenAlive();
}

bool cLoadingThread::FrameDue(int64_t now) const
{
    return m_framesDrawn == 0 || now >= m_nextFrame;
}

void cLoadingThread::KeepScreenAlive()
{
    if (!m_target || std::this_thread::get_id() != m_mainThread)
        return;
    PumpMessages();
    const int64_t now = plat::ClockCounter();
    if (!FrameDue(now))
        return;
    const int64_t interval = FrameInterval();
    // Frames keep to a fixed beat; one that comes more than an interval late starts a new beat.
    m_nextFrame = m_framesDrawn == 0 || now - m_nextFrame >= interval ? now + interval : m_nextFrame + interval;
    DrawFrame(m_progress->Get());
    // Where drawing alone takes about a frame's time (software rendering), the loading still
    // gets half a frame between two frames instead of creeping along one piece a frame.
    m_nextFrame = std::max(m_nextFrame, plat::ClockCounter() + interval / 2);
}

void cLoadingThread::PumpMessages()
{
    if (!m_pump || m_quitTaken)
        return;
    plat::WindowMessage msg;
    while (m_pump->PeekMessage(msg)) {
        // The main loop ends on it, after the loading, which reads no more files.
        if (msg.type == plat::WindowMessageType::Quit) {
            m_quitTaken = true;
            m_quitCode = static_cast<int>(msg.wParam);
            if (m_progress)
                m_progress->Cancel();
            return;
        }
        m_pump->DispatchMessage(msg);
    }
}

void cLoadingThread::DrawFrame(int steps)
{
    m_video->Update();
    m_target->OnEvent(EVT_LOADING_PROGRESS, nullptr, steps);
    m_lastDrawn = steps;
    ++m_framesDrawn;
}
