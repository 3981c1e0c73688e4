/*
 * Drives a video player from events whose parameter matches the object's id. Each object enters a
 * static list when constructed and leaves it when destroyed; Find and the clip lookup search that
 * list. OnEvent starts, loops, pauses or stops playback, while Update advances the player and ends
 * a one-shot frame range. Once the player is released, events and updates do nothing.
 */
#include "game/framework/sceneobjects/CSOVideo.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/framework/actions/CPlay.h"
#include "game/framework/iFrameworkScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kCancelPasses = 10;

std::vector<CSOVideo*>& Live()
{
    static std::vector<CSOVideo*> live;
    return live;
}

iSceneObject* MakeVideoObject(int sceneGuid, int guid, cLibtheoraPlayer* player)
{
    return new CSOVideo(sceneGuid, guid, player);
}

bool LookupClip(int sceneGuid, int videoGuid, Actions::sVideoClipInfo& out)
{
    const CSOVideo* video = CSOVideo::Find(sceneGuid, videoGuid);
    // A stopped video stays listed until it is destroyed, so it can be found here without a
    // player.
    if (!video || !video->GetPlayer())
        return false;
    out.fps = CSOVideo::kAssumedFps;
    out.duration = video->GetPlayer()->GetDuration();
    // A duration of 4.5 at 25 frames per second is 112.5, which rounds to 113 frames.
    out.frameCount = static_cast<int>(std::lround(out.duration * out.fps));
    return true;
}

} // namespace

CSOVideo::CSOVideo(int sceneGuid, int guid, cLibtheoraPlayer* player)
    : m_player(player)
    , m_sceneGuid(sceneGuid)
    , m_guid(guid)
{
    Live().push_back(this);
}

CSOVideo::~CSOVideo()
{
    ReleasePlayer();
    std::erase(Live(), this);
}

CSOVideo* CSOVideo::Find(int sceneGuid, int guid)
{
    // If two live objects share both ids, the one constructed first is returned.
    for (CSOVideo* video : Live()) {
        if (video->m_sceneGuid == sceneGuid && video->m_guid == guid)
            return video;
    }
    return nullptr;
}

void CSOVideo::InstallFactory()
{
    iFrameworkScene::SetVideoObjectFactory(&MakeVideoObject);
    Actions::SetVideoClipLookup(&LookupClip);
}

void CSOVideo::ReleasePlayer()
{
    // Stop and the destructor both come here; the null check makes the player go back only once.
    if (!m_player)
        return;
    // The queue may be gone before the last video is destroyed, so it is touched only while alive.
    if (cEventQueue::IsAlive()) {
        CancelEventsById(EVT_SOVIDEO_PLAY, kCancelPasses);
        CancelEventsById(EVT_SOVIDEO_STOP, kCancelPasses);
        CancelEventsById(EVT_SOVIDEO_PAUSE, kCancelPasses);
    }
    resourceManager::Instance().Release(m_player);
    m_player = nullptr;
}

void CSOVideo::Stop()
{
    ReleasePlayer();
}

void CSOVideo::Update()
{
    if (!m_player)
        return;
    m_player->Update();
    // An end of -1 means no range. The test is >= because one update may step past the last frame,
    // and clearing the range makes the pause happen once.
    if (m_rangeEnd != -1 && m_player->GetFrameNumber() >= m_rangeEnd) {
        m_player->Pause();
        m_player->Update();
        ClearRange();
    }
}

bool CSOVideo::OnEvent(int eventId, void* data, int param)
{
    if (!m_player || param != m_guid)
        return false;
    switch (eventId) {
    case EVT_SOVIDEO_PLAY:
        // Data selects the mode: a frame range plays that part, looping or once, and null plays
        // the whole clip from frame 0.
        if (const auto* range = static_cast<const Actions::sVideoFrameRange*>(data)) {
            if (range->looping) {
                m_player->SeekToFrame(range->firstFrame);
                m_player->SetLoopRange(range->firstFrame, range->lastFrame);
                m_player->Update();
                // The player repeats the range itself; an end left set here would make Update
                // pause it.
                ClearRange();
            } else {
                m_player->Play();
                m_player->SeekToFrame(range->firstFrame);
                m_player->Update();
                m_rangeStart = range->firstFrame;
                m_rangeEnd = range->lastFrame;
            }
        } else {
            ClearRange();
            m_player->SetAutoRestart(false);
            m_player->Play();
            m_player->SeekToFrame(0);
            // The whole clip ends through a stop event posted to this object's id, delayed by the
            // clip's duration.
            cEventQueue::Instance().Post(EVT_SOVIDEO_STOP, nullptr, m_guid, m_player->GetDuration());
        }
        return true;
    case EVT_SOVIDEO_STOP:
        m_player->Stop();
        return true;
    case EVT_SOVIDEO_PAUSE:
        m_player->Update();
        m_player->Pause();
        return true;
    case EVT_SOVIDEO_RESTART:
        m_player->SetAutoRestart(true);
        m_player->Play();
        m_player->SeekToFrame(0);
        m_player->Update();
        ClearRange();
        return true;
    case EVT_SOVIDEO_QUERY:
        // The answer carries this object as data, so the asker receives the pointer through the
        // queue.
        cEventQueue::Instance().Post(EVT_SOVIDEO_ANSWER, this, m_guid);
        return false;
    default:
        return false;
    }
}
