/*
 * Gives a scene its common machinery: events become numbered steps, hint requests are answered
 * from a table, and the effects of a visit are undone when it ends. Route is the centre of the
 * event side, handing each event to one of the virtual hooks or to the relay that holds delayed
 * shared events. The OnRelease calls only record work; EndRunningParts, LeaveVisit and
 * ForgetVisitMembers later carry it out, each running its own phase of m_endings. The player
 * profile may be absent, in which case record and item queries give null, false or -1.
 */
#include "game/scenekit/cSceneCore.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenekit/sceneUtils.h"
#include "game/hud/hudRecords.h"
#include "game/state/cHintTarget.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <algorithm>
#include <cstdio>

cSceneCore::cSceneCore(int sceneNumber)
    : m_sceneNumber(sceneNumber)
    , m_privateFirst(SceneEventBase(sceneNumber))
    , m_privateLast(ScenePrivateEventLast(sceneNumber))
    , m_puzzle(sceneNumber)
{
    OwnCallbacks(&m_intro);
}

cSceneCore::~cSceneCore() = default;

// --- Steps and events ---

int cSceneCore::GetPrivateEvent(int k) const
{
    return ScenePrivateEvent(m_sceneNumber, k);
}

void cSceneCore::PostStep(int k, float delay, int param, void* data) const
{
    cEventQueue::Instance().Post(GetPrivateEvent(k), data, param, delay);
}

void cSceneCore::PostStepNextFrame(int k, int param, void* data) const
{
    cEventQueue::Instance().PostDeferred(GetPrivateEvent(k), data, param);
}

void cSceneCore::CancelStep(int k) const
{
    cEventQueue::Instance().CancelPending(GetPrivateEvent(k));
}

void cSceneCore::PostEvent(int eventId, float delay, int param, void* data)
{
    cEventQueue::Instance().Post(eventId, data, param, delay);
}

// The event itself waits in the relay, and only its slot number travels, as the param of the
// scene's last private event. Route gives that slot back to the relay when the event arrives, so
// the shared event goes out only if this scene still receives its private events.
void cSceneCore::PostSharedLater(int eventId, void* data, int param, float delay)
{
    const int slot = m_relay.Hold(eventId, data, param);
    cEventQueue::Instance().Post(m_privateLast, nullptr, slot, delay);
}

void cSceneCore::ShowComment(const wchar_t* key)
{
    // A key without a text shows nothing.
    if (const wchar_t* text = LookUpText(key))
        PostEvent(EVT_SHOW_TEXT, 0.0f, 0, const_cast<wchar_t*>(text));
}

// Takes the bounds in either order: (500, 400) gives 400 to 500, both included. The upper bound is
// also the id PostSharedLater posts under, so changing it while such an event is pending would
// keep Route from recognising that event.
void cSceneCore::SetPrivateRange(int first, int last)
{
    m_privateFirst = std::min(first, last);
    m_privateLast = std::max(first, last);
}

// --- Record ---

cPlayerProfile* cSceneCore::Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

// A negative number means this scene's own record. The result is null without a current profile,
// which GetBit reads as a clear bit and SetBit as nothing to do.
cSceneRecord* cSceneCore::Record(int sceneNumber) const
{
    cPlayerProfile* profile = Profile();
    return profile ? &profile->GetSceneRecord(sceneNumber < 0 ? m_sceneNumber : sceneNumber) : nullptr;
}

bool cSceneCore::GetBit(int bit) const
{
    const cSceneRecord* record = Record();
    return record && record->GetBit(bit);
}

void cSceneCore::SetBit(int bit, bool on)
{
    if (cSceneRecord* record = Record())
        record->SetBit(bit, on);
}

void cSceneCore::SetMapInterest(int n)
{
    SetSceneMapMark(m_sceneNumber, n, true);
}

void cSceneCore::ClearMapInterest(int n)
{
    SetSceneMapMark(m_sceneNumber, n, false);
}

bool cSceneCore::IsItemFound(int itemId) const
{
    const cPlayerProfile* profile = Profile();
    return profile && profile->IsItemFound(itemId);
}

bool cSceneCore::IsItemUsed(int itemId) const
{
    const cPlayerProfile* profile = Profile();
    return profile && profile->IsItemUsed(itemId);
}

// No profile and an empty hand both give -1; Route relies on real item ids being zero or more.
int cSceneCore::HeldItemId() const
{
    const cPlayerProfile* profile = Profile();
    const cInventoryObject* held = profile ? profile->GetHeldItem() : nullptr;
    return held ? held->GetId() : -1;
}

// Only posts the request; the profile's held item is not changed here.
void cSceneCore::UseHeldItem()
{
    PostEvent(EVT_USE_HELD_ITEM);
}

void cSceneCore::ConsumeHeldItem()
{
    PostEvent(EVT_HELD_ITEM_CONSUMED);
}

void cSceneCore::ReturnHeldItem()
{
    PostEvent(EVT_HELD_ITEM_RETURN);
}

// --- HUD modes ---

void cSceneCore::PostLocationMode(int backTarget)
{
    ::PostLocationMode(backTarget);
}

void cSceneCore::EnterPuzzleMode(const wchar_t* key, int resetParam)
{
    cPuzzleMode::Enter(m_sceneNumber, LookUpText(key), resetParam);
}

void cSceneCore::PostPuzzleMode(const wchar_t* key, bool showReset, int backTarget)
{
    ::PostPuzzleMode(m_sceneNumber, LookUpText(key), showReset, backTarget);
}

// --- Hints ---

void cSceneCore::OnHintRequest()
{
    // Rows are tried in table order and the first one that fits answers alone, so specific rows
    // must stand before general ones. A row fits when its view is open (or it accepts any view),
    // its condition, if it has one, holds, and its target is ready.
    for (const sHint& row : m_hints) {
        if ((row.view != sHint::kAnyView && !IsViewOpen(row.view)) || (row.when && !row.when()) || !TargetReady(row))
            continue;
        // A row with a function works out its answer at the moment of the request; the fixed
        // answer is used only without one.
        Answer(row.answerOf ? row.answerOf() : row.answer);
        return;
    }
    AnswerNoHint();
}

// Tells whether a row's target can be acted on now, so that a hint does not point at something
// already taken or switched off. A target that is not ready makes OnHintRequest go on to the next
// row.
bool cSceneCore::TargetReady(const sHint& row) const
{
    // Without a target, or without a definite view whose group could be searched, there is nothing
    // to check.
    if (row.target < 0 || row.view == sHint::kAnyView)
        return true;
    const cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(ViewGroup(row.view)) : nullptr;
    // A missing group does not block the row, whereas a component missing from an existing group
    // does.
    if (!group)
        return true;
    iGUIComponent* target = group->HasComponent(row.target) ? group->GetComponent(row.target) : nullptr;
    return target && target->IsVisible() && target->IsEnabled();
}

void cSceneCore::Answer(const sHintReply& answer)
{
    switch (answer.kind) {
    case sHintReply::kPixel:
        // The cast drops the fraction: 120.7 becomes pixel 120.
        AnswerHintAtPixel(static_cast<int>(answer.x), static_cast<int>(answer.y));
        break;
    case sHintReply::kWorld:
        AnswerHintAtWorld(answer.x, answer.y);
        break;
    case sHintReply::kWorldKeep:
        AnswerHintKeepWorld(answer.x, answer.y);
        break;
    case sHintReply::kFromTo:
        AnswerHintFromToWorld(answer.x, answer.y, answer.x2, answer.y2);
        break;
    case sHintReply::kNone:
        AnswerNoHint();
        break;
    case sHintReply::kNoneFrom:
        AnswerNoHintFromCloseUp(answer.scene);
        break;
    }
}

void cSceneCore::AnswerHintAtWorld(float x, float y)
{
    PostHintTarget(EVT_HINT_SHOW_POS, x, y);
}

void cSceneCore::AnswerHintAtPixel(int px, int py)
{
    const Vec2 p = pixelToWorld(px, py);
    AnswerHintAtWorld(p.x, p.y);
}

void cSceneCore::AnswerHintAtScenePixel(int x, int y)
{
    const Vec2 p = ToScenePoint(x, y);
    AnswerHintAtWorld(p.x, p.y);
}

void cSceneCore::AnswerHintKeepWorld(float x, float y)
{
    PostHintTarget(EVT_HINT_SHOW_POS_KEEP, x, y);
}

void cSceneCore::AnswerHintFromToWorld(float x1, float y1, float x2, float y2)
{
    cHintTarget target;
    target.kind = 2;
    target.x = x1;
    target.y = y1;
    target.x2 = x2;
    target.y2 = y2;
    PostEvent(EVT_HINT_SHOW_POS, 0.0f, -1, &target);
}

void cSceneCore::AnswerNoHint()
{
    // The param names the scene without a hint; the close-up variant sends the location's number
    // there instead.
    PostEvent(EVT_HINT_NONE, 0.0f, m_sceneNumber);
}

void cSceneCore::AnswerNoHintFromCloseUp(int locationScene)
{
    PostEvent(EVT_HINT_NONE_REDIRECT, 0.0f, locationScene);
}

// --- Dispatch ---

bool cSceneCore::AdmitEvent(int eventId, void*& data, int param)
{
    // Keyboard events pass without asking the puzzle. Their data is cleared through the reference,
    // so the caller's own pointer becomes null and later handlers cannot take it for an object.
    if (IsKeyboardEvent(param)) {
        data = nullptr;
        return true;
    }
    return m_puzzle.Admit(eventId);
}

bool cSceneCore::TutorialTakes(int eventId, void* data, int param)
{
    // Keyboard input and a tutorial without steps leave the event to the scene.
    if (IsKeyboardEvent(param) || m_tutorial.GetStepCount() == 0)
        return false;
    // The tutorial learns of the release before it judges the event, so HandleEvent already works
    // with the updated state.
    if (eventId == EVT_MOUSE_LEFT_UP)
        m_tutorial.OnLeftRelease();
    return m_tutorial.HandleEvent(eventId, data, param);
}

// Sorts an event in a fixed order: back, shared events outside the private range, the relay's id,
// then the scene's own steps. The relay test must come before the step number is worked out, or a
// delayed shared event would arrive as an ordinary step with a slot number for its param.
void cSceneCore::Route(int eventId, void* data, int param)
{
    if (eventId == EVT_BACK) {
        OnBack();
        return;
    }
    if (eventId < m_privateFirst || eventId > m_privateLast) {
        if (eventId == EVT_PUZZLE_SKIPPED)
            OnPuzzleSkipped();
        else if (eventId == EVT_PUZZLE_RESET)
            OnPuzzleReset();
        // Puzzle skip and reset reach this hook too, after their own hooks.
        OnSharedEvent(eventId, data, param);
        return;
    }
    if (eventId == m_privateLast) {
        m_relay.Pass(param);
        return;
    }
    // Steps count from the scene's event base, not from m_privateFirst, so SetPrivateRange does
    // not renumber them: base + 7 is step 7.
    const int k = eventId - SceneEventBase(m_sceneNumber);
    // A click on an item target offers the held item first. With an empty hand, or when OnItemUsed
    // declines by returning false, the same event goes on as a plain step.
    if (param == kItemTargetTag) {
        const int item = HeldItemId();
        if (item >= 0 && OnItemUsed(k, item))
            return;
    }
    OnStep(k, data, param);
}

void cSceneCore::OnStep(int, void*, int) {}

bool cSceneCore::OnItemUsed(int, int)
{
    return false;
}

void cSceneCore::OnBack() {}

void cSceneCore::OnSharedEvent(int, void*, int) {}

void cSceneCore::OnPuzzleSkipped() {}

void cSceneCore::OnPuzzleReset() {}

// --- Lookup by group ---

namespace {

// One handler serves all scenes. It lives inside the function so that it exists from the first
// use, whatever the order of static initialisation; null means nobody listens.
cSceneCore::LookupMissHandler& MissHandler()
{
    static cSceneCore::LookupMissHandler handler = nullptr;
    return handler;
}

} // namespace

void cSceneCore::SetLookupMissHandler(LookupMissHandler handler)
{
    MissHandler() = handler;
}

// Treats a missing group and a missing component alike: it logs the miss, tells the handler if one
// is set, and returns null. HasComponent is asked first so that GetComponent's fallback cannot
// hide a wrong id.
iGUIComponent* cSceneCore::FindReported(int group, int id) const
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* menu = gui ? gui->FindGroup(group) : nullptr;
    if (menu && menu->HasComponent(id))
        return menu->GetComponent(id);
    char line[160];
    std::snprintf(line, sizeof line, "cScene%d: no component %d in group %d", m_sceneNumber, id, group);
    GetLogger().Log(line);
    if (MissHandler())
        MissHandler()(group, id);
    return nullptr;
}

// Dragging an item over the spot gives the same cursor event as plain hovering.
void cSceneCore::MakeSpot(iGUIComponent* spot, int click, int cursor)
{
    if (!spot)
        return;
    spot->SetEnabled(true);
    spot->SetClickEvent(click);
    spot->SetHoverEvent(cursor);
    spot->SetDragOverEvent(cursor);
}

// Puts a sparkle on a spot only while the spot is enabled; null tells the caller that none was
// requested. The marker window's id is derived from the spot's, so id 12 uses window 5012, and
// that range must stay free of other components in the group.
iGUIComponent* cSceneCore::SparkleSpotIn(iGUIComponent* spot, int group, int id, int x, int y)
{
    constexpr int kSparkleWindowBase = 5000;
    if (!spot || !spot->IsEnabled())
        return nullptr;
    iGUIComponent* window = MarkerWindow(group, kSparkleWindowBase + id);
    PostSparkle(spot, window, x, y);
    return window;
}

// Reuses the marker if the group already holds it, so repeated sparkles on one spot do not pile up
// windows. Otherwise it adds a zero-sized window under that id; null means there is no such group
// or no window was made.
iGUIComponent* cSceneCore::MarkerWindow(int group, int windowId)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* menu = gui ? gui->FindGroup(group) : nullptr;
    if (!menu)
        return nullptr;
    if (menu->HasComponent(windowId))
        return menu->GetComponent(windowId);
    cWindow* made = gui->AddWindow(group);
    if (made)
        made->Init(0, windowId, nullptr, {0.0f, 0.0f}, {0.0f, 0.0f});
    return made;
}

void cSceneCore::PostSparkle(iGUIComponent* spot, iGUIComponent* window, int x, int y)
{
    PostSparkleAtWorld(spot, window, ToScenePoint(x, y));
}

void cSceneCore::PostSparkleAtWorld(iGUIComponent* spot, iGUIComponent* window, Vec2 at)
{
    if (!spot || !window)
        return;
    cSparkleRecord record;
    record.x = at.x;
    record.y = at.y;
    record.target = spot;
    record.sparkleWindow = window;
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &record, -1, 0.0f);
}

// --- The visit ---

void cSceneCore::OwnParticleSets(FloatingParticleSets& sets)
{
    // The step gets the bare address of the sets, so they must still exist when the visit is left.
    m_ledger.OwnLeaveStep(&sets, [](void* owner) { static_cast<FloatingParticleSets*>(owner)->CancelRelaunches(); });
}

void cSceneCore::StopDialogueOnRelease(int dialogueId, eVisitEnd when)
{
    // This phase has its own list without duplicates, stopped by LeaveVisit just before the other
    // endings of the phase. For other phases each call adds a separate ending.
    if (when == eVisitEnd::kWithVisit) {
        sceneLeave::AddOnce(m_dialogues, dialogueId);
        return;
    }
    m_endings.Add(when, [dialogueId] {
        if (cNPCDialogs* dialogs = cNPCDialogs::IfExists())
            dialogs->Stop(dialogueId);
    });
}

void cSceneCore::RemoveGroupOnRelease(int groupId, eVisitEnd when)
{
    // The group is looked up when the ending runs, not now, because it may have been removed by
    // then.
    m_endings.Add(when, [groupId] {
        if (cGUIManager* gui = cGUIManager::Instance())
            if (gui->FindGroup(groupId))
                gui->RemoveGroup(groupId);
    });
}

// The condition is evaluated on leaving, so whatever it captures must live until EndRunningParts.
// An empty function posts nothing.
void cSceneCore::ShowCursorOnRelease(std::function<bool()> hiddenByScene)
{
    m_endings.Add(eVisitEnd::kFirst, [hidden = std::move(hiddenByScene)] {
        if (hidden && hidden() && cEventQueue::IsAlive())
            PostEvent(EVT_CURSOR_SHOW);
    });
}

// Stays registered: ForgetVisitMembers unloads the sound but keeps this list, so one call also
// covers later visits.
void cSceneCore::UnloadSoundOnRelease(int soundId)
{
    sceneLeave::AddOnce(m_sounds, soundId);
}

// Counts for the current visit only, since ForgetVisitMembers empties this list after unloading.
void cSceneCore::UnloadAfterVisit(int soundId)
{
    sceneLeave::AddOnce(m_visitSounds, soundId);
}

void cSceneCore::SetLayerTransform(int firstLayer, int lastLayer, float zoom, Vec2 offset)
{
    cGUIManager* gui = cGUIManager::Instance();
    cSpriteRenderEngine* batch = gui ? gui->GetSpriteBatch() : nullptr;
    if (!batch)
        return;
    // Set only when a transform is really applied; PutLayersBack uses it to know whether there is
    // anything to restore.
    m_layersMoved = true;
    batch->SetLayerTransform(firstLayer, lastLayer, zoom, {offset.x, offset.y});
}

// Stops the sound before playing it, so quick repeats start over instead of overlapping. During a
// replay it stays silent.
void cSceneCore::RestartSound(int soundId)
{
    if (m_replay.IsOn())
        return;
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(soundId, 0.0f);
    sound.PlaySfx(soundId, 1.0f, 0.0f, 0.0f, 0, false);
}

void cSceneCore::EndRunningParts()
{
    // Asked before anything is shut down, so the callback still sees the scene as it was played.
    // The answer is kept for PostFootsteps.
    if (m_footstepsOnLeaving)
        m_footsteps = m_footstepsOnLeaving();
    m_endings.Run(eVisitEnd::kFirst);
    m_puzzle.Leave();
    // Leaving mid-intro: the music and the HUD's picture the intro holds come back now.
    m_intro.OnLeave();
    m_tutorial.OnLeave();
}

void cSceneCore::LeaveVisit()
{
    // IfExists keeps leaving from creating the dialogue system just to stop something in it.
    if (cNPCDialogs* dialogs = cNPCDialogs::IfExists())
        for (int id : m_dialogues)
            dialogs->Stop(id);
    m_endings.Run(eVisitEnd::kWithVisit);
    m_ledger.Leave();
}

// Unloads the sounds first, then runs the resets, and the kAfterGroups endings last, so those
// endings find the members already reset.
void cSceneCore::ForgetVisitMembers()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    for (int id : m_visitSounds)
        sound.UnloadSound(id);
    m_visitSounds.clear();
    for (int id : m_sounds)
        sound.UnloadSound(id);
    for (const auto& reset : m_resets)
        reset();
    m_endings.Run(eVisitEnd::kAfterGroups);
}

void cSceneCore::PutLayersBack()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        sceneLeave::PutLayersBack(gui->GetSpriteBatch(), m_layersMoved);
    // Cleared even without a GUI manager, so the next visit starts with no layers marked as moved.
    m_layersMoved = false;
}

void cSceneCore::PostFootsteps() const
{
    // A negative value means no footsteps were chosen, and nothing is posted once the event queue
    // is gone.
    if (m_footsteps >= 0 && cEventQueue::IsAlive())
        PostEvent(EVT_FOOTSTEPS, 0.0f, m_footsteps);
}
