/*
 * Plays a Theora clip by taking decoded frames from a shared video manager and copying them into a
 * texture. Load takes a share of the manager, opens the clip paused and creates the texture; after
 * that each Update hands the elapsed time to the clip and uploads at most one frame. The file-wide
 * state refers to the manager only weakly, so it goes when the last player gives up its share.
 * Worker count and decode mode are read only when a manager is made, so changing them does not
 * affect one that is already alive.
 */
#include "Engine/dev/video/cLibtheoraPlayer.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/CpuImage.h"
#include "platform/os/Clock.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char* kSource = "cLibtheoraPlayer";

// Report sites.
enum : int {
    kLineAlreadyLoaded = 61,
    kLineNoTarget = 66,
    kLineNoManager = 84,
    kLineNoClip = 98,
    kLineFirstFrameLate = 121,
    kLineTextureFailed = 133,
    kLineSeekBeforePlay = 262,
    kLineWorkerCount = 331,
};

constexpr int kQueueSize = 8;
constexpr uint32_t kFirstFrameSleepMs = 10;
constexpr uint32_t kFirstFrameWaitMs = 1000;

// The manager every player shares, alive while a player holds a clip. Players may be loaded
// on the loading thread while the main thread makes others, hence the lock.
struct SharedManager {
    std::mutex mutex;
    // Weak, so that this static state does not keep the manager and its workers alive once no
    // player needs them.
    std::weak_ptr<plat::TheoraVideoManager> manager;
    int nextWorkerCount = 1;
    plat::TheoraDecodeMode mode = plat::TheoraDecodeMode::Threaded;
    bool logInstalled = false;
};

SharedManager& Shared()
{
    static SharedManager shared;
    return shared;
}

std::shared_ptr<plat::TheoraVideoManager> AcquireManager()
{
    SharedManager& s = Shared();
    // The lock covers both the lookup and the creation; otherwise two threads loading at once
    // could each make a manager.
    std::lock_guard lock(s.mutex);
    if (std::shared_ptr<plat::TheoraVideoManager> existing = s.manager.lock())
        return existing;
    if (!s.logInstalled) {
        // The kit's lines go to the engine's log.
        plat::TheoraVideoManager::SetLogFunction([](std::string_view line) {
            GetLogger().Log(std::string(line).c_str());
        });
        s.logInstalled = true;
    }
    std::shared_ptr<plat::TheoraVideoManager> made;
    try {
        made = std::make_shared<plat::TheoraVideoManager>(s.nextWorkerCount, s.mode);
    } catch (const std::exception&) {
        // A failed attempt leaves nextWorkerCount as it was, so the next try uses the same count.
        return nullptr;
    }
    // The worker count serves one manager only, while the decode mode stays set for later ones.
    s.nextWorkerCount = 1;
    s.manager = made;
    return made;
}

} // namespace

cLibtheoraPlayer* resourceManager::CreateVideo()
{
    return Create<cLibtheoraPlayer>();
}

void SetTheoraWorkerThreadCount(int count)
{
    if (count < 1) {
        ReportErrorLine(kSource, kLineWorkerCount);
        count = 1;
    }
    SharedManager& s = Shared();
    std::lock_guard lock(s.mutex);
    s.nextWorkerCount = count;
}

void SetTheoraDecodeMode(plat::TheoraDecodeMode mode)
{
    SharedManager& s = Shared();
    std::lock_guard lock(s.mutex);
    s.mode = mode;
}

plat::TheoraVideoManager* cLibtheoraPlayer::GetSharedManager()
{
    SharedManager& s = Shared();
    std::lock_guard lock(s.mutex);
    // The players' shares keep it alive after the temporary goes.
    return s.manager.lock().get();
}

int cLibtheoraPlayer::GetManagerUserCount()
{
    SharedManager& s = Shared();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.manager.use_count());
}

cLibtheoraPlayer::cLibtheoraPlayer() = default;

cLibtheoraPlayer::~cLibtheoraPlayer()
{
    CloseClip();
}

void cLibtheoraPlayer::CloseClip()
{
    // The clip goes back to the manager while this player's share still keeps that manager alive,
    // so this must come before the reset below.
    if (m_clip && m_manager)
        m_manager->DestroyVideoClip(m_clip);
    m_clip = nullptr;
    m_loaded = false;
    // The last share deletes the manager and joins its workers.
    m_manager.reset();
}

bool cLibtheoraPlayer::Load(const wchar_t* path, cTexture* target, bool alpha)
{
    // Tested before any state is changed, so a refused second Load leaves the clip already open
    // playing as it was.
    if (m_clip) {
        ReportErrorLine(kSource, kLineAlreadyLoaded);
        return false;
    }
    m_started = false;
    m_paused = false;
    m_frameNumber = 0;
    m_frameThisUpdate = -1;
    // A loop range set before Load is lost here, so SetLoopRange has to follow Load.
    m_loopFirst = m_loopLast = -1;
    // Frames must never land in the shared null texture.
    if (!path || !target || target == &GetNullTexture()) {
        ReportErrorLine(kSource, kLineNoTarget);
        return false;
    }
    m_texture = target;

    m_manager = AcquireManager();
    if (!m_manager) {
        ReportErrorLine(kSource, kLineNoManager);
        return false;
    }

    std::optional<std::string> resolved = plat::ResolveDataPath(std::wstring_view(path));
    // A path that cannot be resolved is still tried as given, converted to UTF-8.
    const std::string file = resolved ? *resolved : plat::WideToUtf8(path);
    m_clip = m_manager->CreateVideoClip(file, alpha ? plat::TheoraOutputMode::BGRA : plat::TheoraOutputMode::BGRX,
                                        kQueueSize);
    if (!m_clip) {
        ReportErrorLine(kSource, kLineNoClip);
        CloseClip();
        return false;
    }
    m_path = path;
    m_clip->Pause();

    // The first frame, so the texture has a picture from the first update on.
    if (m_manager->GetDecodeMode() == plat::TheoraDecodeMode::Synchronous) {
        m_manager->DecodeAvailable();
    } else {
        // Counts the requested sleep time, not measured time. As 1000 still passes the test, the
        // loop sleeps at most 101 times for 10 ms.
        uint32_t waited = 0;
        // A clip that ends without a frame will never give one.
        while (m_clip->GetNumReadyFrames() == 0 && !m_clip->IsDone() && waited <= kFirstFrameWaitMs) {
            plat::SleepMs(kFirstFrameSleepMs);
            waited += kFirstFrameSleepMs;
        }
    }
    // A late first frame is reported but does not fail the load; a later Update uploads it when it
    // is ready.
    if (m_clip->GetNumReadyFrames() == 0)
        ReportErrorLine(kSource, kLineFirstFrameLate);

    // These sizes also limit each upload later. A 640 by 360 frame, for example, gets a 1024 by
    // 512 texture.
    m_frameWidth = m_clip->GetWidth();
    m_frameHeight = m_clip->GetHeight();
    if (!m_texture->Create(plat::NextPowerOfTwo(m_frameWidth), plat::NextPowerOfTwo(m_frameHeight),
                           plat::PixelFormat::A8R8G8B8)) {
        ReportErrorLine(kSource, kLineTextureFailed);
        CloseClip();
        return false;
    }

    m_loaded = true;
    // Time spent opening the file and waiting for the first frame must not count as playing time.
    m_timer.Reset();
    return true;
}

void cLibtheoraPlayer::Update()
{
    if (!m_loaded || !m_clip || m_clip->IsDone())
        return;
    m_timer.Update();
    m_clip->Update(m_timer.GetElapsed());
    // Resetting after each reading makes the next GetElapsed cover only the time since this
    // update.
    m_timer.Reset();
    if (m_manager->GetDecodeMode() == plat::TheoraDecodeMode::Synchronous)
        m_manager->DecodeAvailable();
    UploadFrame();
}

void cLibtheoraPlayer::UploadFrame()
{
    plat::TheoraVideoFrame* frame = m_clip->GetNextFrame();
    if (!frame)
        return; // the texture keeps the last picture
    m_frameNumber = m_frameThisUpdate = frame->GetFrameNumber();
    // Clamped to the size read in Load, from which the texture was made, so a larger frame cannot
    // write past its sides.
    const int width = std::min(frame->GetWidth(), m_frameWidth);
    const int height = std::min(frame->GetHeight(), m_frameHeight);
    const bool uploaded = m_texture->UpdatePixels({0, 0, width, height}, frame->GetBuffer(), frame->GetStride());
    // The frame is handed back before the upload result is checked, so a failed upload does not
    // keep a place in the decode queue occupied.
    m_clip->ReleaseFrame(frame);
    if (!uploaded) {
        m_frameThisUpdate = -1;
        return;
    }
    // A range that starts at frame 0 loops like any other.
    if (m_loopFirst >= 0 && m_loopLast > 1 && m_frameThisUpdate >= m_loopLast)
        m_clip->SeekToFrame(m_loopFirst);
    m_frameThisUpdate = -1;
}

void cLibtheoraPlayer::Play()
{
    if (!m_clip)
        return;
    // Drops the time that passed while the clip stood still, which would otherwise make it leap
    // ahead in the Update below.
    m_timer.Reset();
    m_clip->Play();
    m_paused = false;
    Update();
    m_started = true;
}

void cLibtheoraPlayer::Pause()
{
    if (!m_clip)
        return;
    // m_started is left alone, so seeking stays allowed while paused.
    m_clip->Pause();
    m_paused = true;
}

void cLibtheoraPlayer::Stop()
{
    if (!m_clip)
        return;
    // Only the number and the clip position go back; the texture keeps its last picture until a
    // later upload replaces it.
    m_frameNumber = 0;
    m_clip->Restart();
    m_timer.Reset();
    m_clip->Pause();
    m_paused = true;
}

void cLibtheoraPlayer::Restart()
{
    if (!m_clip)
        return;
    m_frameNumber = 0;
    m_clip->Restart();
    m_timer.Reset();
    m_clip->Play();
    m_paused = false;
    Update();
    // Restart counts as a first Play, so SeekToFrame is accepted afterwards.
    m_started = true;
}

void cLibtheoraPlayer::SeekToFrame(int frame)
{
    if (!m_started) {
        ReportErrorLine(kSource, kLineSeekBeforePlay);
        return;
    }
    if (m_clip)
        m_clip->SeekToFrame(frame);
}

void cLibtheoraPlayer::SetLoopRange(int firstFrame, int lastFrame)
{
    m_loopFirst = firstFrame;
    m_loopLast = lastFrame;
    // A last frame beyond the clip's end is never reached; auto restart then keeps the clip going.
    if (m_clip)
        m_clip->SetAutoRestart(true);
}

void cLibtheoraPlayer::SetAutoRestart(bool autoRestart)
{
    if (m_clip)
        m_clip->SetAutoRestart(autoRestart);
}

bool cLibtheoraPlayer::IsDone() const
{
    return !m_clip || m_clip->IsDone();
}

float cLibtheoraPlayer::GetTime() const
{
    return m_clip ? static_cast<float>(m_clip->GetTimePosition()) : 0.0f;
}

float cLibtheoraPlayer::GetDuration() const
{
    // The clip learns its true length when the decoder meets the end.
    return m_clip ? static_cast<float>(m_clip->GetDuration()) : 0.0f;
}

float cLibtheoraPlayer::GetProgress() const
{
    const float duration = GetDuration();
    // A clip whose duration is still 0 reads as complete, which also keeps the division below away
    // from zero.
    if (!m_clip || duration <= 0.0f)
        return 1.0f;
    // The time can run slightly past the duration: 10.2 of 10 seconds gives 1, not 1.02.
    return std::min(GetTime() / duration, 1.0f);
}
