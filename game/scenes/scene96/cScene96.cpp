#include "game/scenes/scene96/cScene96.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"

// Init is the kit's: sound 565, "scene.mis" into the group, then "animations.anim".
cScene96::cScene96()
    : cChapterHOScreen(96, kGuid, kParent, "data/CE/Scene96/",
                       {{{kRopeLadder, kFirstRoundCount, kFirstSet}, kFirstRoundFirst, kFirstRoundLast},
                        {{kXylophone, kSecondRoundCount, kSecondSet}, kSecondRoundFirst, kSecondRoundLast}},
                       {kAmbience, kParentMapInterest, kFootsteps, kFilesFirstEvent, kFilesLastEvent, kLeaveToParent})
{
    SetSceneSounds(kCommentSound, kCommentSound);
}

void cScene96::ShowRoundObjects()
{
    if (iGUIComponent* spot = Component(kCommentSpot))
        spot->SetClickEvent(kCommentPressed);
    cChapterHOScreen::ShowRoundObjects();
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
    case EVT_HINT_REQUEST:
        // The hint goes straight to the round: the actions never hear it here.
        iHidenObjectScene::OnEvent(eventId, data, param);
        return true;
    case kCommentPressed:
        RestartSound(kCommentSound);
        ShowComment(L"hint0");
        return true;
    default:
        return cChapterHOScreen::OnSceneEvent(eventId, data, param);
    }
}
