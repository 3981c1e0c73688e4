/*
 * Runs a hidden-object round in which windows are matched two at a time: two objects are partners
 * when their user flags hold the same number. Events arrive through OnSceneEvent and
 * OnSharedEvent; a click selects an object, drops it or matches it with its partner, and delayed
 * events posted by the methods to their own scene drive the rocking, the flashes and the report of
 * a find. Init must cache the windows before any lookup by id, and SetUpPairs must fill the pivots
 * and task entries before a selection or match uses them. m_selected (-1 for none) ties together
 * the clicks, the glow and the hint. EndRound stores the finished state in the scene's record,
 * which decides whether a later visit offers the round.
 */
#include "game/scenes/scene65/cScene65.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <cstdint>

namespace {

using S = cScene65;

constexpr float kPi = 3.14159265f;
constexpr float kSpin = 9.424778f; // one and a half turns

// Tasks 0-5 and the panel each shows.
constexpr S::Task kTaskEntries[S::kTasks] = {
    {128, 112, 109, -1}, {117, 126, 113, 120}, {123, 122, 116, -1},
    {125, 124, 111, -1}, {119, 110, 121, 114}, {115, 127, 118, -1},
};
constexpr int kTaskPanels[S::kTasks] = {106, 105, 107, 102, 103, 104};

// Scene pixels each object rocks about, for objects 109 to 128.
constexpr int kPivotPixels[S::kObjectCount][2] = {
    {450, 128}, {997, 138}, {960, 86},  {325, 124}, {441, 204}, {721, 130}, {1060, 248},
    {406, 353}, {225, 250}, {876, 205}, {1061, 94}, {511, 154}, {919, 160}, {301, 373},
    {212, 363}, {865, 88},  {780, 69},  {328, 247}, {975, 239}, {234, 86},
};

// The window the hidden-object lists are asked about for a task entry.
int TestedId(int entry)
{
    // Ids 109 to 128 fall into couples of neighbours, and both ids of a couple give the same
    // answer: 109 and 110 give 109, 111 and 112 give 112. A task entry is therefore kept or
    // dropped the same way whichever of the two it names.
    switch (entry) {
    case 110: return 109;
    case 111: return 112;
    case 113: return 114;
    case 115: return 116;
    case 117: return 118;
    case 119: return 120;
    case 121: return 122;
    case 123: return 124;
    case 125: return 126;
    case 127: return 128;
    default: return entry;
    }
}

// A small whole number carried in an event's data.
void* IntData(int value)
{
    // The pointer is only a number in disguise and must not be dereferenced. Going through
    // intptr_t keeps negative values intact, so the -1 of a rock step comes back from DataInt as
    // -1.
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}
int DataInt(void* data)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

// What stops at the scene: the events of its files and objects it answers, and the round's
// readiness (the task bubble is the scene's own).
bool IsOwnEvent(int eventId)
{
    using S = cScene65;
    // kFlashDone lies inside the first range but is left out, so the end of a flash is not claimed
    // by the scene. A new event outside these ranges needs its own term here, or it passes on
    // after being handled.
    return (eventId >= S::kEnable && eventId <= S::kRockStep && eventId != S::kFlashDone) || eventId == S::kPairDone ||
           (eventId >= S::kGlowOn && eventId <= S::kPanelStep) || eventId == EVT_HO_ROUND_READY ||
           (eventId >= S::kObjectEventsFirst && eventId <= S::kObjectEventsLast);
}

} // namespace

cScene65::cScene65()
    : cHiddenObjectScene(65, kGuid, kParent, "data/Scene65/", {}), m_rockingAngle(kRockingDegrees)
{
    SetRewardObjectId(-1);
    SetSceneSounds(kSelectSound, kMatchSound);
    AddSceneSound(kTaskSound);
    SetActionsFile(nullptr);
    SetSoundSet(MainSoundSet(kAmbience));
    SetParentMapInterest(kParentMapBit);
    SetFootstepSurface(kFootsteps);
    CancelRangeOnRelease(kFilesFirstEvent, kFilesLastEvent);
    // The scene file's events of this block are the scene's alone: none may reach the next one.
    CancelRangeOnRelease(kObjectEventsFirst, kObjectEventsLast);
    // These are raw pointers to windows looked up for one visit, so they are registered for reset
    // together with the selection, whose empty value is -1 and not 0.
    ResetOnRelease(m_objects);
    ResetOnRelease(m_overlays);
    ResetOnRelease(m_sparkle);
    ResetOnRelease(m_selected, -1);
}

// --- Cartridge ---

void cScene65::Init()
{
    cHiddenObjectScene::Init();
    m_pairMode = false;
    m_selected = -1;
    m_sparkle = nullptr;
    // Slot i holds object kFirstObject + i, and the overlay of the same slot lies kOverlayOffset
    // ids higher. A window that is not found leaves a null slot, which is why users of Object and
    // Overlay test the result.
    for (int i = 0; i < kObjectCount; ++i) {
        m_objects[static_cast<std::size_t>(i)] = Component(kFirstObject + i);
        m_overlays[static_cast<std::size_t>(i)] = Component(kFirstObject + i + kOverlayOffset);
    }
}

void cScene65::Start()
{
    // Read before the base Start runs, so a change of the bit during that call cannot alter
    // whether the opening task bubble is posted.
    const bool open = IsRoundOffered();
    cHiddenObjectScene::Start();
    if (open)
        PostEvent(EVT_HO_ROUND_READY, 0.0f, 0);
}

bool cScene65::IsRoundOffered() const
{
    // EndRound sets this bit for good; nothing in this class clears it.
    return !GetSceneBit(kBitRoundOver);
}

void cScene65::PrepareHiddenObjects()
{
    // Continues a stored round or draws a new one. Without a profile the lists are emptied, and an
    // empty active list leads to a fresh draw of kRoundCount objects.
    cHiddenObjectManager& lists = GetHiddenObjects();
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (profile)
        lists.LoadFromSceneRecord(profile->GetSceneRecord(GetSceneNumber()));
    else
        lists.ResetLists();
    if (lists.GetActiveCount() == 0) {
        lists.PickObjectsToFind(kRoundCount, kRoundSet, -1, -1, -1, true);
        return;
    }
    // A found pair is gone whole: the listed window and its partner.
    const int found = lists.GetFoundCount();
    for (int i = 0; i < found; ++i) {
        const cHiddenObject* object = lists.GetFoundAt(i);
        if (!object)
            continue;
        // The lists name one window of a pair, so the partner has to be looked up. If there is
        // none, FindPartner gives -1, Object turns that into null and the step is skipped.
        for (int id : {object->GetId(), FindPartner(object->GetId())}) {
            if (iGUIComponent* window = Object(id)) {
                window->SetVisible(false);
                window->SetEnabled(false);
            }
        }
    }
}

void cScene65::OnAllRoundsDone()
{
    cHiddenObjectScene::OnAllRoundsDone();
    ShowRoundOver();
}

void cScene65::ShowRoundOver()
{
    // Puts up at once the picture that EndRound reaches by fading. The windows are disabled as
    // well as hidden, and the overlays and flash windows go with them.
    for (int id = kFirstObject; id <= kLastObject; ++id) {
        HideAndDisable(id, id);
        HideAndDisable(id + kOverlayOffset, id + kOverlayOffset);
    }
    HideAndDisable(kFirstPanel, kLastPanel);
    HideAndDisable(kFirstPanel + kPanelFlashOffset, kLastPanel + kPanelFlashOffset);
    HideAndDisable(kFirstMark, kLastMark);
    HideAndDisable(kFirstMark + kMarkFlashOffset, kLastMark + kMarkFlashOffset);
    if (iGUIComponent* done = Component(kRoundComplete)) {
        done->SetAlpha(1.0f);
        done->SetVisible(true);
    }
}

void cScene65::Update()
{
    cHiddenObjectScene::Update();
    cGUIManager* gui = cGUIManager::Instance();
    if (gui && gui->IsGroupActive(kGuid))
        GlowPass();
}

void cScene65::Release()
{
    // A record write that depends on the record; the kit registers no record writes.
    // A round over whose mark clearing the leaving cancels still clears it, before the visit ends.
    if (GetSceneBit(kBitRoundOver))
        SetParentMark(false);
    cHiddenObjectScene::Release();
}

// --- Lookups ---

iGUIComponent* cScene65::Object(int id) const
{
    // The range test comes before the index, so an id that is no object, such as the -1
    // FindPartner gives for no partner, yields null instead of reading outside the array.
    return IsObject(id) ? m_objects[static_cast<std::size_t>(id - kFirstObject)] : nullptr;
}

iGUIComponent* cScene65::Overlay(int id) const
{
    return IsObject(id) ? m_overlays[static_cast<std::size_t>(id - kFirstObject)] : nullptr;
}

Vec2 cScene65::GetPivot(int objectId) const
{
    // The values are filled by SetUpPairs, so they mean nothing until pair mode has been switched
    // for the first time. An id that is no object gives a zero vector.
    return IsObject(objectId) ? m_pivots[static_cast<std::size_t>(objectId - kFirstObject)] : Vec2{};
}

int cScene65::FindPartner(int objectId) const
{
    const iGUIComponent* object = Object(objectId);
    if (!object)
        return -1;
    // The user flags of an object are its pair number, so changing them at run time would break
    // the matching. The overlays use their own user flags for something else, the glow state. The
    // scan runs from the highest id down, so if more than two objects shared a number, the highest
    // other one would win.
    const int flags = object->GetUserFlags();
    for (int id = kLastObject; id >= kFirstObject; --id) {
        const iGUIComponent* other = Object(id);
        if (id != objectId && other && other->GetUserFlags() == flags)
            return id;
    }
    return -1;
}

int cScene65::RoundObjectOf(int objectId)
{
    // The round lists only one window of a pair, while either may be clicked. The id itself is
    // tried first, then its partner; when neither is listed the id comes back unchanged.
    if (GetHiddenObjects().FindById(objectId))
        return objectId;
    const int partner = FindPartner(objectId);
    return partner >= 0 && GetHiddenObjects().FindById(partner) ? partner : objectId;
}

int cScene65::CountTaskObjects(int task) const
{
    int n = 0;
    // An entry of -1 is an unused or finished place. The comparison adds 1 or 0, so {128, 112,
    // 109, -1} counts 3.
    for (int entry : m_tasks[static_cast<std::size_t>(task)])
        n += entry != -1;
    return n;
}

int cScene65::NextTaskMark() const
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* menu = gui ? gui->FindGroup(kGuid) : nullptr;
    // No counter of finished tasks is kept: the visible marks are the count, and the first hidden
    // one in id order is next. A mark is taken only once it is visible. When none is left, or the
    // group is missing, kRoundComplete is returned.
    for (int mark = kFirstMark; mark <= kLastMark; ++mark)
        if (menu && menu->HasComponent(mark) && !menu->GetComponent(mark)->IsVisible())
            return mark;
    return kRoundComplete;
}

// --- Events ---

bool cScene65::OnSceneEvent(int eventId, void* data, int param)
{
    // An inactive scene neither answers the hint nor passes the request on.
    if (eventId == EVT_HINT_REQUEST)
        return !IsActive() || AnswerHint();
    // The base class gets the event first in every case but the hint request; the result only
    // decides whether the event goes on to others afterwards.
    cHiddenObjectScene::OnSceneEvent(eventId, data, param);
    return IsOwnEvent(eventId);
}

void cScene65::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kEnable:
    case kDisable:
    case kShow:
    case kHide:
    case kAdditive:
    case kBlended:
    case kFlashOut:
    case kFlashIn:
    case kFadeIn:
    case kFadeOut:
        ApplyToComponent(eventId, param);
        break;
    case kObjectClick:
        OnObjectClick(param);
        break;
    case kRockStep:
        // Anything but a negative number counts as 1, so the sign that scales the swing is never
        // 0.
        RockStep(DataInt(data) < 0 ? -1 : 1, param);
        break;
    case kPairDone:
        OnPairDone(param);
        break;
    case kGlowOn:
        // State 1 tells GlowPass that the overlay is lit. If the object is neither under the
        // pointer nor selected, the next pass sees the difference and fades the glow out.
        if (iGUIComponent* overlay = Overlay(param))
            overlay->SetUserFlags(1);
        break;
    case kMarkStep:
        MarkStep(DataInt(data), param);
        break;
    case kPanelStep:
        PanelStep(DataInt(data), param);
        break;
    case EVT_HO_ROUND_READY:
        TaskBubble(param);
        break;
    case kPairModeOn:
        m_pairMode = true;
        // The tasks are rebuilt from the lists before the round is announced; the 0 posted next is
        // the parameter TaskBubble takes for the start of a round.
        SetUpPairs();
        PostEvent(EVT_HO_ROUND_READY, 0.0f, 0);
        break;
    case kPairModeOff:
        m_pairMode = false;
        SetUpPairs();
        break;
    case kRoundOver:
        EndRound();
        break;
    case kClearParentMark:
        SetParentMark(false);
        break;
    case kMatchWithSound:
        RestartSound(kMatchSound);
        // Clearing the selection first does not disturb the match, because MatchPair finds the
        // partner from the event's parameter and not from m_selected. Its StopAll also ends the
        // turn back started here.
        DeselectObject();
        MatchPair(param);
        break;
    case kSelectWithSound:
        RestartSound(kSelectSound);
        SelectObject(param);
        break;
    case kDeselect:
        DeselectObject();
        break;
    default:
        break;
    }
}

void cScene65::ApplyToComponent(int eventId, int id)
{
    iGUIComponent* c = Component(id);
    if (!c)
        return;
    cGUITransform* tween = c->GetTransform();
    switch (eventId) {
    case kEnable: c->SetEnabled(true); break;
    case kDisable: c->SetEnabled(false); break;
    case kShow:
        c->SetAlpha(1.0f);
        c->SetVisible(true);
        break;
    case kHide: c->SetVisible(false); break;
    case kAdditive: ApplyRenderStates(*c, kRenderAddedClamped); break;
    case kBlended: ApplyRenderStates(*c, kRenderLaidOverClamped); break;
    case kFlashOut: tween->Fade(1.0f, 0.0f, 0.5f, kFlashDone, 125, 0.0f, false); break;
    case kFlashIn:
        c->SetVisible(true);
        tween->Fade(0.0f, 1.0f, 0.5f, kFlashDone, 125, 0.0f, false);
        break;
    case kFadeIn:
        // Alpha drops to 0 before the window is shown, so it cannot appear for a moment at its old
        // alpha before the fade takes hold.
        c->SetAlpha(0.0f);
        c->SetVisible(true);
        tween->Fade(0.0f, 1.0f, 0.5f, -1, 103, 0.0f, false);
        break;
    case kFadeOut:
        c->SetAlpha(1.0f);
        c->SetVisible(true);
        tween->Fade(1.0f, 0.0f, 0.5f, -1, 103, 0.0f, false);
        break;
    default: break;
    }
}

// --- Pairs ---

void cScene65::SetUpPairs()
{
    for (int id = kLastObject; id >= kFirstObject; --id)
        if (iGUIComponent* object = Object(id)) {
            object->SetHoverEvent(EVT_CURSOR_FINGER);
            object->SetDragOverEvent(EVT_CURSOR_FINGER);
        }
    // Starts again from the full table each time, because the entries are overwritten with -1
    // below and by MatchPair.
    for (int t = 0; t < kTasks; ++t)
        m_tasks[static_cast<std::size_t>(t)] = kTaskEntries[t];
    for (int i = 0; i < kObjectCount; ++i)
        m_pivots[static_cast<std::size_t>(i)] = ToScenePoint(kPivotPixels[i][0], kPivotPixels[i][1]);
    MakeSparkle();

    const cHiddenObjectManager& lists = GetHiddenObjects();
    for (int t = 0; t < kTasks; ++t) {
        // Drops the entries whose object is not active in the lists. If 109 is not active, task 0
        // loses its 109 and task 4 loses its 110, since TestedId asks about 109 for both.
        for (int& entry : m_tasks[static_cast<std::size_t>(t)])
            if (entry != -1 && !lists.IsActive(TestedId(entry)))
                entry = -1;
        if (CountTaskObjects(t) != 0)
            continue;
        if (iGUIComponent* panel = Component(kTaskPanels[t])) {
            panel->SetEnabled(false);
            panel->SetVisible(false);
        }
        // The mark is shown inside the loop, so the next empty task finds it taken and gets the
        // following one.
        if (iGUIComponent* mark = Component(NextTaskMark()))
            mark->SetVisible(true);
    }
}

void cScene65::MakeSparkle()
{
    // Made once a visit: pair mode comes and goes, the sparkle stays.
    if (m_sparkle)
        return;
    cGUIManager* gui = cGUIManager::Instance();
    m_sparkle = gui ? gui->AddEmitter(kGuid) : nullptr;
    if (!m_sparkle)
        return;
    // The kSparkle given here is the id by which SelectObject later moves the emitter in the
    // drawing order.
    m_sparkle->Init(0, kSparkle, pixelSizeToWorld(32, 32), {0.0f, 0.0f},
                    FindTexture(L"data/UI/tolv_ho_microparticle.png"), {1.8f, 2.82f}, {0.0f, 0.0f}, {0.02f, 0.03f},
                    {-0.001f, -0.025f}, {0.001f, -0.035f}, {0.5f, 0.2f}, 1.0f, 30, 30, 0, {58.0f, 58.0f},
                    {114.0f, 114.0f}, {175.0f, 175.0f}, 512);
    m_sparkle->SetWorldSpace(true);
    m_sparkle->SetFilter(2);
}

void cScene65::OnObjectClick(int objectId)
{
    if (!IsObject(objectId))
        return;
    // Four cases: nothing selected selects, the same object again drops it, the partner completes
    // the pair, and any other object takes over the selection.
    if (m_selected == -1)
        SelectObject(objectId);
    else if (objectId == m_selected)
        DeselectObject();
    else if (objectId == FindPartner(m_selected))
        MatchPair(objectId);
    else {
        // The old object must be dropped first: DeselectObject works on m_selected and cancels the
        // pending rock steps, so running it second would stop the new object.
        DeselectObject();
        SelectObject(objectId);
    }
}

void cScene65::SelectObject(int objectId)
{
    iGUIComponent* object = Object(objectId);
    iGUIComponent* overlay = Overlay(objectId);
    if (!object || !overlay)
        return;
    m_selected = objectId;
    const Vec2 pivot = GetPivot(objectId);
    // Degrees to radians, negative because the first RockStep, with sign 1, swings from -t to t.
    // The object has to stand at -t when that step begins.
    const float tilt = -m_rockingAngle * kPi / 180.0f;
    object->GetTransform()->StopAll();
    object->GetTransform()->RotateAboutPivot(pivot, 0.0f, tilt, 0.5f, -1, 103, 0.0f);
    // State 2 is neither lit (1) nor dark (0). As StopAll ends a glow fade under way, this makes
    // the next GlowPass start it afresh instead of taking the overlay for lit already.
    overlay->SetUserFlags(2);
    overlay->GetTransform()->StopAll();
    overlay->GetTransform()->RotateAboutPivot(pivot, 0.0f, tilt, 0.5f, -1, 103, 0.0f);
    // Sent as the 0.5 s tilt ends, so the rocking takes over without a gap.
    PostEvent(kRockStep, 0.5f, objectId, IntData(1));

    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* menu = gui->FindGroup(kGuid))
            menu->ReorderComponent(kSparkle, objectId, false);
    // The area window only supplies the place and size of the sparkle. Without it the object is
    // still selected and rocks, but no sparkle starts.
    iGUIComponent* area = Component(objectId + kSparkAreaOffset);
    if (m_sparkle && area) {
        m_sparkle->SetCentre(area->GetCentre());
        m_sparkle->SetSizeKeepCentre(*area->GetSize());
        m_sparkle->Start();
    }
}

void cScene65::RockStep(int sign, int objectId)
{
    iGUIComponent* object = Object(objectId);
    iGUIComponent* overlay = Overlay(objectId);
    if (!object || !overlay)
        return;
    const Vec2 pivot = GetPivot(objectId);
    const float t = m_rockingAngle * kPi / 180.0f * static_cast<float>(sign);
    for (iGUIComponent* c : {object, overlay}) {
        c->GetTransform()->StopAll();
        c->GetTransform()->RotateAboutPivot(pivot, -t, t, 0.5f, -1, 104, 0.0f);
    }
    // Each swing orders the next one with the opposite sign: 1 turns from -t to t, then -1 turns
    // from t back to -t. The chain has no end of its own and runs until DeselectObject or
    // MatchPair cancels the pending event.
    PostEvent(kRockStep, 0.5f, objectId, IntData(-sign));
}

void cScene65::DeselectObject()
{
    if (m_selected == -1)
        return;
    const int s = m_selected;
    // Without this the step already queued would set the object rocking again after it has been
    // dropped.
    cEventQueue::Instance().CancelPending(kRockStep);
    const Vec2 pivot = GetPivot(s);
    for (iGUIComponent* c : {Object(s), Overlay(s)}) {
        if (!c)
            continue;
        c->GetTransform()->StopAll();
        // Starts from the rotation of the moment, since the object may be dropped anywhere in its
        // swing and would otherwise jump.
        c->GetTransform()->RotateAboutPivot(pivot, c->GetRotation(), 0.0f, 0.2f, -1, 111, 0.0f);
    }
    // Timed to the end of the 0.2 s turn back, when the overlay is marked lit so that GlowPass can
    // put it out.
    PostEvent(kGlowOn, 0.2f, s);
    if (m_sparkle)
        m_sparkle->Stop();

    // With the pointer on the hint button the selection is kept although the rocking stops:
    // AnswerHint needs m_selected to point at the partner, and clears it itself.
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* hud = gui ? gui->FindGroup(kHudMainGroup) : nullptr;
    const Vec2 mouse = getMouseWorldPos();
    const bool overHint = hud && hud->HasComponent(kHudHintButton) &&
                          hud->GetComponent(kHudHintButton)->IsMouseOver(mouse.x, mouse.y);
    if (!overHint)
        m_selected = -1;
}

void cScene65::MatchPair(int objectId)
{
    const int a = objectId;
    const int b = FindPartner(a);
    iGUIComponent* first = Object(a);
    iGUIComponent* second = Object(b);
    if (!first || !second)
        return;
    m_selected = -1;
    cEventQueue::Instance().CancelPending(kRockStep);
    // Both centres are read before either window starts to move. The meeting point is their
    // average: centres (2, 1) and (4, 3) give (3, 2).
    const Vec2 centreA = first->GetCentre();
    const Vec2 centreB = second->GetCentre();
    const Vec2 middle{(centreA.x + centreB.x) / 2.0f, (centreA.y + centreB.y) / 2.0f};

    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* menu = gui ? gui->FindGroup(kGuid) : nullptr;
    for (int id : {b, a}) {
        iGUIComponent* c = Object(id);
        cGUITransform* tween = c->GetTransform();
        tween->StopAll();
        // A turn of zero duration takes out the tilt left by the rocking, so the spin below starts
        // from an upright window.
        tween->RotateAboutPivot(GetPivot(id), c->GetRotation(), 0.0f, 0.0f, -1, 0, 0.0f);
        tween->Move(id == b ? centreB : centreA, middle, 0.5f, -1, 13, true, 0.0f);
        // The two windows spin in opposite directions while they meet.
        tween->Rotate(0.0f, id == b ? kSpin : -kSpin, 0.5f, -1, 0, 0.0f);
        tween->Fade(1.0f, 0.0f, 0.7f, -1, 13, 0.0f, false);
        // Posted for one window only, as the pair is a single find; it arrives when the 0.5 s move
        // ends.
        if (id == b)
            PostEvent(kPairDone, 0.5f, b);
        // Takes no more clicks while it flies, and GlowPass no longer counts it as lit.
        c->SetEnabled(false);
        if (menu)
            menu->MoveComponentToFront(id);
    }
    if (m_sparkle)
        m_sparkle->Stop();

    for (int t = 0; t < kTasks; ++t) {
        // Both ids are cleared in every task, as the two windows may belong to different ones.
        // Matching 127 and 128 would take an entry from task 0 and one from task 5.
        for (int& entry : m_tasks[static_cast<std::size_t>(t)])
            if (entry == a || entry == b)
                entry = -1;
        iGUIComponent* panel = Component(kTaskPanels[t]);
        // A finished task is recognised by its disabled panel, so one completed earlier, here or
        // in SetUpPairs, is not celebrated a second time.
        if (CountTaskObjects(t) != 0 || !panel || !panel->IsEnabled())
            continue;
        PostEvent(kPanelStep, 0.0f, 0, IntData(kTaskPanels[t]));
        PostEvent(kMarkStep, 0.0f, 0, IntData(NextTaskMark()));
    }
}

void cScene65::OnPairDone(int objectId)
{
    iGUIComponent* object = Object(objectId);
    if (!object)
        return;
    for (iGUIComponent* c : {object, Overlay(objectId)})
        if (c)
            c->GetTransform()->StopAll();
    // Either window of a pair may be the one reported: the find goes to the window the round
    // lists, and the pair leaves the picture whole.
    object->SetVisible(false);
    // Looked up because the id that arrives is the partner of the clicked window, which need not
    // be the one the lists hold.
    const int found = RoundObjectOf(objectId);
    if (iGUIComponent* window = Object(found))
        PostEvent(EVT_HO_OBJECT_CLICKED, 0.0f, found, window);
    // Parameter 1 asks TaskBubble for the text after a find, half a second later.
    PostEvent(EVT_HO_ROUND_READY, 0.5f, 1);
    if (GetHiddenObjects().GetActiveCount() == 0)
        PostEvent(kNothingLeft);
}

// --- Tasks ---

void cScene65::MarkStep(int mark, int step)
{
    // Step 0 fades in the mark, steps 1 and 2 flash its companion window, and step 3 ends the
    // chain here. The steps begin at 0, 0.51 and 1.02 s, each just after the previous 0.5 s fade.
    if (step < 0 || step > 2)
        return;
    // kRoundComplete is accepted as well, because NextTaskMark returns it when no mark is left.
    const bool isMark = (mark >= kFirstMark && mark <= kLastMark) || mark == kRoundComplete;
    iGUIComponent* c = isMark ? Component(step == 0 ? mark : mark + kMarkFlashOffset) : nullptr;
    if (!c)
        return;
    c->SetAlpha(0.0f);
    c->SetVisible(true);
    c->GetTransform()->Fade(0.0f, 1.0f, 0.5f, -1, step == 0 ? 0 : 125, 0.0f, false);
    PostEvent(kMarkStep, 0.51f, step + 1, IntData(mark));
}

void cScene65::PanelStep(int panel, int step)
{
    iGUIComponent* c = panel >= kFirstPanel && panel <= kLastPanel ? Component(panel) : nullptr;
    if (!c)
        return;
    // Step 1 comes 0.5 s after step 0, when the flash has reached full strength, and fades out the
    // panel beneath it.
    if (step != 0) {
        c->GetTransform()->Fade(1.0f, 0.0f, 0.5f, -1, 0, 0.0f, false);
        return;
    }
    cSoundEngine::Instance().PlaySfx(kTaskSound, 1.0f, 0.0f, 0.0f, 0, false);
    // Disabled at the start and not after the fade: this is the sign by which MatchPair knows the
    // task is already done.
    c->SetEnabled(false);
    if (iGUIComponent* flash = Component(panel + kPanelFlashOffset))
        flash->GetTransform()->Fade(0.0f, 1.0f, 0.5f, -1, 125, 0.0f, false);
    PostEvent(kPanelStep, 0.5f, 1, IntData(panel));
}

void cScene65::TaskBubble(int param)
{
    if (param != 0 && param != 1)
        return;
    // At the start of a round a missing text shows nothing and says nothing.
    PostTaskBubble(GetHiddenObjects().GetActiveCount(), param, param == 0 ? -1 : kMissingTaskTextLine);
}

bool cScene65::AnswerHint()
{
    // False lets the request travel on for an ordinary hint; true means it was answered here.
    if (m_selected == -1)
        return false;
    iGUIComponent* selected = Object(m_selected);
    iGUIComponent* partner = Object(FindPartner(m_selected));
    // Cleared before the windows are checked, so one selection serves one hint request even if the
    // partner is missing.
    m_selected = -1;
    if (!selected || !partner)
        return true;
    const Vec2 from = selected->GetCentre();
    const Vec2 to = partner->GetCentre();
    AnswerHintFromToWorld(from.x, from.y, to.x, to.y);
    return true;
}

void cScene65::EndRound()
{
    // Ends the glow too: with pair mode off GlowPass finds nothing lit and fades out the overlays,
    // which are not in the loops below.
    PostEvent(kPairModeOff);
    auto fadeOut = [this](int id) {
        if (iGUIComponent* c = Component(id))
            c->GetTransform()->Fade(1.0f, 0.0f, 1.0f, -1, 0, 0.0f, false);
    };
    for (int id = kLastObject; id >= kFirstObject; --id)
        fadeOut(id);
    for (int id = kLastMark; id >= kFirstMark; --id)
        fadeOut(id);
    for (int id = kLastPanel; id >= kFirstPanel; --id)
        fadeOut(id);
    if (iGUIComponent* done = Component(kRoundComplete)) {
        done->SetAlpha(0.0f);
        done->SetVisible(true);
        done->GetTransform()->Fade(0.0f, 1.0f, 1.0f, -1, 0, 0.0f, false);
    }
    // Waits for the 1.0 s fades to finish. Release does the same clearing if the player leaves
    // sooner.
    PostEvent(kClearParentMark, 1.0f);

    // The round is over for good: no later visit draws it again, and scene 18's door no longer
    // leads here.
    SetSceneBit(kBitRoundOver, true);
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile()) {
        profile->MarkSceneVisited(GetSceneNumber());
        // The lists are emptied before they are written, so the record holds no half-finished
        // round. Without a profile only the scene bit is set.
        GetHiddenObjects().ResetLists();
        GetHiddenObjects().SaveToSceneRecord(profile->GetSceneRecord(GetSceneNumber()));
    }
    // Posted last, so that the save is asked for after the bit, the visit and the lists have been
    // changed.
    PostEvent(EVT_SAVE_PROFILE);
}

// --- Glow ---

void cScene65::GlowPass()
{
    const Vec2 mouse = getMouseWorldPos();
    for (int id = kLastObject; id >= kFirstObject; --id) {
        iGUIComponent* object = Object(id);
        iGUIComponent* glow = Overlay(id);
        if (!object || !glow)
            continue;
        // The pointer is tested against the overlay, not the object. A selected object stays lit
        // wherever the pointer is, but pair mode must be on and the object enabled.
        const bool lit =
            m_pairMode && object->IsEnabled() && (glow->IsMouseOver(mouse.x, mouse.y) || id == m_selected);
        // The state in the user flags lets a fade start only on a change; without it the fade
        // would restart in every update. An unlit overlay in state 2 is left alone until kGlowOn
        // sets it to 1.
        const int state = glow->GetUserFlags();
        if (lit && state != 1) {
            glow->GetTransform()->Fade(-1.0f, 0.5f, 0.25f, -1, 0, 0.0f, false);
            glow->SetUserFlags(1);
        } else if (!lit && state == 1) {
            glow->GetTransform()->Fade(-1.0f, 0.0f, 0.05f, -1, 0, 0.0f, false);
            glow->SetUserFlags(0);
        }
    }
}
