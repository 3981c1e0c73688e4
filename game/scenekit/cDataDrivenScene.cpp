/*
 * Runs a scene built from a scene file and an optional actions file in its folder. The setters
 * only store sounds, file names and dust rows, so they must be called before Init, which loads
 * them. Start then sets the location mode, creates the objects and starts the actions. OnEvent
 * offers an event to the action list, the tutorial, the objects and last the scene's own handler,
 * and Release takes the visit apart so that the scene can be entered again.
 */
#include "game/scenekit/cDataDrivenScene.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCartridgeBodies.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/CSODust.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/cUVScroller.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using sceneLeave::AddOnce;


std::wstring Widen(const std::string& text)
{
    // Each char becomes one wide character without any decoding, which suits plain ASCII folder
    // names.
    return std::wstring(text.begin(), text.end());
}

cPlayerProfile* CurrentProfile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

} // namespace

cDataDrivenScene::cDataDrivenScene(int sceneNumber, int guid, int parentScene, const char* folder)
    : cSceneCore(sceneNumber)
    , m_parentScene(parentScene)
{
    SetSceneNumber(sceneNumber);
    SetSceneGuid(guid);
    SetHintParentScene(parentScene);
    SetMapParentScene(parentScene);
    SetFolder(folder);
    // Registered once here, so leaving the scene drops its pending private and collectible events
    // and none reaches the next scene.
    Ledger().CancelPrivateBlockOnLeave(sceneNumber);
    Ledger().CancelRangeOnLeave(kCollectibleFirst, kCollectibleLast);
}

cDataDrivenScene::~cDataDrivenScene() = default;

void cDataDrivenScene::SetSceneSounds(int first, int last)
{
    m_soundFirst = first;
    m_soundLast = last;
}

void cDataDrivenScene::SetSceneFiles(const char* sceneFile, const char* actionsFile)
{
    m_sceneFile = sceneFile ? sceneFile : "";
    m_actionsFile = actionsFile ? actionsFile : "";
}

void cDataDrivenScene::AddDust(const sDustRow& row)
{
    m_dust.push_back(row);
}

// --- Cartridge ---

void cDataDrivenScene::Init()
{
    // The range includes its last id, and a first id above the last loads nothing.
    for (int id = m_soundFirst; id <= m_soundLast; ++id)
        LoadSceneSound(id);
    Load(GetFolder().c_str(), m_sceneFile.c_str(), GetSceneGuid());
    OnSceneFileLoaded();
    if (!m_actionsFile.empty())
        Actions::ActionList::Instance().Load(JoinPath(m_actionsFile.c_str()).c_str());
    for (const sDustRow& d : m_dust)
        if (CSODust* dust = CreateDust(d.group, d.firstId, d.count, d.minY, d.maxY, d.minSize, d.maxSize, d.minTime,
                                       d.maxTime, d.opacity, d.behind, d.layer))
            Add(dust, 3);
}

bool cDataDrivenScene::LoadZoomer(const tinyxml2::XMLElement* element)
{
    cGUIManager* gui = cGUIManager::Instance();
    // The base class loads first, since the group can only be found, and noted for Release, once
    // it exists. AddOnce keeps a group named twice from being listed twice.
    const bool loaded = iFrameworkScene::LoadZoomer(element);
    // The group the element named is this visit's, whatever its id.
    if (loaded && gui && element) {
        const int guid = element->IntAttribute("guid", -1);
        if (guid != -1 && gui->FindGroup(guid))
            AddOnce(m_closeUpGroups, guid);
    }
    return loaded;
}

void cDataDrivenScene::Start()
{
    // A sound set takes precedence over the plain ambience; with neither, nothing is started here.
    if (m_soundSet)
        m_soundSet->Play();
    else if (m_ambience >= 0)
        MainSoundSet(m_ambience).Play();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(GetSceneGuid(), false, false);
    // The location mode comes before anything of the scene starts: its back target resets the
    // HUD's layout, and what the objects and the flow hand the HUD as they start (an area the
    // back button leaves alone, a puzzle mode) must outlive it.
    PostLocationMode(SceneNumberToTravelEvent(m_parentScene));
    CreateObjects();
    iFrameworkScene::Start();
    // The parameter names the scene whose state is meant: a non-negative m_stateScene replaces
    // this scene's own number.
    cEventQueue::Instance().Post(EVT_SCENE_STATE_CHANGED, nullptr,
                                 m_stateScene >= 0 ? m_stateScene : GetSceneNumber(), 0.0f);
    // Comes last, so the automatic actions find the scene's objects made and started.
    Actions::ActionList::Instance().AutoStart();
}

void cDataDrivenScene::Update()
{
    SceneUpdate(*this, !m_actionsFile.empty());
}

// The scene's own handler sees every event, also one an object handled: a handled event only
// stops at the objects.
void cDataDrivenScene::OnEvent(int eventId, void* data, int param)
{
    if (!AdmitEvent(eventId, data, param))
        return;
    const bool keyboard = IsKeyboardEvent(param);
    // Events of the scene's own Release (its footsteps) make no new list.
    if (Actions::ActionList::Exists())
        Actions::ActionList::Instance().Broadcast(eventId, data, param);
    // The action list has heard the request by now, but the tutorial, the objects and OnSceneEvent
    // do not. One from the keyboard is no hint request here and takes the ordinary way.
    if (eventId == EVT_HINT_REQUEST && !keyboard) {
        OnHintRequest();
        return;
    }
    if (TutorialTakes(eventId, data, param))
        return;
    Dispatch(eventId, data, param);
    // A keyboard event reaches the scene with null data and skips the steps below, so it can
    // neither show a delayed text nor advance a sequence.
    if (keyboard) {
        OnSceneEvent(eventId, nullptr, param);
        return;
    }
    if (eventId == GetPrivateEvent(kDelayedTextStep)) {
        ShowDelayedComment(param);
        return;
    }
    // A step that belongs to one of the ledger's sequences ends here; others go on to the scene's
    // handler, as do stopped sounds the intro does not claim.
    if (eventId == EVT_SEQUENCE_STEP && Ledger().AdvanceSequence(data))
        return;
    if (eventId == EVT_SCENE_SOUND_STOPPED && Intro().OnSceneSoundStopped(param))
        return;
    OnSceneEvent(eventId, data, param);
}

void cDataDrivenScene::OnSceneEvent(int eventId, void* data, int param)
{
    Route(eventId, data, param);
}

// --- Lookup ---

iGUIComponent* cDataDrivenScene::Component(int group, int id) const
{
    return FindReported(group, id);
}

// --- Spots ---

void cDataDrivenScene::SetSpot(int group, int id, int click, int cursor)
{
    MakeSpot(Component(group, id), click, cursor);
}

void cDataDrivenScene::EnableSpot(int group, int id, bool on)
{
    if (iGUIComponent* c = Component(group, id))
        c->SetEnabled(on);
}

void cDataDrivenScene::Show(int group, int id, bool on)
{
    if (iGUIComponent* c = Component(group, id))
        c->SetVisible(on);
}

bool cDataDrivenScene::IsEnabled(int group, int id) const
{
    const iGUIComponent* c = Component(group, id);
    return c && c->IsEnabled();
}

iGUIComponent* cDataDrivenScene::SparkleSpot(int group, int id, int x, int y)
{
    return SparkleSpotIn(Component(group, id), group, id, x, y);
}

// --- Actions ---

bool cDataDrivenScene::PlayAction(int id, bool onlyIfIdle)
{
    return Actions::ActionList::Instance().Play(id, onlyIfIdle);
}

bool cDataDrivenScene::CancelAction(int id)
{
    return Actions::ActionList::Instance().Cancel(id);
}

bool cDataDrivenScene::IsActionRunning(int id) const
{
    return Actions::ActionList::Instance().IsRunning(id);
}

// --- Hints ---

bool cDataDrivenScene::IsGroupActive(int group) const
{
    cGUIManager* gui = cGUIManager::Instance();
    // A group that does not exist counts as inactive.
    return gui && gui->FindGroup(group) && gui->IsGroupActive(group);
}

// --- Texts ---

void cDataDrivenScene::ShowCommentLater(const wchar_t* key, float delay)
{
    if (!key)
        return;
    // The key, not the text: the table may be gone when the step would have run. One slot
    // per key and visit.
    const auto it = std::find(m_delayedTexts.begin(), m_delayedTexts.end(), std::wstring(key));
    // The index is taken before emplace_back, which may invalidate the iterator. For a new key it
    // equals the old size, the place the key is about to get: with two keys stored, a third gets
    // slot 2, and asking for the first again reuses slot 0.
    const auto slot = it - m_delayedTexts.begin();
    if (it == m_delayedTexts.end())
        m_delayedTexts.emplace_back(key);
    PostStep(kDelayedTextStep, delay, static_cast<int>(slot));
}

void cDataDrivenScene::ShowDelayedComment(int slot)
{
    // Release empties the list, so a step arriving after it finds no slot and shows nothing.
    if (slot >= 0 && slot < static_cast<int>(m_delayedTexts.size()))
        ShowComment(m_delayedTexts[static_cast<std::size_t>(slot)].c_str());
}

// --- Collectibles ---

void cDataDrivenScene::PostCollectibleFound(iGUIComponent* window, const char* pictureFile, int lift)
{
    if (!window)
        return;
    CollectibleFound record;
    record.window = window;
    record.texture = pictureFile ? FindTexture(MakePath(pictureFile).c_str()) : nullptr;
    record.lift = lift;
    record.variant = -1;
    cEventQueue::Instance().Post(EVT_COLLECTIBLE_FOUND, &record, -1, 0.0f);
}

void cDataDrivenScene::CollectItem(iGUIComponent* window, int param)
{
    if (window)
        cEventQueue::Instance().Post(EVT_COLLECT_ITEM, window, param, 0.0f);
}

// --- Idioms ---

bool cDataDrivenScene::MarkRevealed(int sceneNumber)
{
    cPlayerProfile* profile = CurrentProfile();
    // False without a current profile; otherwise the record's own answer.
    return profile && profile->GetSceneRecord(sceneNumber).MarkMapRevealed();
}

// --- What Release undoes ---

bool cDataDrivenScene::PlayFirstVisitMelody(int bit)
{
    if (GetSceneBit(bit))
        return false;
    // The melody's id and file name follow from the scene number: scene 91 plays sound 91000 from
    // "91000.ogg".
    const int melody = GetSceneNumber() * 1000;
    if (!LoadSceneSound(melody))
        return false;
    // The bit is set only after the sound has loaded, so a failed load leaves the melody for a
    // later visit.
    SetSceneBit(bit, true);
    Intro().PlayMelody(melody);
    return true;
}

bool cDataDrivenScene::LoadSceneSound(int soundId)
{
    return LoadSceneSound(soundId, (std::to_string(soundId) + ".ogg").c_str());
}

bool cDataDrivenScene::LoadSceneSound(int soundId, const char* file)
{
    // Noted for unloading before the load is tried, so every caller's sound is undone on leaving
    // without further bookkeeping.
    UnloadAfterVisit(soundId);
    return cSoundEngine::Instance().LoadSound(MakePath(file).c_str(), soundId, false, 0);
}

cSceneBuilder* cDataDrivenScene::MakeBuilder(int group, int firstId, int layer)
{
    const std::wstring folder = Widen(GetFolder());
    // The scene owns the builder, and the returned pointer is good until Release clears
    // m_builders. The builder gets pointers to the scene's textures and text table, so both have
    // to outlive it.
    m_builders.push_back(std::make_unique<cSceneBuilder>(group, GetSceneNumber(), firstId, layer, folder.c_str(),
                                                         &m_textures, &m_textTable));
    return m_builders.back().get();
}

// The order matters: running parts stop first, then the visit's objects and builders go while
// their groups still stand, then the base class releases, and the close-up groups follow.
void cDataDrivenScene::Release()
{
    EndRunningParts();
    cGUIManager* gui = cGUIManager::Instance();
    LeaveVisit();
    // What the visit made goes before its groups.
    VisitObjects().End();
    PutLayersBack();
    m_builders.clear();
    m_delayedTexts.clear();

    iFrameworkScene::Release();
    if (gui)
        for (int id : m_closeUpGroups)
            if (gui->FindGroup(id))
                gui->RemoveGroup(id);
    m_closeUpGroups.clear();
    Actions::ReleaseActions();

    ForgetVisitMembers();
    // Posted after the actions are released, which is why OnEvent asks whether an action list
    // exists before it broadcasts.
    PostFootsteps();
}

const wchar_t* cDataDrivenScene::LookUpText(const wchar_t* key)
{
    const wchar_t* text = key ? m_textTable.Get(key) : nullptr;
    // A missing text is logged and answered with null, as is a null key, so callers have to test
    // the result.
    if (!text)
        GetLogger().LogText(L"Missing scene text:", key ? key : L"");
    return text;
}
