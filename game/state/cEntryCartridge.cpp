#include "game/state/cEntryCartridge.h"

#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"
#include "game/state/cSoundHolds.h"

namespace {
constexpr int kRebuildInventoryPanel = 107364;
constexpr int kSceneEnteredNote = 107740;
constexpr int kFadeInEnded = 107526;
constexpr int kGotoScene14Alias = 116469;

// Requests that do not cancel their own pending copies.
constexpr int kGotoScene14 = 110088;
constexpr int kGotoIntro = 107983;
constexpr int kGotoScene37 = 110134;
constexpr int kGotoScene47 = 110154;
constexpr int kGotoScene91 = 107715;
constexpr int kGotoScene98 = 11646850;
constexpr int kGotoScene40 = 110140;
constexpr int kGotoScene80 = 107682;

constexpr int kIntroEntered = 107985;

std::array<cEntryCartridge::SceneFactory, cEntryCartridge::kMaxScenes>& Factories()
{
    static std::array<cEntryCartridge::SceneFactory, cEntryCartridge::kMaxScenes> factories{};
    return factories;
}

cPlayerProfile* CurrentProfile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

bool SceneBit(cPlayerProfile& profile, int scene, int bit)
{
    return profile.GetSceneRecord(scene).GetBit(bit);
}

bool SkipsSelfCancel(int eventId)
{
    switch (eventId) {
    case kGotoScene14:
    case kGotoIntro:
    case kGotoScene37:
    case kGotoScene47:
    case kGotoScene91:
    case kGotoScene98:
        return true;
    default:
        return false;
    }
}

// Scenes whose hints the container asks for by direct call, per chapter.
bool RoutesHint(int chapter, int scene)
{
    if (chapter == 0)
        return (scene >= 1 && scene <= 41) || scene == 50 || scene == 51 || scene == 67 || scene == 70;
    return scene >= 81 && scene <= 91;
}

iGUIComponent* TransitionPicture()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(cEntryCartridge::kTransitionGroup) : nullptr;
    return group ? group->GetComponentAt(0) : nullptr;
}

// A delayed record of this id that will still be dispatched.
bool IsQueued(int eventId)
{
    bool queued = false;
    cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { queued = queued || e.id == eventId; });
    return queued;
}
} // namespace

// --- Factories -----------------------------------------------------------------------------

void cEntryCartridge::SetSceneFactory(int scene, SceneFactory factory)
{
    if (scene < 0 || scene >= kMaxScenes || !cSceneTable::FindScene(scene)) {
        ReportErrorLine("cEntryCartridge", __LINE__);
        return;
    }
    Factories()[static_cast<std::size_t>(scene)] = factory;
}

cEntryCartridge::SceneFactory cEntryCartridge::GetSceneFactory(int scene)
{
    if (scene < 0 || scene >= kMaxScenes)
        return nullptr;
    return Factories()[static_cast<std::size_t>(scene)];
}

cEntryCartridge::SceneSlots::SceneSlots()
{
    for (std::size_t scene = 0; scene < scenes.size(); ++scene)
        if (SceneFactory factory = Factories()[scene])
            scenes[scene] = factory();
}

cEntryCartridge::SceneSlots::~SceneSlots()
{
    for (std::size_t scene = scenes.size(); scene-- > 0;)
        scenes[scene].reset();
}

// --- Life ----------------------------------------------------------------------------------

cEntryCartridge::cEntryCartridge() = default;

cEntryCartridge::~cEntryCartridge() = default;

iFrameworkCartridge* cEntryCartridge::GetScene(int scene) const
{
    if (scene == cSceneTable::kIntroMovie)
        return const_cast<cIntroMovie*>(&m_introMovie);
    if (scene < 0 || scene >= kMaxScenes)
        return nullptr;
    return m_scenes.scenes[static_cast<std::size_t>(scene)].get();
}

iFrameworkCartridge* cEntryCartridge::SceneObject(const sSceneTableRow& row) const
{
    return GetScene(row.scene);
}

void cEntryCartridge::UnloadAllScenes()
{
    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    if (iFrameworkCartridge* hud = cartridges.Find(kHudCartridgeId))
        hud->SetActive(true);

    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SCENES_UNLOADED, nullptr, -1);
    queue.CancelPending(EVT_SHOW_SPARKLE);
    queue.Consume(EVT_SHOW_SPARKLE);

    // Only what is registered under a scene id is stopped and released.
    for (const sSceneTableRow& row : cSceneTable::Rows())
        cartridges.Remove(row.cartridgeId);
    // After the scenes' own releases, so that nothing they gave back on the way stays behind.
    cSoundHolds::Leave();

    queue.Post(EVT_SAVE_PROFILE, nullptr, -1);
}

void cEntryCartridge::Start()
{
    PrepareStart();
    Resume();
}

void cEntryCartridge::PrepareStart()
{
    ForgetTravel();
    UnloadAllScenes();
    cEventQueue::Instance().Post(kRebuildInventoryPanel, nullptr, -1);
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);

    m_inventoryTextures.ReleaseAll();
    m_inventoryTexts.Clear();
    LoadInventoryTexts(m_inventoryTextures, m_inventoryTexts);
    RegisterInventoryItems(m_inventoryTextures, m_inventoryTexts);

    if (cPlayerProfile* profile = CurrentProfile())
        ForgetStalePlace(*profile);
}

void cEntryCartridge::ForgetStalePlace(cPlayerProfile& profile)
{
    if (profile.lastChapter != profile.chapterindex) {
        profile.lastChapter = profile.chapterindex;
        profile.lastScene = -1;
        profile.lastSceneEvent = -1;
        profile.prevLastScene = -1;
        profile.prevLastSceneEvent = -1;
    }
    if (profile.lastScene < 0)
        return;
    if (profile.IsSceneVisited(profile.lastScene)) {
        profile.lastScene = -1;
        profile.lastSceneEvent = -1;
    }
    if (profile.prevLastScene >= 0 && profile.IsSceneVisited(profile.prevLastScene)) {
        profile.prevLastScene = -1;
        profile.prevLastSceneEvent = -1;
    }
}

void cEntryCartridge::Resume()
{
    const cPlayerProfile* profile = CurrentProfile();
    const int request = profile ? ResumeRequest(*profile) : -1;
    if (request != -1)
        cEventQueue::Instance().Post(request, nullptr, -1);
}

int cEntryCartridge::ResumeRequest(const cPlayerProfile& profile)
{
    if (profile.chapterExtraDesc != 0)
        return -1;
    if (profile.lastSceneEvent != -1)
        return profile.lastSceneEvent;
    if (profile.prevLastSceneEvent != -1)
        return profile.prevLastSceneEvent;
    if (profile.chapterindex == 0)
        return kGotoScene40;
    if (profile.chapterindex == 1)
        return kGotoScene80;
    return -1;
}

int cEntryCartridge::ResumedScene(const cPlayerProfile& saved)
{
    cPlayerProfile profile = saved;
    ForgetStalePlace(profile);
    int request = ResumeRequest(profile);
    // Each redirection is a request of its own, which may be redirected again; none loops, but
    // the walk is bounded all the same.
    for (int hops = 0; request != -1 && hops < 8; ++hops) {
        const int redirect = RedirectOf(profile, request);
        if (redirect == -1)
            break;
        request = redirect;
    }
    const sSceneTableRow* row = request == -1 ? nullptr : cSceneTable::FindByGoto(request);
    return row ? row->scene : -1;
}

// --- Events --------------------------------------------------------------------------------

void cEntryCartridge::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kRebuildInventoryPanel:
        if (cPlayerProfile* profile = CurrentProfile())
            profile->RebuildInventoryPanel();
        return;
    case EVT_HINT_ASK_SCENE:
        AskSceneForHint(data, param);
        return;
    case kGotoScene14Alias:
        cEventQueue::Instance().Post(kGotoScene14, nullptr, -1);
        return;
    default:
        break;
    }
    if (const sSceneTableRow* row = cSceneTable::FindByGoto(eventId))
        GoTo(*row, eventId);
    else if (const sSceneTableRow* row = cSceneTable::FindBySwitch(eventId))
        Switch(*row);
    else if (const sSceneTableRow* row = cSceneTable::FindByEntered(eventId))
        Entered(*row);
}

void cEntryCartridge::AskSceneForHint(void* data, int scene)
{
    cPlayerProfile* profile = CurrentProfile();
    const int chapter = profile ? profile->chapterindex : 0;
    cGUIManager* gui = cGUIManager::Instance();
    if (gui)
        gui->SetInputMode(1);
    if (RoutesHint(chapter, scene))
        if (iFrameworkCartridge* target = GetScene(scene)) {
            // Called past the manager, so counted as its calls are: the scene's answer may
            // reach a handler that removes it.
            const cCartridgeManager::CallScope call(target);
            target->OnEvent(EVT_HINT_REQUEST, data, scene);
        }
    // The scene's answer may have taken the manager down at exit.
    if (cGUIManager* after = cGUIManager::Instance())
        after->SetInputMode(-1);
}

bool cEntryCartridge::Redirect(int eventId)
{
    cPlayerProfile* profile = CurrentProfile();
    const int redirect = profile ? RedirectOf(*profile, eventId) : -1;
    if (redirect == -1)
        return false;
    cEventQueue::Instance().Post(redirect, nullptr, -1);
    return true;
}

int cEntryCartridge::RedirectOf(cPlayerProfile& profile, int eventId)
{
    switch (eventId) {
    case kGotoScene40:
        return SceneBit(profile, 40, 31) ? -1 : kGotoIntro;
    case kGotoScene37:
        return profile.IsItemUsed(500154) && !SceneBit(profile, 37, 2) ? kGotoScene47 : -1;
    case kGotoScene47:
        return SceneBit(profile, 37, 2) ? kGotoScene37 : -1;
    case kGotoScene91:
        return profile.IsItemUsed(500198) && profile.IsItemUsed(500207) && !SceneBit(profile, 98, 0) ? kGotoScene98
                                                                                                     : -1;
    case kGotoScene98:
        return SceneBit(profile, 98, 0) ? kGotoScene91 : -1;
    default:
        return -1;
    }
}

void cEntryCartridge::GoTo(const sSceneTableRow& row, int eventId)
{
    cEventQueue& queue = cEventQueue::Instance();
    if (!SkipsSelfCancel(eventId)) {
        queue.Consume(eventId);
        queue.CancelPending(eventId);
    }
    // One switch per transition: whatever asks for travel while a switch is on its way (a script
    // posting in a loop, say) is turned away, so a burst of any size switches scenes once. Turned
    // away rather than taking the switch's place: the captured picture and the recorded move stay
    // those of the switch that runs, and a request every frame cannot put it off for ever.
    if (IsSwitchPending()) {
        if (!m_refusalReported)
            ReportErrorLine("cEntryCartridge", __LINE__);
        m_refusalReported = true;
        return;
    }
    if (Redirect(eventId))
        return;
    // A scene the game was built without: stay where we are rather than unload into nothing.
    if (!SceneObject(row)) {
        ReportErrorLine("cEntryCartridge", __LINE__);
        return;
    }
    const int recorded = row.scene == cSceneTable::kIntroMovie ? cSceneTable::kIntroRecordedScene : row.scene;
    if (cPlayerProfile* profile = CurrentProfile())
        profile->RecordTravel(recorded, eventId);
    queue.Post(EVT_SCENE_TRANSITION, nullptr, -1);
    queue.PostAfterFrames(row.switchEvent, nullptr, 0, 2);
    m_scheduledSwitch = row.switchEvent;
    m_refusalReported = false;
    ShowTransition(0.0f);
}

bool cEntryCartridge::IsSwitchPending() const
{
    if (m_scheduledSwitch == 0)
        return false;
    // While its record is being dispatched, whoever hears it before the container must not
    // start a travel that the container would then drop; a record that reached no container
    // stops counting when the frame ends.
    return IsQueued(m_scheduledSwitch) || cEventQueue::Instance().WasPostedThisFrame(m_scheduledSwitch);
}

void cEntryCartridge::ForgetTravel()
{
    m_scheduledSwitch = 0;
    m_scheduledEntered = 0;
    m_refusalReported = false;
}

// Only the step the container queued itself acts, once, when the queue dispatches it: the same
// id posted by anyone else, while it waits or after it ran, is not another switch or entry.
bool cEntryCartridge::TakeScheduled(int& scheduled, int eventId)
{
    if (eventId != scheduled || IsQueued(eventId))
        return false;
    scheduled = 0;
    return true;
}

void cEntryCartridge::Switch(const sSceneTableRow& row)
{
    if (!TakeScheduled(m_scheduledSwitch, row.switchEvent))
        return;
    iFrameworkCartridge* scene = SceneObject(row);
    if (!scene) {
        ReportErrorLine("cEntryCartridge", __LINE__);
        return;
    }
    UnloadAllScenes();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideAllGroups();
    cCartridgeManager::Instance().Register(scene, row.cartridgeId);
    cEventQueue::Instance().PostDeferred(row.enteredEvent, nullptr, -1);
    m_scheduledEntered = row.enteredEvent;
    ShowTransition(1.0f);
}

void cEntryCartridge::Entered(const sSceneTableRow& row)
{
    if (!TakeScheduled(m_scheduledEntered, row.enteredEvent))
        return;
    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    cGUIManager* gui = cGUIManager::Instance();
    if (row.enteredEvent == kIntroEntered) {
        cartridges.Start(row.cartridgeId);
        if (gui)
            gui->HideGroup(kHOListGroup);
    } else {
        cEventQueue::Instance().Post(kSceneEnteredNote, nullptr, -1);
        cartridges.Start(row.cartridgeId);
        cartridges.Start(kHudCartridgeId);
        // The scene's Start may run a great deal; ask for the manager again.
        gui = cGUIManager::Instance();
        if (gui) {
            gui->HideGroup(kHOListGroup);
            gui->ShowGroup(kHOListGroup, true, true);
        }
    }
    FadeIn();
}

void cEntryCartridge::ShowTransition(float alpha)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    gui->ShowGroup(kTransitionGroup, false, false);
    if (iGUIComponent* picture = TransitionPicture())
        picture->SetAlpha(alpha);
}

void cEntryCartridge::FadeIn()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    // Shown again so it is on top of whatever the scene showed.
    gui->HideGroup(kTransitionGroup);
    gui->ShowGroup(kTransitionGroup, false, false);
    iGUIComponent* picture = TransitionPicture();
    if (!picture)
        return;
    picture->SetAlpha(1.0f);
    if (cGUITransform* transform = picture->GetTransform())
        transform->Fade(1.0f, 0.0f, m_fadeInDuration, kFadeInEnded, 0, 0.0f, false);
}
