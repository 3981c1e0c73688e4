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

// The HUD's back goes through the back target, and the way back and the comment are the
// scene's: none of them reaches the actions or the framework.
bool cScene44::OnSceneEvent(int eventId, void* data, int param)
{
    cHiddenObjectScene::OnSceneEvent(eventId, data, param);
    return eventId == EVT_BACK || eventId == kLeaveToParent || eventId == kCommentPressed;
}

void cScene44::OnSharedEvent(int eventId, void*, int)
{
    if (eventId == kLeaveToParent)
        PostEvent(GotoSceneEvent(kParent));
    else if (eventId == kCommentPressed)
        ShowCommentary(L"hint0");
}
