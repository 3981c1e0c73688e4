#include "game/scenes/scene44/cScene44.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "game/scenes/scene23/cScene23.h"

cScene44::cScene44()
    : cHiddenObjectScene(44, kGuid, kParent, "data/Scene44/",
                         {{kCableCarHandle, kFirstRoundCount, kFirstSet}, {kSpyglass, kSecondRoundCount, kSecondSet}})
{
    SetSceneSounds(kCommentSound, kCommentSound);
    SetAmbience(105033);
    SetParentMapInterest(kParentMapInterest);
    SetFootstepSurface(1);
    // The scene's own object events, the delayed way back among them.
    CancelRangeOnRelease(16000, kCommentPressed);
}

void cScene44::Start()
{
    cHiddenObjectScene::Start();
    SetSpot(kCommentSpot, kCommentPressed, EVT_CURSOR_ZOOM);
}

void cScene44::OnRoundPrepared(int round)
{
    if (round >= 0)
        HideOtherRoundScenery();
}

void cScene44::OnAllRoundsDone()
{
    // The back target is cleared first; scene 23's body then points it at scene 22.
    PostLocationMode(-1);
    HideOtherRoundScenery();
    cEventQueue::Instance().Post(kLeaveToParent, nullptr, -1, kLeaveDelay);
    SetParentMark(false);
    cScene23::SetBackTarget();
}

void cScene44::HideOtherRoundScenery()
{
    const bool handle = IsItemFound(kCableCarHandle);
    const bool spyglass = IsItemFound(kSpyglass);
    if (!handle || spyglass)
        HideAndDisable(kSecondRoundSceneryFirst, kSecondRoundSceneryLast);
    if (handle)
        HideAndDisable(kFirstRoundSceneryFirst, kFirstRoundSceneryLast);
}

void cScene44::ShowCommentary(const wchar_t* key)
{
    RestartSound(kCommentSound);
    ShowComment(key);
}

bool cScene44::OnSceneEvent(int eventId, void*, int)
{
    switch (eventId) {
    case EVT_BACK:
        // The HUD's back goes through the back target; the scene's files never hear it.
        return true;
    case kLeaveToParent:
        cEventQueue::Instance().Post(GotoSceneEvent(kParent), nullptr, -1);
        return true;
    case kCommentPressed:
        ShowCommentary(L"hint0");
        return true;
    default:
        return false;
    }
}
