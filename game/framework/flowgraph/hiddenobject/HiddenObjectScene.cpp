/*
 * Runs a hidden-object round from set-up to reward. Activate posts the events for the way back and
 * the HUD, has the scene prepare its lists from the node's inputs and marks the round open. While
 * it is open, each EVT_HO_OBJECT_DONE is tested by RoundComplete, and the first that passes lets
 * CloseRound empty the lists, fire "onFinish" and post the reward. Hint requests go to "onHint"
 * whether a round is open or not.
 */
#include "game/framework/flowgraph/hiddenobject/HiddenObjectScene.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/hiddenobject/hiddenObjectSceneOf.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/iHidenObjectScene.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/hoListSlots.h"
#include "game/state/sItemReceived.h"

namespace vuzu::HiddenObject {

namespace {
constexpr const char* kSource = "HiddenObjectScene";
// The round is over when more than this many of the HUD list's ten slots are hidden.
constexpr int kHiddenSlotsAtEnd = 8;
} // namespace

void HiddenObjectScene::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_onFinish = FindOutput("onFinish");
    m_onHint = FindOutput("onHint");
    if (!HiddenObjectSceneOf(*this))
        ReportErrorLine(kSource, __LINE__);
}

void HiddenObjectScene::Activate()
{
    iHidenObjectScene* scene = HiddenObjectSceneOf(*this);
    if (!scene) {
        ReportErrorLine(kSource, __LINE__);
        return;
    }
    // Without the input, the scene's own hint parent serves as the main scene.
    const int mainScene = InputInt(*this, "mainSceneId", scene->GetHintParentScene());
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SET_BACK_TARGET_HO, nullptr, SceneNumberToTravelEvent(mainScene));
    queue.Post(EVT_HUD_NORMAL_MODE, nullptr, -1);
    queue.Post(EVT_SCENE_STATE_CHANGED, nullptr, mainScene);
    scene->SetRewardObjectId(InputInt(*this, "rewardId", 0));

    const bool clearList = InputBool(*this, "clearList", true);
    const int force0 = InputInt(*this, "force0", -1);
    const int force1 = InputInt(*this, "force1", -1);
    const int force2 = InputInt(*this, "force2", -1);
    const int count = InputInt(*this, "objectsCnt", 0);
    const int roundIndex = InputInt(*this, "roundIndex", 0);
    scene->PrepareRound(count, roundIndex, force0, force1, force2, clearList);
    // Set only after the round is prepared; OnEvent ignores finished objects until then.
    m_roundOpen = true;
    FirePort(m_sync);
}

// The event must lead to a window whose layer value is the id of an object in the lists. More than
// eight hidden slots means nine or ten of the ten, and no object may still be active.
bool HiddenObjectScene::RoundComplete(iHidenObjectScene& scene, void* data, int param) const
{
    const cGUITransform* tween = EventPayload<cGUITransform>(data, param);
    iGUIComponent* window = tween ? tween->GetComponent() : nullptr;
    if (!window)
        return false;
    const cHiddenObjectManager& lists = scene.GetHiddenObjects();
    // The HUD's flying copy carries the found object's id in its layer value.
    return lists.FindById(window->GetLayer()) && CountHiddenHOListSlots() > kHiddenSlotsAtEnd &&
           lists.GetActiveCount() == 0;
}

void HiddenObjectScene::CloseRound(iHidenObjectScene& scene)
{
    // Cleared before anything is posted or fired, so an event arriving meanwhile can't close the
    // round again.
    m_roundOpen = false;
    cHiddenObjectManager& lists = scene.GetHiddenObjects();
    // Emptied before the save below, so the scene record takes the emptied lists and not the
    // finished round.
    lists.ResetLists();
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile()) {
        profile->MarkSceneVisited(scene.GetSceneNumber());
        lists.SaveToSceneRecord(profile->GetSceneRecord(scene.GetSceneNumber()));
    }
    cEventQueue& queue = cEventQueue::Instance();
    // Posted after the scene record is written, so that the save can include it.
    queue.Post(EVT_SAVE_PROFILE, nullptr, -1);
    FirePort(m_onFinish);
    // Read while the event is dispatched, which happens inside the post.
    sItemReceived reward{InputInt(*this, "rewardId", 0), sItemReceived::kRoundRewardFlags};
    queue.Post(EVT_ITEM_RECEIVED, &reward, -1);
}

bool HiddenObjectScene::OnEvent(int eventId, void* data, int param)
{
    if (IsKeyboardEvent(param))
        return false;
    if (eventId == EVT_HINT_REQUEST) {
        FirePort(m_onHint);
        return false;
    }
    if (eventId != EVT_HO_OBJECT_DONE || !m_roundOpen)
        return false;
    iHidenObjectScene* scene = HiddenObjectSceneOf(*this);
    if (!scene || !RoundComplete(*scene, data, param))
        return false;
    CloseRound(*scene);
    return true;
}

} // namespace vuzu::HiddenObject
