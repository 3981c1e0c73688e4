#include "game/scenes/scene96/cScene96.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/iScene.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/state/cHOGameCartridge.h"

namespace {

// The rounds' music starts with this track and lets it end.
constexpr int kIntroTrack = 105059;

} // namespace

// Init is the kit's: sound 565, "scene.mis" into the group, then "animations.anim".
cScene96::cScene96()
    : cHiddenObjectScene(96, kGuid, kParent, "data/CE/Scene96/",
                         {{kRopeLadder, kFirstRoundCount, kFirstSet}, {kXylophone, kSecondRoundCount, kSecondSet}})
{
    SetSceneSounds(kCommentSound, kCommentSound);
    SetSoundSet(ChapterSoundSet(kAmbience, 106000, kIntroTrack, false));
    SetParentMapInterest(kParentMapInterest);
    SetFootstepSurface(kFootsteps);
    CancelRangeOnRelease(kFilesFirstEvent, kFilesLastEvent);
    // The delayed way back of a finished screen must not reach the next scene.
    CancelOnRelease(kLeaveToParent);
}

void cScene96::OnRoundPrepared(int round)
{
    if (round >= 0)
        SetRewardObjectId(Rounds().GetReward());
    ShowRoundObjects();
}

void cScene96::ShowRoundObjects()
{
    if (iGUIComponent* spot = Component(kCommentSpot))
        spot->SetClickEvent(kCommentPressed);
    const bool ladder = IsItemFound(kRopeLadder);
    const bool xylophone = IsItemFound(kXylophone);
    if (!ladder || xylophone)
        HideAndDisable(kSecondRoundFirst, kSecondRoundLast);
    if (ladder)
        HideAndDisable(kFirstRoundFirst, kFirstRoundLast);
}

void cScene96::OnAllRoundsDone()
{
    PostLocationMode(-1);
    ShowRoundObjects();
    cEventQueue::Instance().Post(kLeaveToParent, nullptr, -1, kLeaveDelay);
    SetParentMark(false);
    LeaveFinished();
}

void cScene96::LeaveFinished()
{
    PostLocationMode(SceneNumberToTravelEvent(kParent));
}

bool cScene96::OnRoundEnd(int reward)
{
    // Here the reward goes out before the workshop's mark is cleared.
    Rounds().PostReward(reward);
    SetParentMark(false);
    return false;
}

bool cScene96::OnSceneEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_HO_OBJECT_CLICKED:
        // A find is the scene's alone: neither the actions nor the scene objects hear it.
        cHOGameCartridge::FindObject(GetHiddenObjects(), GetSceneNumber(), data, param);
        return true;
    case EVT_BACK:
        return true;
    case EVT_HINT_REQUEST:
        // The hint goes straight to the round: the actions never hear it here.
        iHidenObjectScene::OnEvent(eventId, data, param);
        return true;
    case kLeaveToParent:
        cEventQueue::Instance().Post(SceneNumberToTravelEvent(kParent), nullptr, -1);
        return true;
    case kCommentPressed:
        RestartSound(kCommentSound);
        ShowComment(L"hint0");
        return true;
    default:
        return false;
    }
}
