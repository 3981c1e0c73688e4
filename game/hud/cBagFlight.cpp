/*
 * Carries one object's picture from where the icon stands to a bag slot and settles it there. A
 * start event reaches FlyToBag or FlyToCounter, which picks the slot and hands it to Fly; Fly
 * moves the icon and stores the landing event in m_landingEvent, and the matching landing step
 * fills the slot or its counter and posts EVT_BAG_FLIGHT_DONE, on which Done clears up. A
 * non-negative m_landingEvent means that a flight is under way, and a slot's event tag links it to
 * the object due to land there. Build must have filled the icon group first, and StepTrail runs
 * beside all this each frame.
 */
#include "game/hud/cBagFlight.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/bagEventIds.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/cInventoryBag.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/sHudState.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <cmath>

namespace {

constexpr const char* kSource = "cUICartridge";
constexpr int kTrailDust = 100;
constexpr int kTrailGlow = 101;
constexpr int kIdleSparks = 5;
constexpr float kFlightBase = 0.2f;
constexpr float kFlightPerUnit = 0.2f;
constexpr int kEaseInOutCubic = 103;

// Looks the component up afresh at each call and gives null when the manager, the group or the
// component is absent, so callers need to test only the result.
iGUIComponent* Component(int groupId, int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(groupId) : nullptr;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

cPlayerProfile* Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

cWindow* SlotWindow(const cInventoryBag& bag, int k)
{
    iGUIComponent* slot = bag.Slot(k);
    return slot ? slot->AsWindow() : nullptr;
}

// The bag's empty windows carry the shared null texture rather than a null pointer, so both have
// to count as having no picture.
bool IsNullTexture(const cTexture* texture)
{
    return !texture || texture == &GetNullTexture();
}

Vec2 Px(float w, float h)
{
    return pixelSizeToWorldF(w, h);
}

// Ranges in logical pixels (sizes, speeds with y down) as the emitter wants them.
struct sEmitterLook {
    Vec2 area;
    // Area, sizes and velocities are converted from pixels by AddEmitter; lifetime, fade, burst
    // values and colours go to the emitter exactly as written.
    Vec2 lifetime;
    Vec2 startSize;
    Vec2 endSize;
    Vec2 velocityMin;
    Vec2 velocityMax;
    Vec2 fade;
    float burstInterval;
    int rate;
    int burstCount;
    Vec2 red;
    Vec2 green;
    Vec2 blue;
};

cEmitter* AddEmitter(cGUIManager& gui, int id, cTexture* texture, const Vec2& centre, const sEmitterLook& l)
{
    cEmitter* e = gui.AddEmitter(cBagFlight::kGroup);
    if (!e)
        return nullptr;
    // Speeds come with y down; the world's y grows upwards.
    const Vec2 vMin = Px(l.velocityMin.x, -l.velocityMax.y);
    // Negating y turns its range round, so each end takes the other's y: the dust's 23 to 33
    // pixels down become -33 for the minimum and -23 for the maximum, and the minimum stays the
    // smaller.
    const Vec2 vMax = Px(l.velocityMax.x, -l.velocityMin.y);
    const Vec2 start = Px(l.startSize.x, l.startSize.y);
    const Vec2 end = Px(l.endSize.x, l.endSize.y);
    e->Init(0, id, Px(l.area.x, l.area.y), centre, texture, l.lifetime, start, end, vMin, vMax, l.fade,
            l.burstInterval, l.rate, l.burstCount, 0, l.red, l.green, l.blue, 512);
    return e;
}

} // namespace

// The time is proportional to the distance: 1.5 units at 0.2 seconds per unit take 0.3 s. Fly adds
// kFlightBase on top, so that even a very short hop can be seen.
float cBagFlight::TravelTime(const Vec2& from, const Vec2& to, float secondsPerUnit)
{
    return distance2D(from, to) * secondsPerUnit;
}

void cBagFlight::Build()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGroup) : nullptr;
    // The icon is the last component added below, so finding it means that the group is filled
    // already and a second call must not add everything twice.
    if (!group || group->HasComponent(kIcon))
        return;
    const Vec2 white{255.0f, 255.0f};
    cTexture* sparkTexture = m_textures.Get(L"data/MainMenu/fx1.png");
    AddEmitter(*gui, kIdleSparks, sparkTexture, pixelToWorld(843, 738),
               {{13, 13}, {0.35f, 1.0f}, {13, 40}, {7, 20}, {-67, -67}, {67, 67}, {0.2f, 0.5f}, 0.0f, 100, 0,
                {255, 255}, {0, 255}, {0, 0}});
    if (cEmitter* e = AddEmitter(*gui, kTrailDust, m_textures.Get(L"data/UI/tolv_ho_microparticle.png"), {0, 0},
                                 {{33, 33}, {1.5f, 2.0f}, {2, 3}, {2, 3}, {-7, 23}, {7, 33}, {0.2f, 0.1f}, 0.0f, 70, 0,
                                  white, white, white}))
        e->SetFilter(2);
    // The glow's sizes are fractions of its picture, so its real pixel size is needed here: a
    // picture 64 pixels wide starts at 6.4 and grows to 48.
    cTexture* glow = m_textures.Get(L"data/UI/fx1.png");
    const Vec2 glowPx = glow->GetSize();
    if (cEmitter* e = AddEmitter(*gui, kTrailGlow, glow, {0, 0},
                                 {{33, 33}, {0.4f, 0.5f}, {0.1f * glowPx.x, 0.1f * glowPx.y},
                                  {0.75f * glowPx.x, 0.75f * glowPx.y}, {-7, 13}, {7, 17}, {0.1f, 0.1f}, 0.0f, 30, 0,
                                  white, white, white})) {
        e->SetFilter(2);
        e->SetSizeEasing(106);
        e->AddAlphaMultiplier(0.55f, 0);
    }
    if (cEmitter* e = AddEmitter(*gui, kHeldSparkle, sparkTexture, pixelToWorld(27, 15),
                                 {{8, 5}, {0.5f, 1.0f}, {20, 20}, {13, 13}, {-0.7f, -20}, {0.7f, -0.7f}, {0.3f, 0.3f},
                                  1.0f, 0, 30, {255, 255}, {0, 127.5f}, {0, 0}})) {
        e->SetWorldSpace(false);
        e->SetAlpha(0.75f);
    }
    for (int id : {kIconCopy, kIcon}) {
        cWindow* w = gui->AddWindow(kGroup);
        if (!w)
            continue;
        w->Init(0, id, &GetNullTexture(), {0.0f, 0.0f}, Px(67, 67));
        w->SetVisible(false);
        w->SetFilter(2);
        if (id == kIconCopy)
            w->AddAlphaMultiplier(0.0f, 0);
        // Saved last, so that the hidden window, its filter and the copy's zero multiplier all
        // belong to the state that RaiseIcon brings back.
        w->SaveState();
    }
}

// FinishRunning also calls this directly with the stored landing event, so a flight that is cut
// short goes through the same landing step as one that arrives. Neither data nor param is read.
bool cBagFlight::OnEvent(int eventId, void*, int)
{
    switch (eventId) {
    case EVT_BAG_FLIGHT_START:
        FlyToBag();
        return true;
    case EVT_BAG_FLIGHT_LAND_RESERVED:
        LandOnReservedSlot();
        return true;
    case EVT_BAG_FLIGHT_LAND_NEW:
        LandOnNewSlot();
        return true;
    case EVT_COUNTER_FLIGHT_START:
        FlyToCounter();
        return true;
    case EVT_COUNTER_FLIGHT_LAND:
        LandOnCounter();
        return true;
    case EVT_BAG_FLIGHT_DONE:
        Done();
        return true;
    default:
        return false;
    }
}

// The start steps do not raise the guard themselves, so it has to be up before a flight begins for
// input to be blocked; Done takes it down.
void cBagFlight::ShowGuard()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGuardGroup, false, false);
}

void cBagFlight::HideGuard()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(kGuardGroup);
}

// Gives null when the icon was not built. The group is hidden first so that one already on screen
// is shown afresh, above groups raised since.
iGUIComponent* cBagFlight::RaiseIcon()
{
    if (cGUIManager* gui = cGUIManager::Instance()) {
        gui->HideGroup(kGroup);
        gui->ShowGroup(kGroup, false, true);
    }
    return Component(kGroup, kIcon);
}

// Gives the first match among the slots on screen, counted from 0, or -1. Landed slots carry the
// tag -1, so only a real object id makes sense as the argument.
int cBagFlight::FindSlotByTag(int tag) const
{
    for (int k = 0; k < m_state.bagSlotCount; ++k)
        if (iGUIComponent* slot = m_bag.Slot(k); slot && slot->GetEventTag() == tag)
            return k;
    return -1;
}

// Compares texture pointers, not paths, so it relies on the texture source giving the same texture
// for the same path. An object without a picture matches nothing; otherwise it would be found in
// the first empty slot.
int cBagFlight::FindSlotShowing(const cInventoryObject* object) const
{
    if (!object)
        return -1;
    cTexture* icon = m_textures.Get(object->GetIconPath().c_str());
    for (int k = 0; k < m_state.bagSlotCount; ++k)
        if (cWindow* w = SlotWindow(m_bag, k); w && !IsNullTexture(icon) && w->GetTexture() == icon)
            return k;
    return -1;
}

// Free means that no picture is shown. The reservation tag is not looked at here, so FlyToBag
// tests it separately.
int cBagFlight::FirstFreeSlot() const
{
    for (int k = 0; k < m_state.bagSlotCount; ++k)
        if (cWindow* w = SlotWindow(m_bag, k); w && IsNullTexture(w->GetTexture()))
            return k;
    return -1;
}

// The flight starts from the icon's present centre, so the icon must have been placed before this
// is called. Without a slot or an icon the flight ends at once through Abort, with nothing
// reported.
void cBagFlight::Fly(iGUIComponent* slot, int landingEvent)
{
    iGUIComponent* icon = Component(kGroup, kIcon);
    cGUITransform* t = icon ? icon->GetTransform() : nullptr;
    if (!slot || !t) {
        Abort(-1);
        return;
    }
    const Vec2 from = icon->GetCentre();
    const Vec2 to = slot->GetCentre();
    // Kept apart from the move itself so that FinishRunning can still run the right landing step
    // after stopping the move.
    m_landingEvent = landingEvent;
    // A slot 1.5 units away is reached in 0.2 + 1.5 * 0.2 = 0.5 s.
    t->Move(from, to, TravelTime(from, to, kFlightPerUnit) + kFlightBase, landingEvent, kEaseInOutCubic, true, 0.0f);
}

void cBagFlight::FlyToBag()
{
    cPlayerProfile* profile = Profile();
    cInventoryObject* last = profile ? profile->GetLastInventoryItem() : nullptr;
    if (!last)
        return;
    const int id = last->GetId();
    // A slot still tagged with this id is the one the object was lifted from. It gets its own
    // landing event because that landing also restores the inventory lists, which must not happen
    // for a newly taken object.
    if (const int reserved = FindSlotByTag(id); reserved >= 0) {
        Fly(m_bag.Slot(reserved), EVT_BAG_FLIGHT_LAND_RESERVED);
        return;
    }
    int k = FirstFreeSlot();
    if (k < 0) {
        // A full row: it jumps to the end of the list, whose last cell the object takes.
        cEventQueue& queue = cEventQueue::Instance();
        queue.Post(EVT_BAG_SCROLL_TO_END, nullptr, -1);
        queue.Post(EVT_INVENTORY_REFRESH, nullptr, -1);
        const int lastSlot = m_state.bagSlotCount - 1;
        if (cWindow* w = SlotWindow(m_bag, lastSlot)) {
            // The last cell is emptied by hand so that FirstFreeSlot finds it straight away,
            // whenever the two posted events are handled. With six slots that is slot 5, and its
            // counter is hidden too, so the old amount does not stay under the arriving icon.
            w->SetTexture(&GetNullTexture());
            w->SetVisible(false);
        }
        if (iGUIComponent* counter = Component(103000, cInventoryBag::kFirstCounter + lastSlot))
            counter->SetVisible(false);
        k = FirstFreeSlot();
        // Reached only when the last slot has no window or the row has no slots at all, since a
        // window there was emptied just above.
        if (k < 0) {
            Abort(8321);
            return;
        }
        if (m_bag.Slot(k)->GetEventTag() >= 0)
            ReportErrorLineAndEvents(kSource, 8307);
    } else if (m_bag.Slot(k)->GetEventTag() >= 0) {
        ReportErrorLineAndEvents(kSource, 8275);
    }
    // The reservation must be made before the flight: the landing event carries no slot number,
    // and FillReservedSlot finds the slot again by this tag. An older tag, reported above, is
    // replaced.
    m_bag.Slot(k)->SetEventTag(id);
    Fly(m_bag.Slot(k), EVT_BAG_FLIGHT_LAND_NEW);
}

void cBagFlight::FlyToCounter()
{
    cPlayerProfile* profile = Profile();
    cInventoryObject* last = profile ? profile->GetLastInventoryItem() : nullptr;
    cInventoryObject* counter = last ? cInventoryObjectManager::Instance().FindById(last->GetCounterItemId()) : nullptr;
    int k = FindSlotShowing(counter);
    // A null counter object skips the scrolling and ends in Abort below, because FindSlotShowing
    // answers -1 for null.
    if (k < 0 && counter) {
        // The counted object lies outside the shown part of the row: bring it into view.
        m_bag.ShowPanelItem(counter);
        k = FindSlotShowing(counter);
    }
    if (k < 0) {
        Abort(8207);
        return;
    }
    // No tag is set, as the slot keeps showing its own object; LandOnCounter finds it again by its
    // picture.
    Fly(m_bag.Slot(k), EVT_COUNTER_FLIGHT_LAND);
}

// The moves are stopped first and the landing step is then called directly, not posted, so the
// slot is filled before the caller places the icon for something else. The landing resets
// m_landingEvent, which makes a repeated call do nothing.
void cBagFlight::FinishRunning()
{
    if (m_landingEvent < 0)
        return;
    iGUIComponent* icon = Component(kGroup, kIcon);
    cGUITransform* t = icon ? icon->GetTransformIfMade() : nullptr;
    if (t)
        t->StopAll();
    OnEvent(m_landingEvent, t, -1);
}

void cBagFlight::LandNow()
{
    if (m_landingEvent < 0)
        return;
    FinishRunning();
    // The landing has posted EVT_BAG_FLIGHT_DONE as well, so Done runs again when that event
    // arrives. This first run clears m_backAfterFlight, so the second posts no panel release
    // unless it was set anew.
    Done();
}

cInventoryObject* cBagFlight::LandingObject(int missingLine)
{
    // From here the flight no longer counts as running, so FinishRunning cannot land it a second
    // time.
    m_landingEvent = -1;
    cPlayerProfile* profile = Profile();
    cInventoryObject* last = profile ? profile->GetLastInventoryItem() : nullptr;
    if (!last) {
        ReportErrorLineAndEvents(kSource, missingLine);
        Done();
    }
    return last;
}

void cBagFlight::FillReservedSlot(const cInventoryObject& object, bool fitIcon)
{
    const int k = FindSlotByTag(object.GetId());
    if (k < 0)
        return;
    iGUIComponent* slot = m_bag.Slot(k);
    // Clearing the tag ends the reservation; left in place, it would make the next FlyToBag for
    // this object take the slot for its old place.
    slot->SetEventTag(-1);
    if (cWindow* w = slot->AsWindow())
        w->SetTexture(m_textures.Get(object.GetIconPath().c_str()));
    // The centre is read before SetSize and put back after it, so the slot stays centred in its
    // cell whatever the new icon's size.
    const Vec2 centre = slot->GetCentre();
    if (fitIcon) {
        slot->SetSize(object.GetIconSize());
        slot->SetCentre(centre);
    }
    slot->SetVisible(true);
    m_bag.UpdateSlotCounter(object.GetId(), k);
    // A slot that an object returns to keeps the size and counter position it already had.
    if (!fitIcon)
        return;
    // The object's offset counts from the slot's centre: a centre of (0.50, 0.20) and an offset of
    // (0.03, -0.02) put the amount at (0.53, 0.18).
    if (iGUIComponent* counter = Component(103000, cInventoryBag::kFirstCounter + k))
        counter->SetCentre({centre.x + object.GetImageOffset().x, centre.y + object.GetImageOffset().y});
}

void cBagFlight::LandOnReservedSlot()
{
    cInventoryObject* last = LandingObject(8355);
    if (!last)
        return;
    // The object is used before the lists are restored and not touched afterwards. Profile()
    // cannot be null below, since LandingObject has just found an object through it.
    FillReservedSlot(*last, false);
    // Back where it was lifted from: the lists as they were before the lift.
    Profile()->RestoreInventory();
    cEventQueue::Instance().Post(EVT_BAG_FLIGHT_DONE, nullptr, -1);
}

void cBagFlight::LandOnNewSlot()
{
    cInventoryObject* last = LandingObject(8328);
    if (!last)
        return;
    FillReservedSlot(*last, true);
    cEventQueue::Instance().Post(EVT_BAG_FLIGHT_DONE, nullptr, -1);
}

void cBagFlight::LandOnCounter()
{
    cInventoryObject* last = LandingObject(8218);
    if (!last)
        return;
    cInventoryObject* counter = cInventoryObjectManager::Instance().FindById(last->GetCounterItemId());
    // The slot is searched anew because the row may have changed during the flight. A null counter
    // object gives -1 and so never reaches GetId; in that case only the panel is rebuilt.
    if (const int k = FindSlotShowing(counter); k >= 0) {
        iGUIComponent* slot = m_bag.Slot(k);
        slot->SetEventTag(-1);
        cEventQueue::Instance().Post(EVT_BAG_SLOT_HOVER, slot, -1);
        m_bag.UpdateSlotCounter(counter->GetId(), k);
    }
    Profile()->RebuildInventoryPanel();
    cEventQueue::Instance().Post(EVT_BAG_FLIGHT_DONE, nullptr, -1);
}

// A negative line ends the flight without a report. The inventory refresh is posted before the
// done event, so the row is asked to redraw from the lists before the flight's end is handled.
void cBagFlight::Abort(int line)
{
    if (line >= 0)
        ReportErrorLineAndEvents(kSource, line);
    m_landingEvent = -1;
    cEventQueue::Instance().Post(EVT_INVENTORY_REFRESH, nullptr, -1);
    cEventQueue::Instance().Post(EVT_BAG_FLIGHT_DONE, nullptr, -1);
}

// Every ending comes through here: the done event, LandNow and a landing without an object. The
// request to release the panel holds for one flight only, so it is cleared once it has been
// posted.
void cBagFlight::Done()
{
    m_landingEvent = -1;
    cEventQueue::Instance().Post(EVT_CURSOR_OPAQUE, nullptr, -1);
    for (int id : {kIcon, kIconCopy})
        if (iGUIComponent* icon = Component(kGroup, id))
            icon->SetVisible(false);
    HideGuard();
    m_bag.UpdateScrollArrows();
    if (m_backAfterFlight)
        cEventQueue::Instance().Post(EVT_PANEL_HOLD_RELEASE, nullptr, -1);
    m_backAfterFlight = false;
}

void cBagFlight::StepTrail()
{
    iGUIComponent* icon = Component(kGroup, kIcon);
    if (!icon || !icon->IsVisible()) {
        // Armed again on each frame without a visible icon, so the next appearance starts with a
        // frame that only clears the old particles; the trail begins on the frame after.
        m_iconFirstFrame = 1;
        return;
    }
    iGUIComponent* trails[2] = {Component(kGroup, kTrailDust), Component(kGroup, kTrailGlow)};
    if (m_iconFirstFrame == 1) {
        // The icon has just appeared somewhere else: no trail across the screen to it.
        for (iGUIComponent* c : trails)
            if (cEmitter* e = c ? c->AsEmitter() : nullptr)
                e->ClearParticles();
        m_iconFirstFrame = 0;
        return;
    }
    const Vec2 centre = icon->GetCentre();
    for (iGUIComponent* c : trails) {
        if (cEmitter* e = c ? c->AsEmitter() : nullptr) {
            // The emitter moves before it emits, so new particles start at the icon's present
            // place and not where it was a frame ago.
            e->SetCentre(centre);
            e->Emit();
        }
    }
}
