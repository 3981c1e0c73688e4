/*
 * Draws a window of the current profile's panel list into the bag slots and runs the scroll
 * arrows, the name label, the rocking of a hovered slot and the lock box. Slot k shows
 * panelList[m_scrollOffset + k]. Scrolling and giving an item change the offset or the profile and
 * post EVT_INVENTORY_REFRESH, while ShowPanelItem redraws directly. A slot's texture doubles as
 * the record of whether it is filled, so the arrows are right only after the slots have been
 * drawn. Hovering arms the label and the rocking, and the two Step methods wind them down.
 */
#include "game/hud/cInventoryBag.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "game/hud/bagLabelCut.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/sHudState.h"
#include "game/state/cGameSettings.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <cwchar>
#include <string>

namespace {

constexpr int kBarGroup = 103000;
constexpr int kHeldItemGroup = 103177;
constexpr int kScrollSound = 4;
constexpr int kLockSound = 3;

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

// A slot counts as empty both with no texture and with the null texture that Redraw puts in to
// clear it.
bool IsEmpty(const cTexture* texture)
{
    return !texture || texture == &GetNullTexture();
}

} // namespace

iGUIComponent* cInventoryBag::Slot(int k) const
{
    return Component(kBarGroup, kFirstSlot + k);
}

bool cInventoryBag::SlotShowsItem(int k) const
{
    iGUIComponent* slot = Slot(k);
    cWindow* w = slot ? slot->AsWindow() : nullptr;
    return w && !IsEmpty(w->GetTexture());
}

int cInventoryBag::PanelCount() const
{
    const cPlayerProfile* profile = Profile();
    return profile ? static_cast<int>(profile->panelList.size()) : 0;
}

// Counts what the slots show, so the result follows the last redraw and not a list changed since.
int cInventoryBag::FilledSlots() const
{
    int n = 0;
    for (int k = 0; k < m_state.bagSlotCount; ++k)
        if (SlotShowsItem(k))
            ++n;
    return n;
}

void cInventoryBag::Redraw()
{
    // Every cell is cleared first, so the ones past the end of the list, or skipped below, stay
    // hidden and empty.
    for (int k = 0; k < m_state.bagSlotCount; ++k) {
        if (iGUIComponent* slot = Slot(k)) {
            slot->SetVisible(false);
            slot->SetEventTag(-1);
            if (cWindow* w = slot->AsWindow())
                w->SetTexture(&GetNullTexture());
        }
        if (iGUIComponent* counter = Component(kBarGroup, kFirstCounter + k))
            counter->SetVisible(false);
    }
    cPlayerProfile* profile = Profile();
    if (!profile)
        return;
    profile->RebuildInventoryPanel();

    const Vec2 halfHit = pixelSizeToWorld(m_state.bagSlotHalfWidth, m_state.bagSlotHalfHeight);
    int k = 0;
    // With offset 2, ten entries and six slots, entries 2 to 7 land in slots 0 to 5. An offset at
    // or past the end of the list draws nothing.
    for (std::size_t i = static_cast<std::size_t>(m_scrollOffset);
         i < profile->panelList.size() && k < m_state.bagSlotCount; ++i, ++k) {
        cInventoryObject* object = profile->panelList[i];
        iGUIComponent* slot = Slot(k);
        cWindow* w = slot ? slot->AsWindow() : nullptr;
        // A skipped entry still uses up its slot, which keeps slot k tied to entry m_scrollOffset
        // + k. ShowLabel relies on that.
        if (!object || !w)
            continue;
        // Taken before the resize and set again after it, so an icon of another size stays centred
        // in its cell.
        const Vec2 centre = slot->GetCentre();
        w->SetTexture(m_textures.Get(object->GetIconPath().c_str()));
        slot->SetSize(object->GetIconSize());
        slot->SetCentre(centre);
        if (iGUIComponent* counter = Component(kBarGroup, kFirstCounter + k))
            counter->SetCentre({centre.x + object->GetImageOffset().x, centre.y + object->GetImageOffset().y});
        // The hit area stays the cell's, whatever the icon's size.
        slot->SetHitRect({centre.x - halfHit.x, centre.y + halfHit.y, centre.x + halfHit.x, centre.y - halfHit.y},
                         false);
        slot->SetVisible(true);
        UpdateSlotCounter(object->GetId(), k);
    }
}

// The slot is the position on screen, counted from 0, not the index in the panel list.
void cInventoryBag::UpdateSlotCounter(int itemId, int slot)
{
    const cPlayerProfile* profile = Profile();
    iGUIComponent* c = Component(kBarGroup, kFirstCounter + slot);
    cText* text = c ? c->AsText() : nullptr;
    if (!profile || !text)
        return;
    const int amount = profile->GetItemAmount(itemId);
    // A negative amount marks an item without a count, so its counter is hidden. Zero is a real
    // count and is shown as "0".
    if (amount < 0) {
        text->SetText(L"-1");
        c->SetVisible(false);
        return;
    }
    // The amount is not negative here, so a 32-bit value needs at most ten digits and the
    // terminator.
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"%i", amount);
    text->SetText(buffer);
    c->SetVisible(true);
}

void cInventoryBag::PlayScrollSound()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Stopping the sound first makes quick clicks start it over.
    sound.StopSfx(kScrollSound, 0.0f);
    sound.PlaySfx(kScrollSound, 1.0f, 0.0f, 0.0f, 0, false);
}

void cInventoryBag::ScrollBack()
{
    PlayScrollSound();
    // The slots are about to show other items, so the one that comes under the pointer may rock in
    // its turn.
    m_rockingSlot = -1;
    if (m_scrollOffset > 0)
        --m_scrollOffset;
    cEventQueue::Instance().Post(EVT_INVENTORY_REFRESH, nullptr, -1);
    UpdateScrollArrows();
}

void cInventoryBag::ScrollForward()
{
    PlayScrollSound();
    m_rockingSlot = -1;
    // With ten entries, six filled slots and offset 3, 6 + 3 is below 10 and the offset becomes 4.
    // At 4 the sum is 10 and scrolling stops.
    if (FilledSlots() + m_scrollOffset < PanelCount())
        ++m_scrollOffset;
    cEventQueue::Instance().Post(EVT_INVENTORY_REFRESH, nullptr, -1);
    UpdateScrollArrows();
}

void cInventoryBag::ScrollToEnd()
{
    // Ten entries in six slots give offset 4. Four entries give -2, which becomes 0.
    const int end = PanelCount() - m_state.bagSlotCount;
    m_scrollOffset = end > 0 ? end : 0;
    // Drawn here, so a poster that only scrolls still sees the end; the arrows then read
    // the slots as drawn.
    cEventQueue::Instance().Post(EVT_INVENTORY_REFRESH, nullptr, -1);
    UpdateScrollArrows();
}

bool cInventoryBag::CanScrollRight() const
{
    iGUIComponent* held = Component(kHeldItemGroup, 0);
    const int heldCount = held && held->IsVisible() ? 1 : 0;
    // With six filled slots at offset 0 and seven entries, 6 < 7 enables the arrow. A visible held
    // item makes it 7 < 7 and the arrow goes off.
    return heldCount + FilledSlots() + m_scrollOffset < PanelCount();
}

void cInventoryBag::UpdateScrollArrows()
{
    const bool enabled[2] = {m_scrollOffset > 0, CanScrollRight()};
    const int ids[2] = {kLeftArrow, kRightArrow};
    for (int i = 0; i < 2; ++i) {
        iGUIComponent* c = Component(kBarGroup, ids[i]);
        if (!c)
            continue;
        // An arrow that cannot scroll stays on screen, disabled and with the dim picture in all
        // three places.
        c->SetVisible(true);
        c->SetEnabled(enabled[i]);
        if (cButton* b = c->AsButton()) {
            if (enabled[i]) {
                cTexture* lit = m_textures.Get(L"data/UI/uiscrollleft1.png");
                b->SetTextures(lit, lit, m_textures.Get(L"data/UI/uiscrollleft2.png"));
            } else {
                cTexture* dim = m_textures.Get(L"data/UI/uiscrollleft.png");
                b->SetTextures(dim, dim, dim);
            }
        }
    }
}

void cInventoryBag::GiveItem(int itemId)
{
    cInventoryObject* object = cInventoryObjectManager::Instance().FindById(itemId);
    cPlayerProfile* profile = Profile();
    // Tested before the profile, so an unknown id is reported even when no profile is current.
    if (!object) {
        ReportErrorLineAndEvents("cUICartridge", 3686);
        return;
    }
    if (!profile)
        return;
    // Given back after it was used up: it is in the bag again, so the panel must show it.
    std::erase(profile->usedInvObjects, itemId);
    profile->AddToInventory(object, true);
    profile->MarkItemFound(itemId);
    // The arrows compare against the size of the panel list, so it has to hold the new item before
    // they are updated.
    profile->RebuildInventoryPanel();
    cEventQueue::Instance().Post(EVT_INVENTORY_REFRESH, nullptr, -1);
    UpdateScrollArrows();
}

namespace {
constexpr int kLabel = 504;
constexpr int kLabelPlate = 503;

void FadeLabel(float to)
{
    for (int id : {kLabel, kLabelPlate})
        if (iGUIComponent* c = Component(kBarGroup, id))
            if (cGUITransform* t = c->GetTransform())
                t->Fade(c->GetAlpha(), to, 0.01f, -1, 0, 0.0f, false);
}
} // namespace

// The label's event tag is a countdown that each hover refills to 2 and StepLabel lowers by one.
// Once hovering stops it runs 1, 0, -1, and at -1 the label fades.
void cInventoryBag::OnSlotHover(iGUIComponent* slot)
{
    iGUIComponent* label = Component(kBarGroup, kLabel);
    if (!slot || !label)
        return;
    if (m_labelSlot >= 0 && m_labelSlot != slot->GetId()) {
        // The label still belongs to another slot. Tag 0 makes the next StepLabel fade it and
        // clear m_labelSlot, after which a further hover can claim it for this slot.
        label->SetEventTag(0);
    } else {
        m_labelSlot = slot->GetId();
        label->SetEventTag(2);
    }
    // At 0.02 seconds a frame the time goes 0.02, 0.04, 0.06, and the fourth hover shows the
    // label.
    if (m_hoverTime <= 0.05f)
        m_hoverTime += GetFrameTime();
    else
        ShowLabel(slot);

    const cPlayerProfile* profile = Profile();
    iGUIComponent* icon = Component(kHeldItemGroup, 0);
    // While an item is held or its icon is visible, the hand cursor is not asked for.
    const bool busy = (profile && profile->GetHeldItem()) || (icon && icon->IsVisible());
    const int k = slot->GetId() - kFirstSlot;
    if (!busy && k >= 0 && k < m_state.bagSlotCount && SlotShowsItem(k)) {
        const Vec2 pointer = getMouseWorldPos();
        if (slot->IsMouseOver(pointer.x, pointer.y))
            cEventQueue::Instance().Post(EVT_CURSOR_HAND, nullptr, -1);
    }
    StartRocking(slot);
}

void cInventoryBag::ShowLabel(iGUIComponent* slot)
{
    iGUIComponent* label = Component(kBarGroup, kLabel);
    if (!label)
        return;
    cGUITransform* t = label->GetTransformIfMade();
    // This runs on every hover past the delay. A label that is fading or already visible is left
    // alone, so its text is not set and measured again each frame.
    if ((t && t->IsRunning()) || label->GetAlpha() > 0.01f)
        return;
    cWindow* w = slot->AsWindow();
    cTexture* texture = w ? w->GetTexture() : nullptr;
    if (IsEmpty(texture))
        return;
    const int k = slot->GetId() - kFirstSlot;
    const cPlayerProfile* profile = Profile();
    // A negative k may wrap to a huge index here, but the test of k below returns before the index
    // is used.
    const std::size_t index = static_cast<std::size_t>(m_scrollOffset + k);
    if (!profile || k < 0 || index >= profile->panelList.size() || !profile->panelList[index])
        return;
    const cInventoryObject* object = profile->panelList[index];
    std::wstring name = object->GetDisplayName() ? object->GetDisplayName() : L"";
    // An amount of 3 turns "Key" into "Key(3)". Items with a negative amount keep the bare name.
    if (const int amount = profile->GetItemAmount(object->GetId()); amount >= 0)
        name += L"(" + std::to_wstring(amount) + L")";
    cText* text = label->AsText();
    if (!text)
        return;
    text->SetFont(FindFontById(101015));
    text->SetText(name.c_str());
    // The width depends on the font and text, so the full name is set first and set again only if
    // CutBagLabel returns true.
    const plat::Rect size = text->MeasureText();
    if (CutBagLabel(name, static_cast<float>(size.right - size.left)))
        text->SetText(name.c_str());
    FadeLabel(1.0f);
}

void cInventoryBag::StepLabel()
{
    iGUIComponent* label = Component(kBarGroup, kLabel);
    // A negative tag means the label is idle. Stopping here keeps the countdown from running on
    // and the fade from starting again each frame.
    if (!label || label->GetEventTag() < 0)
        return;
    label->SetEventTag(label->GetEventTag() - 1);
    if (label->GetEventTag() >= 0)
        return;
    // The next hover has to wait out the delay from the beginning and may claim the label for any
    // slot.
    m_hoverTime = 0.0f;
    m_labelSlot = -1;
    FadeLabel(0.0f);
}

namespace {
constexpr int kRock1 = 107078;
constexpr int kRock2 = 107079;
constexpr int kRock3 = 107080;
constexpr float kRockAngle = 0.04f;
} // namespace

void cInventoryBag::StartRocking(iGUIComponent* slot)
{
    const int k = slot->GetId() - kFirstSlot;
    // Hovering repeats every frame, so the remembered slot keeps one hover from restarting its own
    // movement.
    if (k < 0 || k >= m_state.bagSlotCount || k == m_rockingSlot)
        return;
    m_rockingSlot = k;
    cGUITransform* running = slot->GetTransformIfMade();
    if (running && running->IsRunning())
        return;
    if (cGUITransform* t = slot->GetTransform())
        t->Rotate(0.0f, -kRockAngle, 0.1f, kRock1, 0, 0.0f);
}

// Each tween's end event starts the next: 0 to -0.04 in 0.1, on to 0.04 in 0.2, and back to 0 in
// 0.1. The middle swing covers twice the angle in twice the time, so the pace stays even. The last
// event clears m_rockingSlot, so a pointer still resting there can start it again.
void cInventoryBag::OnRockStep(int eventId, cGUITransform* tween)
{
    if (eventId == kRock3) {
        m_rockingSlot = -1;
        return;
    }
    if (!tween)
        return;
    if (eventId == kRock1)
        tween->Rotate(-kRockAngle, kRockAngle, 0.2f, kRock2, 0, 0.0f);
    else if (eventId == kRock2)
        tween->Rotate(kRockAngle, 0.0f, 0.1f, kRock3, 111, 0.0f);
}

// A move straight from one slot to another needs no clearing, because StartRocking compares the
// slot numbers itself.
void cInventoryBag::StepRocking()
{
    if (m_rockingSlot < 0)
        return;
    const Vec2 pointer = getMouseWorldPos();
    for (int k = 0; k < m_state.bagSlotCount; ++k)
        if (iGUIComponent* slot = Slot(k); slot && slot->IsVisible() && slot->IsMouseOver(pointer.x, pointer.y))
            return;
    m_rockingSlot = -1;
}

void cInventoryBag::ShowPanelItem(const cInventoryObject* object)
{
    cPlayerProfile* profile = Profile();
    if (!profile || !object)
        return;
    const int count = m_state.bagSlotCount;
    // With six slots at offset 2, entries 2 to 7 are in view. Entry 9 moves the offset to 4, entry
    // 1 moves it to 1, and entry 5 leaves it alone. An object not in the list changes no offset,
    // but the bag is still redrawn.
    for (int i = 0; i < static_cast<int>(profile->panelList.size()); ++i) {
        if (profile->panelList[static_cast<std::size_t>(i)] != object)
            continue;
        if (i < m_scrollOffset)
            m_scrollOffset = i;
        else if (i >= m_scrollOffset + count)
            m_scrollOffset = i - count + 1;
        break;
    }
    // Must come before the arrows, which count the filled slots as drawn.
    Redraw();
    UpdateScrollArrows();
}

void cInventoryBag::ApplyLockToggle()
{
    iGUIComponent* box = Component(kBarGroup, 5050);
    cCheckbox* check = box ? box->AsCheckbox() : nullptr;
    if (!check)
        return;
    const bool locked = check->IsChecked();
    cGameSettings::Live().lockinv = locked;
    // cPanelSlide::SlidePointer pins the pointer only when the setting and this copy are both
    // true, so they change together.
    m_state.lockCopy = locked;
    // cPanelSlide hides the bar once its away timer passes this delay. The huge value keeps it up
    // in practice, and 0.35 lets it go soon after the pointer leaves.
    m_state.hideDelay = locked ? 1e7f : 0.35f;
    if (iGUIComponent* mask = Component(kBarGroup, 5000))
        if (cWindow* w = mask->AsWindow())
            w->SetTexture(m_textures.Get(locked ? L"data/UI/uipanel_perpixelcheck_invlocked.png"
                                                : L"data/UI/uipanel_perpixelcheck.png"));
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(kLockSound, 0.0f);
    sound.PlaySfx(kLockSound, 1.0f, 0.0f, 0.0f, 0, false);
}
