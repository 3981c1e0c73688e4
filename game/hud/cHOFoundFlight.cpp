/*
 * Flies copies of found pictures to their target through a chain of tweens. Start takes a free
 * set, dresses its copy and begins the first tween; each end event then brings in the next method,
 * from OnSwellEnd through OnPathStart, OnArrived and OnFadeOut to OnFlightEnd, which frees the
 * set. A visible copy marks its set as in use, and the copy's event tag carries the object's id
 * along the chain. Build has to run before a flight can start, and in list mode the round given to
 * SetSource is needed to find the slot.
 */
#include "game/hud/cHOFoundFlight.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/cHOList.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/cTaskText.h"
#include "game/hud/hudComponents.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/sHudState.h"
#include "game/state/TaskPopupParams.h"
#include "game/state/cHiddenObject.h"
#include "game/state/cHiddenObjectManager.h"
#include "game/state/hoListSlots.h"
#include "platform/os/Random.h"

#include <cmath>
#include <numbers>

namespace {

constexpr const char* kSource = "cUICartridge";
constexpr int kBurstBase = 500000;
constexpr int kTrailBase = 500001;
constexpr int kGlowBase = 500002;
// Keeps the effect ids of the sets apart: set 3 has its burst at 800000, its trail at 800001 and
// its glow at 800002.
constexpr int kSetStride = 100000;
constexpr int kFindSounds[3] = {48, 84, 85};

iGUIComponent* Part(int id)
{
    return HudComponent(cHOFoundFlight::kGroup, id);
}

cEmitter* Emitter(int id)
{
    iGUIComponent* c = Part(id);
    return c ? c->AsEmitter() : nullptr;
}

void SetBarInput(bool on)
{
    if (cGUIMenu* bar = HudGroup(cHOFoundFlight::kBarGroup))
        bar->SetEnabled(on);
}

// Maps 0 to low and 32767 to high, so both ends of the range can come up.
float Random(float low, float high)
{
    return low + (high - low) * static_cast<float>(plat::Rand15()) / 32767.0f;
}

// Shrinks from full size to 0.7 in 0.45 seconds. The end event moves a flight on to its next step;
// -1 is passed where nothing is to follow, as for a list slot.
void Pulse(iGUIComponent& c, int endEvent)
{
    c.GetTransform()->Scale({1.0f, 1.0f}, {0.7f, 0.7f}, 0.45f, endEvent, 106, 0.0f);
}

// The velocity goes in negated and as given, so the range is symmetric around zero and the sparks
// favour no direction.
cEmitter* MakeEmitter(cGUIManager& gui, int id, const Vec2& area, const Vec2& velocity, float burstInterval,
                      int burstCount, cTexture* texture)
{
    cEmitter* e = gui.AddEmitter(cHOFoundFlight::kGroup);
    if (!e)
        return nullptr;
    e->Init(0, id, area, {0.497f, -0.531f}, texture, {0.5f, 1.0f}, {0.02f, 0.03f}, {0.03f, 0.04f},
            {-velocity.x, -velocity.y}, velocity, {0.4f, 0.4f}, burstInterval, 20, burstCount, 0,
            {255.0f, 255.0f}, {255.0f, 255.0f}, {255.0f, 255.0f}, 256);
    e->SetRenderStates(3, 5, 6, 4, 2, 0);
    return e;
}

} // namespace

cHOFoundFlight::cHOFoundFlight(sHudState& state, cHOList& list, cTaskText& text)
    : m_state(state)
    , m_list(list)
    , m_text(text)
{
}

void cHOFoundFlight::Build(cHudTextureSource& textures)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGroup) : nullptr;
    // Copy 0 stands for all the sets: once it exists, a second call adds nothing. The group itself
    // must already be there, since it is not created here.
    if (!group || group->HasComponent(0))
        return;
    cTexture* sparkle = textures.Get(L"data/UI/tolv_ho_itemfound_sparkle.png");
    for (int k = 0; k < kSets; ++k) {
        if (cWindow* copy = gui->AddWindow(kGroup)) {
            copy->Init(0, k, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
            copy->SetVisible(false);
            copy->SetFilter(2);
        }
        MakeEmitter(*gui, kBurstBase + kSetStride * k, {0.075f, 0.075f}, {0.15f, 0.15f}, 1.0f, 20, sparkle);
        // The trail gets an interval and a burst count of 0, unlike the burst emitter; its sparks
        // are asked for by OnTrailTick.
        MakeEmitter(*gui, kTrailBase + kSetStride * k, {0.05f, 0.05f}, {0.025f, 0.025f}, 0.0f, 0, sparkle);
        if (cWindow* glow = gui->AddWindow(kGroup)) {
            glow->Init(0, kGlowBase + kSetStride * k, &GetNullTexture(), {-0.497f, 0.031f}, {1.0f, 1.0f});
            glow->SetVisible(false);
            glow->SetRenderStates(3, 5, 2, 4, 2, 0);
        }
    }
    // Saves the copies while they are hidden. OnFlightEnd restores this state, and that makes a
    // set available to ChooseSet again.
    group->SaveStateAll();
}

void cHOFoundFlight::SetSource(void* round)
{
    if (!round)
        ReportErrorLineAndEvents(kSource, 7671);
    // A null round is reported but still stored, which is why ListTarget and OnArrived test the
    // pointer again.
    m_state.hoListSource = round;
}

// The payload of a tween's end event is its transform. The component behind it is compared with
// the ten copies, so the end of a tween on a glow or on some other component does not move a
// flight on.
iGUIComponent* cHOFoundFlight::CopyOf(void* data, int param) const
{
    auto* transform = EventPayload<cGUITransform>(data, param);
    iGUIComponent* c = transform ? transform->GetComponent() : nullptr;
    if (!c)
        return nullptr;
    for (int k = 0; k < kSets; ++k)
        if (Part(k) == c)
            return c;
    return nullptr;
}

// Picks a hidden copy, avoiding the set used last while another is free. The loop does not stop at
// a match, so the highest index wins: with all sets free and 0 used last, it returns 9. Only if
// the first pass finds nothing may the last set be taken again. With no free set the result is -1
// and lastFree is false.
int cHOFoundFlight::ChooseSet(bool& lastFree) const
{
    int chosen = -1;
    int free = 0;
    for (int k = 0; k < kSets; ++k) {
        iGUIComponent* copy = Part(k);
        if (copy && !copy->IsVisible() && k != m_lastSet) {
            chosen = k;
            ++free;
        }
    }
    if (chosen < 0) {
        free = 0;
        for (int k = 0; k < kSets; ++k) {
            iGUIComponent* copy = Part(k);
            if (copy && !copy->IsVisible()) {
                chosen = k;
                ++free;
            }
        }
    }
    lastFree = free == 1;
    return chosen;
}

void cHOFoundFlight::PlayFindSound()
{
    // Advanced before use, so the first find plays 84, the next 85, then 48, and round again.
    m_soundCounter = (m_soundCounter + 1) % 3;
    const int id = kFindSounds[m_soundCounter];
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(id, 0.0f);
    sound.PlaySfx(id, 1.0f, 0.0f, 0.0f, 0, false);
}

// Begins a flight for the window of a found object. When no set is free, the error is reported and
// nothing else changes: no sound is played and the bar keeps its input.
void cHOFoundFlight::Start(void* data, int param)
{
    auto* window = EventPayload<iGUIComponent>(data, param);
    if (!window)
        return;
    bool lastFree = false;
    const int k = ChooseSet(lastFree);
    if (k < 0) {
        ReportErrorLineAndEvents(kSource, 7521);
        return;
    }
    cGUIManager* gui = cGUIManager::Instance();
    // This flight takes the last candidate, so the guard group goes up; OnFlightEnd takes it down
    // when a set is free again.
    if (lastFree && gui)
        gui->ShowGroup(kGuardGroup, false, false);
    PlayFindSound();

    m_lastSet = k;
    SetBarInput(false);
    if (gui) {
        gui->HideGroup(kGroup);
        gui->ShowGroup(kGroup, true, true);
    }
    iGUIComponent* copy = Part(k);
    if (!copy)
        return;
    m_lastStarted = copy;

    copy->SetVisible(true);
    copy->SetAlpha(1.0f);
    copy->RemoveAlphaMultiplier(0);
    cWindow* source = window->AsWindow();
    if (cWindow* w = copy->AsWindow())
        w->SetTexture(source ? source->GetTexture() : &GetNullTexture());
    copy->SetSize(*window->GetSize());
    // The window's id is later passed to the round's FindById, so it has to be the id of the
    // hidden object.
    copy->SetEventTag(window->GetId());
    // For a window that may be turned or shifted, the offset is added to the centre and the point
    // is rotated with the window, so that the copy covers the picture where it is seen. Otherwise
    // the plain centre will do.
    if (param == 1) {
        Vec2 centre = window->GetCentre();
        centre.x += window->GetOffset()->x;
        centre.y += window->GetOffset()->y;
        window->RotatePoint(centre.x, centre.y, false);
        copy->SetCentre(centre);
        copy->SetRotation(window->GetRotation());
    } else {
        copy->SetCentre(window->GetCentre());
    }
    copy->SetLayer(window->GetId());
    const Vec2 centre = copy->GetCentre();

    // The set may have been used before, so old tweens on its emitters are stopped and their alpha
    // is put back to full.
    for (int id : {kBurstBase + kSetStride * k, kTrailBase + kSetStride * k}) {
        if (iGUIComponent* e = Part(id)) {
            e->GetTransform()->StopAll();
            e->SetAlpha(1.0f);
        }
    }
    if (cEmitter* burst = Emitter(kBurstBase + kSetStride * k)) {
        burst->SetCentre(centre);
        burst->Emit();
    }
    if (iGUIComponent* glow = Part(kGlowBase + kSetStride * k)) {
        glow->SetVisible(true);
        // Taken from the copy, so this has to come after the copy got its size and texture. The
        // glow then grows to double size while it fades out, with no end event of its own.
        glow->SetSize(*copy->GetSize());
        glow->SetCentre(centre);
        if (cWindow* g = glow->AsWindow())
            if (cWindow* c = copy->AsWindow())
                g->SetTexture(c->GetTexture());
        cGUITransform* t = glow->GetTransform();
        t->ScaleTo({2.0f, 2.0f}, 0.5f, -1, 0, 0.0f);
        t->Fade(1.0f, 0.0f, 0.5f, -1, 0, 0.0f, false);
    }
    copy->GetTransform()->ScaleTo({1.2f, 1.2f}, 0.2f, EVT_HO_FLIGHT_SWELL_END, 0, 0.0f);
    // One timer serves all the sets, because OnTrailTick visits each visible copy.
    m_trail.Start(100.0f, 0.01f, EVT_HO_FLIGHT_TRAIL, nullptr, -1, -1);
}

void cHOFoundFlight::OnSwellEnd(void* data, int param)
{
    // kScaleBack is the inverse of the swell: 1.2 * 0.8333 is about 1.
    if (iGUIComponent* copy = CopyOf(data, param))
        copy->GetTransform()->ScaleTo({kScaleBack, kScaleBack}, 0.2f, EVT_HO_FLIGHT_PATH, 0, 0.0f);
}

// Goes from the copy's tag to the object and from there to its group id, which is what FindSlot
// searches for. The number passed in is the one reported when there is no round, so a caller can
// be told apart in the log.
iGUIComponent* cHOFoundFlight::ListTarget(iGUIComponent& copy, int noSourceLine) const
{
    auto* round = static_cast<cHiddenObjectManager*>(m_state.hoListSource);
    if (!round) {
        ReportErrorLineAndEvents(kSource, noSourceLine);
        return nullptr;
    }
    const cHiddenObject* object = round->FindById(copy.GetEventTag());
    if (!object) {
        ReportErrorLineAndEvents(kSource, 7724);
        return nullptr;
    }
    return m_list.FindSlot(object->GetGroupId());
}

void cHOFoundFlight::OnPathStart(void* data, int param)
{
    iGUIComponent* copy = CopyOf(data, param);
    if (!copy)
        return;
    iGUIComponent* target = m_list.IsListMode() ? ListTarget(*copy, 7718)
                                                : HudComponent(kBarGroup, cTaskText::kText);
    // Without a target the path tween would never start and no further end event would come, so
    // the flight is ended here.
    if (!target) {
        Abandon(*copy);
        return;
    }
    const Vec2 p0 = copy->GetCentre();
    const Vec2 p3 = target->GetCentre();
    const Vec2 d{p3.x - p0.x, p3.y - p0.y};
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // A distance of 0.9 gives 0.8 seconds: the scaling takes 0.6 and floor(1.6) makes one turn.
    // Even at distance 0 the duration is 0.5, which keeps the scaling time positive and still
    // gives one turn.
    const float duration = distance / 3.0f + 0.5f;
    cGUITransform* t = copy->GetTransform();
    t->ScaleTo({m_flightScale, m_flightScale}, duration - 0.2f, -1, 0, 0.0f);
    m_flightScale = kScaleBack;
    const float turns = std::floor(2.0f * duration);
    // Whole turns only, so the copy arrives at the angle it left with.
    t->RotateBy(turns * 2.0f * std::numbers::pi_v<float>, duration, -1, 104, 0.0f);
    // The control points lie a quarter and half of the way along the straight line. Only x is
    // shifted at random, by up to 0.2 either way, so flights between the same points differ.
    const Vec2 p1{p0.x + d.x / 4.0f + Random(-0.2f, 0.2f), p0.y + d.y / 4.0f};
    const Vec2 p2{p0.x + d.x / 2.0f + Random(-0.2f, 0.2f), p0.y + d.y / 2.0f};
    t->MoveAlongBezier(p0, p1, p2, p3, duration, EVT_HO_FLIGHT_ARRIVED, 104, true, 0.0f);
}

void cHOFoundFlight::OnArrived(void* data, int param)
{
    iGUIComponent* copy = CopyOf(data, param);
    if (!copy)
        return;
    cGUITransform* t = copy->GetTransform();
    if (!m_list.IsListMode()) {
        // With no list the copy dims only to 0.75 here, and OnFadeOut takes it the rest of the way
        // once the pulse has ended.
        t->Fade(-1.0f, 0.75f, 0.45f, -1, 0, 0.0f, false);
        Pulse(*copy, EVT_HO_FLIGHT_FADE);
        m_text.Pulse();
        return;
    }
    auto* round = static_cast<cHiddenObjectManager*>(m_state.hoListSource);
    if (!round) {
        ReportErrorLineAndEvents(kSource, 7786);
        Abandon(*copy);
        return;
    }
    // An object the round does not know marks no slot, but the copy still fades and pulses below,
    // so its flight ends normally.
    if (cHiddenObject* object = round->FindById(copy->GetEventTag())) {
        TaskPopupParams found;
        found.Reset();
        found.hiddenObjects = round;
        found.foundObject = object;
        // Post dispatches at once, so the record may live on the stack.
        cEventQueue::Instance().Post(EVT_HO_LIST_MARK_FOUND, &found, -1);
        if (iGUIComponent* slot = m_list.FindSlot(object->GetGroupId()))
            Pulse(*slot, -1);
    }
    t->Fade(-1.0f, 0.0f, 0.15f, -1, 0, 0.0f, false);
    Pulse(*copy, EVT_HO_FLIGHT_FADE);
}

// Clears the running tweens, then fades straight to the final event, skipping OnFadeOut.
void cHOFoundFlight::Abandon(iGUIComponent& copy)
{
    copy.GetTransform()->StopAll();
    copy.GetTransform()->Fade(-1.0f, 0.0f, 0.25f, EVT_HO_FLIGHT_DONE, 0, 0.0f, false);
}

void cHOFoundFlight::OnFadeOut(void* data, int param)
{
    if (iGUIComponent* copy = CopyOf(data, param))
        copy->GetTransform()->Fade(-1.0f, 0.0f, 0.25f, EVT_HO_FLIGHT_DONE, 0, 0.0f, false);
}

void cHOFoundFlight::OnFlightEnd(void* data, int param)
{
    iGUIComponent* copy = CopyOf(data, param);
    if (!copy)
        return;
    // Posted before the copy is stopped and restored, so the receiver still finds it as it flew.
    cEventQueue::Instance().Post(EVT_HO_OBJECT_DONE, copy->GetTransform(), -1);
    // Build gave copy k the id k, so the id leads to the glow of the same set.
    const int k = copy->GetId();
    copy->GetTransform()->StopAll();
    copy->RestoreState();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(kGuardGroup);
    if (iGUIComponent* glow = Part(kGlowBase + kSetStride * k))
        glow->SetVisible(false);
    // The trail timer and the bar input are shared by all flights, so they are released only when
    // the count reaches all ten sets.
    if (CountHiddenHOListSlots() == kSets) {
        m_trail.Stop();
        SetBarInput(true);
    }
}

// Ends all flights at once and without EVT_HO_OBJECT_DONE. Copies and glows are hidden and given
// the null texture, so none keeps a pointer to a picture of the scene. The bar gets its input back
// whether or not a flight was under way.
void cHOFoundFlight::Drop()
{
    for (int k = 0; k < kSets; ++k) {
        for (iGUIComponent* c : {Part(k), Part(kGlowBase + kSetStride * k)}) {
            if (!c)
                continue;
            if (cGUITransform* t = c->GetTransformIfMade())
                t->StopAll();
            if (c == Part(k))
                c->RestoreState();
            c->SetVisible(false);
            if (cWindow* w = c->AsWindow())
                w->SetTexture(&GetNullTexture());
        }
    }
    m_trail.Stop();
    m_lastStarted = nullptr;
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(kGuardGroup);
    SetBarInput(true);
}

void cHOFoundFlight::OnTrailTick()
{
    for (int k = 0; k < kSets; ++k) {
        iGUIComponent* copy = Part(k);
        cEmitter* trail = Emitter(kTrailBase + kSetStride * k);
        // A hidden copy belongs to a free set and must leave no sparks.
        if (!copy || !trail || !copy->IsVisible())
            continue;
        trail->SetCentre(copy->GetCentre());
        trail->Emit();
    }
}
