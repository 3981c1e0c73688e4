#include "game/scenekit/cChapterHOScreen.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "game/framework/iScene.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cHOGameCartridge.h"

#include <utility>

namespace {

// The rounds' music starts with this track and lets it end.
constexpr int kIntroTrack = 105059;

} // namespace

// Init is the kit's: the scene's sounds, "scene.mis" into the group, then "animations.anim".
cChapterHOScreen::cChapterHOScreen(int sceneNumber, int guid, int parentScene, const char* folder,
                                   std::vector<sRoundObjects> rounds, const sScreen& screen)
    : cHiddenObjectScene(sceneNumber, guid, parentScene, folder, RoundsOf(rounds))
    , m_objects(std::move(rounds))
    , m_leaveEvent(screen.leaveEvent)
{
    SetSoundSet(ChapterSoundSet(screen.ambience, 106000, kIntroTrack, false));
    SetParentMapInterest(screen.parentMapInterest);
    SetFootstepSurface(screen.footsteps);
    CancelRangeOnRelease(screen.filesFirstEvent, screen.filesLastEvent);
    // The delayed way back of a finished screen must not reach the next scene.
    CancelOnRelease(m_leaveEvent);
}

std::vector<sHORound> cChapterHOScreen::RoundsOf(const std::vector<sRoundObjects>& rounds)
{
    std::vector<sHORound> out;
    out.reserve(rounds.size());
    for (const sRoundObjects& r : rounds)
        out.push_back(r.round);
    return out;
}

void cChapterHOScreen::OnRoundPrepared(int round)
{
    if (round >= 0)
        SetRewardObjectId(Rounds().GetReward());
    ShowRoundObjects();
}

void cChapterHOScreen::ShowRoundObjects()
{
    // A round's objects show while the rounds before it are done and its own reward is not.
    bool earlierDone = true;
    for (const sRoundObjects& r : m_objects) {
        const bool found = IsItemFound(r.round.reward);
        if (!earlierDone || found)
            HideAndDisable(r.firstId, r.lastId);
        earlierDone = earlierDone && found;
    }
}

void cChapterHOScreen::OnAllRoundsDone()
{
    PostLocationMode(-1);
    ShowRoundObjects();
    cEventQueue::Instance().Post(m_leaveEvent, nullptr, -1, kLeaveDelay);
    SetParentMark(false);
    LeaveFinished();
}

void cChapterHOScreen::LeaveFinished() { PostLocationMode(SceneNumberToTravelEvent(GetParentScene())); }

bool cChapterHOScreen::OnSceneEvent(int eventId, void* data, int param)
{
    if (eventId == m_leaveEvent) {
        cEventQueue::Instance().Post(SceneNumberToTravelEvent(GetParentScene()), nullptr, -1);
        return true;
    }
    switch (eventId) {
    case EVT_HO_OBJECT_CLICKED:
        // A find is the screen's alone: neither the actions nor the scene objects hear it.
        cHOGameCartridge::FindObject(GetHiddenObjects(), GetSceneNumber(), data, param);
        return true;
    case EVT_BACK:
        return true;
    default:
        // The rest goes to the screen's handlers, and on to the actions and the framework.
        return cHiddenObjectScene::OnSceneEvent(eventId, data, param);
    }
}
