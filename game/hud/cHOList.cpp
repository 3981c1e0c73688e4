/*
 * Fills the picture slots of the hidden-object list and shows, hides or updates them. Show takes a
 * request with a round, gives slot j the picture of the round's original object j and then shows
 * or fades the slots; MarkFound later swaps a single picture. Position links a slot to the round,
 * while FindSlot searches by event tag. Slots are looked up afresh at each use, and a missing one
 * is skipped.
 */
#include "game/hud/cHOList.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cTaskText.h"
#include "game/hud/hudComponents.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/sHudState.h"
#include "game/state/cHiddenObject.h"
#include "game/state/cHiddenObjectManager.h"

#include <algorithm>

namespace {

constexpr const char* kSource = "cUICartridge";

iGUIComponent* Slot(int j)
{
    return HudComponent(cHOList::kGroup, cHOList::kFirstSlot + j);
}

// How many slots the round fills; a round asking for more than twelve is reported.
int CountShown(const cHiddenObjectManager* round, int errorLine)
{
    const int n = round ? round->GetOriginalCount() : 0;
    if (n > cHOList::kSlots)
        ReportErrorLineAndEvents(kSource, errorLine);
    // A null round gives 0 and a round of 14 gives 12, so the loops stay within the slots.
    return std::min(n, cHOList::kSlots);
}

// Found means that neither the object nor its group is active in the round any more.
bool IsFound(const cHiddenObjectManager& round, const cHiddenObject& object)
{
    return !round.IsActive(object.GetId()) && !round.IsGroupActive(object.GetGroupId());
}

} // namespace

cHOList::cHOList(sHudState& state)
    : m_state(state)
{
    m_params.Reset();
}

void cHOList::Place(iGUIComponent& slot, cTexture* texture, const Vec2& centre)
{
    if (cWindow* w = slot.AsWindow())
        w->SetTexture(texture);
    slot.SetSize(textureWorldSize(texture));
    slot.SetCentre(centre);
    // The slide list holds its own home position for the slot, which has to change together with
    // the centre.
    for (sHudSlideEntry& entry : m_state.slideList)
        if (entry.component == &slot)
            entry.home = centre;
}

void cHOList::Show(const TaskPopupParams& r)
{
    // Clears what an earlier round left, including slots beyond the new count. With a null round
    // this is all that happens on screen.
    HideAll();
    m_params = r;
    const cHiddenObjectManager* round = r.hiddenObjects;
    const int n = CountShown(round, 7191);

    for (int j = 0; j < n; ++j) {
        const cHiddenObject* object = round->GetOriginalAt(j);
        iGUIComponent* slot = Slot(j);
        if (!object || !slot || object->IsGrouped())
            continue;
        slot->SetEventTag(object->GetId());
        Place(*slot, object->searchedImage, object->listPoint);
    }
    // Runs after the first pass so that the found picture replaces the searched one. Grouped
    // objects, skipped above, get their picture here once they are found.
    for (int j = 0; j < n; ++j) {
        const cHiddenObject* object = round->GetOriginalAt(j);
        iGUIComponent* slot = Slot(j);
        if (!object || !slot)
            continue;
        slot->RemoveAlphaMultiplier(0);
        if (IsFound(*round, *object))
            Place(*slot, object->foundImage, object->listPoint);
    }

    cEventQueue& queue = cEventQueue::Instance();
    for (int j = 0; j < n; ++j) {
        iGUIComponent* slot = Slot(j);
        if (!slot)
            continue;
        slot->SetVisible(true);
        // With a slotDelay of 0.5 and a slotStagger of 0.1, slot 0 waits 0.6 seconds and slot 2
        // waits 0.8.
        const float delay = r.slotDelay + static_cast<float>(j + 1) * r.slotStagger;
        if (!r.show) {
            if (r.fadeDuration > 0.0f)
                slot->GetTransform()->Fade(1.0f, 0.0f, r.fadeDuration, kFadedOutEvent, 0, 0.0f, false);
            else
                slot->SetVisible(false);
            continue;
        }
        if (r.fadeDuration > 0.0f && r.slotStagger <= 0.0f) {
            // Starts with the next tween update, not inside this call.
            cGUITransform* t = slot->GetTransform();
            t->Fade(0.0f, 1.0f, r.fadeDuration, -1, 0, 0.0f, false);
            // Without this the slot would be seen at its old alpha until the fade begins.
            slot->SetAlpha(0.0f);
            continue;
        }
        if (r.fadeDuration <= 0.0f)
            slot->SetAlpha(1.0f);
        if (r.slotStagger > 0.0f) {
            // The event carries the component id, and the slot stays at alpha 0 until the delay is
            // over. This comes after the line that sets full alpha, so a staggered slot starts
            // unseen even with no fade time.
            queue.Post(EVT_HUD_COMPONENT_FADE_IN, nullptr, kFirstSlot + j, delay);
            slot->SetAlpha(0.0f);
        }
    }
}

void cHOList::MarkFound(const TaskPopupParams& r)
{
    const cHiddenObjectManager* round = r.hiddenObjects;
    if (!round || !r.foundObject)
        return;
    const int n = CountShown(round, 7139);
    const int group = r.foundObject->GetGroupId();
    for (int j = 0; j < n; ++j) {
        const cHiddenObject* object = round->GetOriginalAt(j);
        // While the round still has the group active, no object passes this test and the slot
        // keeps its picture.
        if (!object || object->GetGroupId() != group || !IsFound(*round, *object))
            continue;
        if (iGUIComponent* slot = Slot(j))
            Place(*slot, object->foundImage, object->listPoint);
        return;
    }
}

// Slot 0 stands for the whole list, and an effective alpha of 0.1 or less counts as not shown.
// Apart from the round, the request keeps the values that Reset gives it.
void cHOList::HideAfterReward()
{
    iGUIComponent* first = Slot(0);
    if (!m_state.hoListSource || !first || !first->IsVisible() || first->GetEffectiveAlpha() <= 0.1f)
        return;
    TaskPopupParams hide;
    hide.Reset();
    hide.hiddenObjects = static_cast<cHiddenObjectManager*>(m_state.hoListSource);
    cEventQueue::Instance().Post(EVT_HO_LIST_SHOW, &hide, -1);
}

void cHOList::HideAll()
{
    for (int j = 0; j < kSlots; ++j)
        if (iGUIComponent* slot = Slot(j))
            slot->SetVisible(false);
}

bool cHOList::IsListMode() const
{
    iGUIComponent* text = HudComponent(kGroup, cTaskText::kText);
    iGUIComponent* first = Slot(0);
    // A missing task text counts as hidden, but a missing first slot means there is no list.
    return (!text || !text->IsVisible()) && first && first->IsVisible();
}

iGUIComponent* cHOList::FindSlot(int groupId) const
{
    for (int j = 0; j < kSlots; ++j)
        if (iGUIComponent* slot = Slot(j); slot && slot->GetEventTag() == groupId)
            return slot;
    return nullptr;
}
