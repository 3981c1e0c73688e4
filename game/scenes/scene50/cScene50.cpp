#include "game/scenes/scene50/cScene50.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "game/framework/actions/ActionList.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cHOGameCartridge.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

namespace {

constexpr int kAmbience = 105087;
// The first track of the rounds' music.
constexpr int kIntroTrack = 105059;

} // namespace

// Init is the kit's: "scene.mis" into the group, then "animations.anim" into the current
// action list. Scene 97 shares this body.
cScene50::cScene50()
    : cHiddenObjectScene(50, kGuid, kParent, "data/Scene50/", {{kEmeraldPyramid, kRoundCount, kRoundSet}})
{
    SetFootstepSurface(kFootsteps);
    // The files' own events and the delayed way back, which must not reach the next scene.
    CancelRangeOnRelease(kFilesFirstEvent, kBackToHall);
}

void cScene50::Start()
{
    MainSoundSet(kAmbience, -1, kIntroTrack, false).Play();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGuid, false, false);
    // The framework start runs on every entry; with the pyramid found its preparation draws
    // nothing and posts nothing.
    iHidenObjectScene::Start();
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SCENE_STATE_CHANGED, nullptr, kParent);
    if (IsItemFound(kEmeraldPyramid)) {
        PostLocationMode(-1);
        UpdateView();
        queue.Post(kBackToHall, nullptr, -1, kBackDelay);
        rockTempleHall::SetBackTarget();
    } else {
        rockTempleHall::SetParentMapMarker(kHallMapInterest);
        queue.Post(EVT_SET_BACK_TARGET_HO, nullptr, GotoSceneEvent(kParent));
        queue.Post(EVT_HUD_NORMAL_MODE, nullptr, -1);
    }
    Actions::ActionList::Instance().AutoStart();
}

void cScene50::OnRoundPrepared(int round)
{
    if (round < 0)
        return;
    SetRewardObjectId(kEmeraldPyramid);
    UpdateView();
}

void cScene50::UpdateView()
{
    if (IsItemFound(kEmeraldPyramid)) {
        HideAndDisable(kSceneryFirst, kSceneryLast);
        ClearParentMapMarker(kHallMapInterest);
    } else {
        rockTempleHall::SetParentMapMarker(kHallMapInterest);
    }
}

bool cScene50::OnRoundEnd(int)
{
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->GetSceneRecord(50).SetBit(kBitRoundWon, true);
    ClearParentMapMarker(kHallMapInterest);
    return true;
}

// The way back and a find are the scene's alone: neither the actions nor the scene objects hear
// them.
bool cScene50::OnSceneEvent(int eventId, void* data, int param)
{
    cHiddenObjectScene::OnSceneEvent(eventId, data, param);
    return eventId == kBackToHall || eventId == EVT_HO_OBJECT_CLICKED;
}

void cScene50::OnSharedEvent(int eventId, void* data, int param)
{
    if (eventId == kBackToHall)
        PostEvent(GotoSceneEvent(kParent));
    else if (eventId == EVT_HO_OBJECT_CLICKED)
        cHOGameCartridge::FindObject(GetHiddenObjects(), GetSceneNumber(), data, param);
}
