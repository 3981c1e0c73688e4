#include "game/screens/cLoadingThread.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/uikit/cLoadingProgress.h"

namespace {
// Its errors are the loading screen's.
constexpr const char* kSource = "cIRCartridge";
constexpr int kLineNoTarget = 33;
constexpr int kLineNoVideo = 38;
} // namespace

cLoadingThread::~cLoadingThread()
{
    Join();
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
    m_lastDrawn = -1;
    progress.SetListener(&cLoadingThread::OnProgress, this);
    return true;
}

void cLoadingThread::Join()
{
    if (m_progress)
        m_progress->SetListener(nullptr, nullptr);
    m_progress = nullptr;
    m_target = nullptr;
    m_video = nullptr;
}

void cLoadingThread::OnProgress(void* self, int steps)
{
    static_cast<cLoadingThread*>(self)->DrawFrame(steps);
}

void cLoadingThread::DrawFrame(int steps)
{
    // A stage that sets the counter to where it stands shows nothing new.
    if (!m_target || steps == m_lastDrawn)
        return;
    m_lastDrawn = steps;
    m_video->Update();
    m_target->OnEvent(EVT_LOADING_PROGRESS, nullptr, steps);
    ++m_framesDrawn;
}
