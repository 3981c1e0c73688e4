/*
 * Runs one visit to a hidden-object scene, from loading its sounds and files to undoing the visit.
 * Start either hands over to the framework, which calls back into PrepareHiddenObjects for the
 * round, or takes the path for a scene with no round on offer. OnEvent is a chain of takers in a
 * fixed order, where an early return keeps an event from the later ones. m_round holds the visit's
 * round index from PrepareHiddenObjects until Release, and m_parentScene is the place that the
 * back target, the map mark and the state change refer to.
 */
#include "game/scenekit/cHiddenObjectScene.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCartridgeBodies.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/cTaskBubble.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <cstdio>
#include <string>

namespace {

using sceneLeave::AddOnce;

// The first track the scene music plays, as the rounds' scenes give it.
constexpr int kIntroTrack = 105059;
// A spot's sparkle window: 5000 + the spot's id.

} // namespace

cHiddenObjectScene::cHiddenObjectScene(int sceneNumber, int guid, int parentScene, const char* folder,
                                       std::vector<sHORound> rounds)
    : cSceneCore(sceneNumber), m_parentScene(parentScene), m_rounds(sceneNumber, std::move(rounds))
{
    SetSceneNumber(sceneNumber);
    SetSceneGuid(guid);
    SetHintParentScene(parentScene);
    SetMapParentScene(parentScene);
    SetFolder(folder);
    Ledger().CancelPrivateBlockOnLeave(sceneNumber);
}

cHiddenObjectScene::~cHiddenObjectScene() = default;

void cHiddenObjectScene::SetSceneSounds(int first, int last)
{
    m_soundFirst = first;
    m_soundLast = last;
}

// --- Cartridge ---

void cHiddenObjectScene::Init()
{
    // Both ends are included. The defaults 0 and -1 make the range empty, so a scene that sets no
    // range loads nothing here.
    for (int id = m_soundFirst; id <= m_soundLast; ++id)
        LoadSceneSound(id);
    for (int id : m_extraSounds)
        LoadSceneSound(id);
    // The guid given here is also the group id that Start shows and Component searches, so the
    // three must stay the same.
    Load(GetFolder().c_str(), "scene.mis", GetSceneGuid());
    if (!m_actionsFile.empty())
        Actions::ActionList::Instance().Load(JoinPath(m_actionsFile.c_str()).c_str());
}

bool cHiddenObjectScene::LoadSceneSound(int soundId)
{
    // Listed for unloading before the load is tried, so the entry is made whatever LoadSound
    // answers.
    UnloadAfterVisit(soundId);
    return cSoundEngine::Instance().LoadSound(MakePath((std::to_string(soundId) + ".ogg").c_str()).c_str(), soundId,
                                              false, 0);
}

void cHiddenObjectScene::Start()
{
    // A full sound set wins over a bare ambience id; with neither, no sound set is played.
    if (m_soundSet)
        m_soundSet->Play();
    else if (m_ambience >= 0)
        MainSoundSet(m_ambience, -1, kIntroTrack, false).Play();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(GetSceneGuid(), false, false);
    cEventQueue& queue = cEventQueue::Instance();
    const int back = SceneNumberToTravelEvent(m_parentScene);
    if (!IsRoundOffered()) {
        // PrepareHiddenObjects is not reached through the framework start on this path, so the
        // index is cleared by hand.
        m_round = -1;
        OnAllRoundsDone();
    } else {
        // The framework start prepares the round and so sets m_round; the mark and the HUD events
        // below follow a prepared round.
        iHidenObjectScene::Start();
        SetParentMark(true);
        queue.Post(EVT_SET_BACK_TARGET_HO, nullptr, back);
        queue.Post(EVT_HUD_NORMAL_MODE, nullptr, -1);
    }
    queue.Post(EVT_SCENE_STATE_CHANGED, nullptr, m_parentScene);
    if (!m_actionsFile.empty())
        Actions::ActionList::Instance().AutoStart();
}

void cHiddenObjectScene::PrepareHiddenObjects()
{
    m_round = m_rounds.Prepare(GetHiddenObjects());
    OnRoundPrepared(m_round);
}

void cHiddenObjectScene::OnAllRoundsDone()
{
    PostLocationMode(SceneNumberToTravelEvent(m_parentScene));
    SetParentMark(false);
}

// An override that still wants the parent's mark cleared has to call this version or SetParentMark
// itself.
bool cHiddenObjectScene::OnRoundEnd(int)
{
    SetParentMark(false);
    return true;
}

void cHiddenObjectScene::Stop()
{
    SceneStopToBase(*this);
}

void cHiddenObjectScene::Update()
{
    SceneUpdate(*this, !m_actionsFile.empty());
}

void cHiddenObjectScene::OnEvent(int eventId, void* data, int param)
{
    if (!AdmitEvent(eventId, data, param))
        return;
    const bool keyboard = IsKeyboardEvent(param);
    if (TutorialTakes(eventId, data, param))
        return;
    // A keyboard event with this id carries no found object, so it must not end the round; it goes
    // on to the takers below.
    if (eventId == EVT_HO_OBJECT_DONE && !keyboard) {
        // The lambda goes through the virtual OnRoundEnd, so a derived scene's answer counts. The
        // return keeps this event from the actions and the framework.
        m_rounds.EndRoundOn(GetHiddenObjects(), data, param, [this](int reward) { return OnRoundEnd(reward); });
        return;
    }
    if (OnSceneEvent(eventId, data, param))
        return;
    // The scene's own footsteps on leaving make no new action list.
    if (Actions::ActionList::Exists())
        Actions::ActionList::Instance().Broadcast(eventId, data, param);
    iHidenObjectScene::OnEvent(eventId, data, param);
}

bool cHiddenObjectScene::OnSceneEvent(int eventId, void* data, int param)
{
    // Route is called for its hooks and its answer is not used; false lets the event go on even
    // when a hook has acted on it.
    Route(eventId, data, param);
    return false;
}

bool cHiddenObjectScene::IsViewOpen(int view) const
{
    const cGUIManager* gui = cGUIManager::Instance();
    // The group is looked up first, so a view that is not loaded counts as closed.
    return gui && gui->FindGroup(view) && gui->IsGroupActive(view);
}

const wchar_t* cHiddenObjectScene::LookUpText(const wchar_t* key)
{
    // A null key gives null and is logged as an empty text, so callers must be ready for a null
    // answer.
    const wchar_t* text = key ? m_textTable.Get(key) : nullptr;
    if (!text)
        GetLogger().LogText(L"Missing scene text:", key ? key : L"");
    return text;
}

void cHiddenObjectScene::Release()
{
    // Running parts end while the group and its objects still exist; the framework release further
    // down takes those away.
    EndRunningParts();
    LeaveVisit();
    // What the visit made goes before its group.
    VisitObjects().End();
    iHidenObjectScene::Release();
    Actions::ReleaseActions();
    ForgetVisitMembers();
    // GetRound answers -1 again until the next visit prepares a round.
    m_round = -1;
    PostFootsteps();
}

// --- Helpers ---

iGUIComponent* cHiddenObjectScene::Component(int id) const
{
    return FindReported(GetSceneGuid(), id);
}

void cHiddenObjectScene::HideAndDisable(int firstId, int lastId)
{
    // An id without a component is reported by Component and then passed over, so a gap does not
    // stop the loop.
    for (int id = firstId; id <= lastId; ++id)
        if (iGUIComponent* c = Component(id)) {
            c->SetVisible(false);
            c->SetEnabled(false);
        }
}

void cHiddenObjectScene::SetSpot(int id, int click, int cursor)
{
    MakeSpot(Component(id), click, cursor);
}

iGUIComponent* cHiddenObjectScene::SparkleSpot(int id, int x, int y)
{
    return SparkleSpotIn(Component(id), GetSceneGuid(), id, x, y);
}

void cHiddenObjectScene::SetParentMark(bool on)
{
    // Without a configured bit nothing happens, so the callers need no test of their own.
    if (m_parentMapBit >= 0)
        SetSceneMapMark(m_parentScene, m_parentMapBit, on);
}

bool cHiddenObjectScene::PostTaskBubble(int count, int param, int errorLine)
{
    const std::string name = "cScene" + std::to_string(GetSceneNumber());
    return cTaskBubble(name.c_str(), m_textTable).Post(count, param, errorLine);
}
