#include "game/scenes/scene97/cScene97.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "game/framework/iScene.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/state/cHOGameCartridge.h"

namespace {

// The rounds' music starts with this track and lets it end.
constexpr int kIntroTrack = 105059;

} // namespace

// Init is the kit's: "scene.mis" into the group, then "animations.anim"; no sound of its own.
// A round's end clears the valley's mark before the reward goes out (the kit's order).
cScene97::cScene97()
    : cHiddenObjectScene(97, kGuid, kParent, "data/CE/Scene97/",
                         {{kGasBurner, kFirstRoundCount, kFirstSet}, {kCircuitPlate, kSecondRoundCount, kSecondSet}})
{
    SetSoundSet(ChapterSoundSet(kAmbience, 106000, kIntroTrack, false));
    SetParentMapInterest(kParentMapInterest);
    SetFootstepSurface(kFootsteps);
    CancelRangeOnRelease(kFilesFirstEvent, kFilesLastEvent);
}

void cScene97::OnRoundPrepared(int round)
{
    if (round >= 0)
        SetRewardObjectId(Rounds().GetReward());
    ShowRoundObjects();
}

void cScene97::ShowRoundObjects()
{
    const bool burner = IsItemFound(kGasBurner);
    const bool plate = IsItemFound(kCircuitPlate);
    if (!burner || plate)
        HideAndDisable(kSecondRoundFirst, kSecondRoundLast);
    if (burner)
        HideAndDisable(kFirstRoundFirst, kFirstRoundLast);
}

void cScene97::OnAllRoundsDone()
{
    PostLocationMode(-1);
    ShowRoundObjects();
    cEventQueue::Instance().Post(kLeaveToParent, nullptr, -1, kLeaveDelay);
    SetParentMark(false);
    LeaveFinished();
}

void cScene97::LeaveFinished()
{
    PostLocationMode(SceneNumberToTravelEvent(kParent));
}

bool cScene97::OnSceneEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_HO_OBJECT_CLICKED:
        // A find is the scene's alone: neither the actions nor the scene objects hear it.
        cHOGameCartridge::FindObject(GetHiddenObjects(), GetSceneNumber(), data, param);
        return true;
    case EVT_BACK:
        return true;
    case kLeaveToParent:
        cEventQueue::Instance().Post(SceneNumberToTravelEvent(kParent), nullptr, -1);
        return true;
    default:
        // The hint request among them: the actions hear it before the round answers it.
        return false;
    }
}
