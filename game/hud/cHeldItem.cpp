/*
 * Carries an inventory object on the pointer from the click on its slot until it is used or goes
 * back. Lift takes it out of the bag and posts the event that leads to ShowIcon, and Follow keeps
 * the icons at the pointer. A release or refusal leads through Refuse and Wobble to SendBack and
 * FlyBack, while use leads to Consume and ConsumeEnd. The held object is noted both in the profile
 * and in m_held, and the inventory snapshot flag is on from the lift until the object is returned
 * or used.
 */
#include "game/hud/cHeldItem.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/hud/bagEventIds.h"
#include "game/hud/cBagFlight.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/cInventoryBag.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"
#include "game/hud/inventorySnapshotFlag.h"
#include "game/hud/sHudState.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/uikit/uiTexts.h"

#include <cwchar>

namespace {

constexpr const char* kSource = "cUICartridge";
constexpr int kBarGroup = 103000;
constexpr int kLabel = 504;
constexpr int kLabelPlate = 503;
constexpr int kWobbleSound = 5;
constexpr int kLiftSound = 39;
constexpr int kRemarkCount = 6;
// The sparkle sits beside the pointer's tip, not under it.
constexpr Vec2 kSparkleOffset{0.014f, 0.013f};

iGUIComponent* Component(int groupId, int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(groupId) : nullptr;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

iGUIComponent* Icon(int id)
{
    return Component(cBagFlight::kGroup, id);
}

cPlayerProfile* Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

// Stopped first, so a quick repeat starts the sound from the beginning.
void RestartSound(int id)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(id, 0.0f);
    sound.PlaySfx(id, 1.0f, 0.0f, 0.0f, 0, false);
}

void StopHeldSparkle()
{
    if (iGUIComponent* c = Icon(cBagFlight::kHeldSparkle))
        if (iParticleEmitter* e = c->AsParticleEmitter())
            e->Stop();
}

} // namespace

// Returns true for the events dealt with here. Mouse releases return false although they are acted
// on, since they are general input and not meant for this class alone.
bool cHeldItem::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_BAG_SLOT_CLICK:
        Lift(EventPayload<iGUIComponent>(data, param));
        return true;
    case EVT_HELD_ITEM_SET:
        ShowIcon(EventPayload<cInventoryObject>(data, param));
        return true;
    case EVT_MOUSE_LEFT_UP:
        OnLeftUp();
        return false;
    case EVT_MOUSE_RIGHT_UP:
        OnRightUp();
        return false;
    case EVT_HELD_ITEM_DROPPED:
    // A drop and a refusal end alike, with a remark; EVT_HELD_ITEM_RETURN below takes the same way
    // back without one.
    case EVT_HELD_ITEM_REFUSE:
        Refuse(true);
        return true;
    case EVT_HELD_ITEM_RETURN:
        Refuse(false);
        return true;
    case EVT_HELD_WOBBLE_1:
    case EVT_HELD_WOBBLE_2:
    case EVT_HELD_WOBBLE_3:
    case EVT_HELD_WOBBLE_DONE:
        Wobble(eventId, EventPayload<cGUITransform>(data, param));
        return true;
    case EVT_HELD_ITEM_CLEAR:
        SendBack();
        return true;
    case EVT_HELD_ICON_HIDDEN:
        StopHeldSparkle();
        if (iGUIComponent* copy = Icon(cBagFlight::kIconCopy))
            copy->SetVisible(false);
        return true;
    case EVT_HELD_RETURN_FLIGHT:
        FlyBack();
        return true;
    case EVT_USE_HELD_ITEM:
        cEventQueue::Instance().Post(EVT_HELD_ITEM_CONSUMED, nullptr, -1);
        return true;
    case EVT_HELD_ITEM_CONSUMED:
        Consume();
        return true;
    case EVT_HELD_ITEM_CONSUMED_END:
        ConsumeEnd();
        return true;
    case EVT_HELD_PICKUP_SOUND:
        PlayLiftSound();
        return true;
    default:
        return false;
    }
}

// Clears only the state kept here and in the HUD; the profile's held object is not touched.
void cHeldItem::Reset()
{
    // A refusal's wobble ends in sending the object back; the start put it back already.
    StopTweens(Icon(cBagFlight::kIcon));
    m_held = nullptr;
    m_state.releaseCounter = 0;
    m_state.heldItemFollows = false;
}

// True while a tween runs on either icon, such as the wobble or the fade after use. Lift and
// Refuse both wait for this, so one animation is not started over another.
bool cHeldItem::IconBusy() const
{
    for (int id : {cBagFlight::kIcon, cBagFlight::kIconCopy})
        if (iGUIComponent* icon = Icon(id))
            if (cGUITransform* t = icon->GetTransformIfMade(); t && t->IsRunning())
                return true;
    return false;
}

void cHeldItem::Lift(iGUIComponent* slot)
{
    cEventQueue& queue = cEventQueue::Instance();
    if (queue.WasPostedThisFrame(EVT_DIALOG_FRAME_BUTTON) || IconBusy() || m_held)
        return;
    cWindow* w = slot ? slot->AsWindow() : nullptr;
    cTexture* texture = w ? w->GetTexture() : nullptr;
    cPlayerProfile* profile = Profile();
    // A slot emptied by an earlier lift carries the null texture and is turned away here.
    if (!profile || !texture || texture == &GetNullTexture() || !texture->GetName())
        return;
    // The object is identified by the name of the slot's picture. The profile's held object, read
    // next, tells whether the name matched.
    profile->SnapshotInventory(texture->GetName());
    cInventoryObject* held = profile->GetHeldItem();
    if (!held) {
        // A slot picture that belongs to no object of the bag: nothing to lift.
        profile->RestoreInventory();
        return;
    }
    InventorySnapshotFlag() = true;
    // The release that ends this click takes the counter from 1 to 0. The next takes it to -1, and
    // that one offers the object.
    m_state.releaseCounter = 1;
    queue.PostDeferred(EVT_HELD_PICKUP_SOUND, nullptr, -1);
    queue.Post(EVT_CURSOR_RESET, nullptr, -1);
    queue.Post(EVT_CURSOR_ALPHA_2, nullptr, 0);
    // Dispatched at once, so ShowIcon has already set m_held and both icons when the slot is
    // emptied below.
    queue.Post(EVT_HELD_ITEM_SET, held, -1);
    SetGUIInputTagFilter(kHeldItemInputTag);

    w->SetTexture(&GetNullTexture());
    slot->SetEventTag(held->GetId());
    slot->SetVisible(false);
    // The counter of a slot has the slot's id plus 800.
    if (iGUIComponent* counter = Component(kBarGroup, slot->GetId() + 800))
        counter->SetVisible(false);
    for (int id : {kLabel, kLabelPlate}) {
        if (iGUIComponent* c = Component(kBarGroup, id)) {
            c->SetAlpha(0.0f);
            // A fade still running on the label would otherwise bring it back.
            if (cGUITransform* t = c->GetTransformIfMade())
                t->StopAll();
        }
    }
}

void cHeldItem::ShowIcon(cInventoryObject* object)
{
    if (!object)
        return;
    // From here on Follow moves the icons, until FlyBack, Consume or Reset clears this flag.
    m_state.heldItemFollows = true;
    m_flight.RaiseIcon();
    m_held = object;
    const Vec2 pointer = getMouseWorldPos();
    for (int id : {cBagFlight::kIcon, cBagFlight::kIconCopy}) {
        iGUIComponent* icon = Icon(id);
        cWindow* w = icon ? icon->AsWindow() : nullptr;
        if (!w)
            continue;
        // Has to come first: it clears what the last use left behind, such as the scale of 1.25
        // and alpha 0 from Consume, and would undo the settings that follow.
        w->RestoreState();
        w->SetVisible(true);
        w->SetTexture(m_textures.Get(object->GetIconPath().c_str()));
        w->SetSize(object->GetIconSize());
        w->SetCentre(pointer);
    }
}

void cHeldItem::Follow()
{
    if (!m_state.heldItemFollows)
        return;
    // Read once, so both icons and the sparkle are placed from the same point.
    const Vec2 pointer = getMouseWorldPos();
    for (int id : {cBagFlight::kIcon, cBagFlight::kIconCopy})
        if (iGUIComponent* icon = Icon(id))
            icon->SetCentre(pointer);
    if (iGUIComponent* sparkle = Icon(cBagFlight::kHeldSparkle); sparkle && sparkle->IsEnabled())
        sparkle->SetCentre({pointer.x + kSparkleOffset.x, pointer.y + kSparkleOffset.y});
}

void cHeldItem::OnLeftUp()
{
    if (iGUIComponent* icon = Icon(cBagFlight::kIcon))
        icon->SetOffset({0.0f, 0.0f}, false);
    const cPlayerProfile* profile = Profile();
    if (!profile || !profile->GetHeldItem())
        return;
    // The release of the lifting press only counts down; the next one offers the object.
    if (--m_state.releaseCounter < 0)
        cEventQueue::Instance().PostDeferred(EVT_HELD_ITEM_DROPPED, nullptr, -1);
}

// Needs no countdown, unlike the left button, because the lift is not made with this one.
void cHeldItem::OnRightUp()
{
    const cPlayerProfile* profile = Profile();
    if (profile && profile->GetHeldItem())
        cEventQueue::Instance().PostDeferred(EVT_HELD_ITEM_RETURN, nullptr, -1);
}

void cHeldItem::Refuse(bool remark)
{
    iGUIComponent* icon = Icon(cBagFlight::kIcon);
    // A further release during the wobble is ignored here and does not restart it.
    if (!m_held || !icon || IconBusy())
        return;
    // Stays up for the whole wobble; SendBack takes it down.
    cBagFlight::ShowGuard();
    RestartSound(kWobbleSound);
    if (cGUITransform* t = icon->GetTransform())
        t->Rotate(0.0f, -0.15f, 0.05f, EVT_HELD_WOBBLE_1, 0, 0.0f);
    if (!remark)
        return;
    // The key's fixed part has 10 characters, which leaves room for 5 digits and the terminator.
    wchar_t key[16];
    std::swprintf(key, 16, L"cantusetip%i", randomInt(0, kRemarkCount));
    cEventQueue::Instance().Post(EVT_SHOW_TEXT, const_cast<wchar_t*>(GetUITextTable().Get(key)), 0);
}

// Each swing starts at the angle where the last one ended and is smaller: 0, -0.15, 0.11, -0.07,
// 0. Together they take 0.3 seconds and leave the icon upright.
void cHeldItem::Wobble(int eventId, cGUITransform* tween)
{
    // Handled before the tween is tested, so the object goes back even if the event brings no
    // transform.
    if (eventId == EVT_HELD_WOBBLE_DONE) {
        cEventQueue::Instance().Post(EVT_HELD_ITEM_CLEAR, nullptr, -1);
        return;
    }
    if (!tween)
        return;
    if (eventId == EVT_HELD_WOBBLE_1)
        tween->Rotate(-0.15f, 0.11f, 0.1f, EVT_HELD_WOBBLE_2, 0, 0.0f);
    else if (eventId == EVT_HELD_WOBBLE_2)
        tween->Rotate(0.11f, -0.07f, 0.1f, EVT_HELD_WOBBLE_3, 0, 0.0f);
    else
        tween->Rotate(-0.07f, 0.0f, 0.05f, EVT_HELD_WOBBLE_DONE, 0, 0.0f);
}

void cHeldItem::SendBack()
{
    m_held = nullptr;
    ClearGUIInputTagFilter();
    if (iGUIComponent* icon = Icon(cBagFlight::kIcon)) {
        icon->SetVisible(true);
        icon->SetCentre(getMouseWorldPos());
    }
    cEventQueue& queue = cEventQueue::Instance();
    // Stops the sparkle and hides the second icon, so only the main one flies back.
    queue.Post(EVT_HELD_ICON_HIDDEN, nullptr, -1);
    // Taken down before the flight, which raises it again only if there is an object to return.
    // Otherwise the early exit in FlyBack would leave it up.
    cBagFlight::HideGuard();
    // Dispatched at once, so the return flight still finds the object held.
    queue.Post(EVT_HELD_RETURN_FLIGHT, nullptr, -1);
    if (cPlayerProfile* profile = Profile())
        profile->ClearHeldItem();
}

void cHeldItem::FlyBack()
{
    // Cleared first, or Follow would pull the icon to the pointer during the flight.
    m_state.heldItemFollows = false;
    cPlayerProfile* profile = Profile();
    const cInventoryObject* held = profile ? profile->GetHeldItem() : nullptr;
    if (!held) {
        // Nothing to fly (a scene sent back an object that is not held): input stays free.
        ReportErrorLineAndEvents(kSource, 8024);
        return;
    }
    cBagFlight::ShowGuard();
    profile->AddToInventory(cInventoryObjectManager::Instance().FindById(held->GetId()), true);
    // The object is in the inventory again: a later Start must not bring back the lists of
    // the lift, which would lose whatever arrived while it was held.
    InventorySnapshotFlag() = false;
    if (iGUIComponent* icon = m_flight.RaiseIcon()) {
        icon->SetVisible(true);
        // The icon takes no input while it flies.
        icon->SetEnabled(false);
    }
    m_flight.FlyToBag();
}

void cHeldItem::Consume()
{
    cEventQueue& queue = cEventQueue::Instance();
    cPlayerProfile* profile = Profile();
    const cInventoryObject* held = profile ? profile->GetHeldItem() : nullptr;
    if (held) {
        // Marked while the object is still held, since its id comes from the held object that is
        // cleared just below.
        profile->MarkItemUsed(held->GetId());
        // The release that used the object may also have queued a drop, which would now come too
        // late.
        queue.CancelPending(EVT_HELD_ITEM_DROPPED);
        profile->ClearHeldItem();
        queue.PostDeferred(EVT_INPUT_FILTER_CLEAR, nullptr, -1);
        m_held = nullptr;
        // The snapshot still contains the object, so it must no longer count as one to restore.
        InventorySnapshotFlag() = false;
        queue.Post(EVT_BAG_SCROLL_TO_END, nullptr, -1);
        queue.Post(EVT_INVENTORY_REFRESH, nullptr, -1);
        m_state.heldItemFollows = false;
        for (int id : {cBagFlight::kIcon, cBagFlight::kIconCopy}) {
            iGUIComponent* icon = Icon(id);
            cGUITransform* t = icon ? icon->GetTransform() : nullptr;
            if (!t)
                continue;
            // Only the main icon carries the end event, so ConsumeEnd runs once and hides both.
            // IconBusy holds off a new lift for these 0.35 seconds.
            t->Scale({1.0f, 1.0f}, {1.25f, 1.25f}, 0.35f, id == cBagFlight::kIcon ? EVT_HELD_ITEM_CONSUMED_END : -1,
                     125, 0.0f);
            t->Fade(1.0f, 0.0f, 0.35f, -1, 110, 0.0f, false);
        }
    }
    // Saved even when nothing was held.
    queue.Post(EVT_SAVE_PROFILE, nullptr, -1);
}

// Only hides the icons; their size and alpha stay as the tweens left them until ShowIcon restores
// them.
void cHeldItem::ConsumeEnd()
{
    StopHeldSparkle();
    for (int id : {cBagFlight::kIcon, cBagFlight::kIconCopy})
        if (iGUIComponent* icon = Icon(id))
            icon->SetVisible(false);
}

void cHeldItem::PlayLiftSound()
{
    const cPlayerProfile* profile = Profile();
    // The event was deferred by Lift, so the object may be gone again by the time it arrives.
    if (profile && profile->GetHeldItem())
        RestartSound(kLiftSound);
}
