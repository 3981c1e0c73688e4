/*
 * Writes the number of found figures on the bottom bar and plays the bump and blink after a find.
 * Refresh reads the number from the profile and, when animated, starts a tween on the text and
 * posts the first blink event; OnEvent then carries both on as their events come back. The blink
 * keeps no state of its own, since the event id says which step is due.
 */
#include "game/hud/cCollectibleCounter.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"
#include "game/state/cPlayerProfile.h"

#include <cwchar>

namespace {

constexpr int kBar = 103000;
constexpr const wchar_t* kRest = L"data/UI/zodod0.png";
constexpr const wchar_t* kLit = L"data/UI/zodod1.png";

} // namespace

void cCollectibleCounter::Refresh(bool animate)
{
    const cPlayerProfile* profile = HudProfile();
    if (!profile)
        return;
    iGUIComponent* count = PanelComponent(kBar, kText);
    if (count) {
        count->RestoreState();
        wchar_t number[16];
        std::swprintf(number, std::size(number), L"%i", profile->foundZododCount);
        if (cText* text = count->AsText())
            text->SetText(number);
    }
    if (animate) {
        if (cGUITransform* t = Tween(count)) {
            const Vec2 home = count->GetCentre();
            const Vec2 below{home.x, home.y + PxShift(0.0f, 4.0f).y};
            const Vec2 above{home.x, home.y - PxShift(0.0f, 4.0f).y};
            t->Move(below, above, 0.5f, EVT_COLLECTIBLE_BUMPED, 107, true, 0.0f);
        }
        cEventQueue& queue = cEventQueue::Instance();
        // A blink chain still queued from the previous find would interleave with the new one, so
        // it goes first.
        queue.CancelPendingInRange(EVT_COLLECTIBLE_BLINK_FIRST, EVT_COLLECTIBLE_BLINK_LAST);
        SetButton(kRest, kLit);
        queue.Post(EVT_COLLECTIBLE_BLINK_FIRST, nullptr, -1);
    }
    ApplyAvailability();
}

bool cCollectibleCounter::OnEvent(int eventId)
{
    if (eventId == EVT_COLLECTIBLE_BUMPED) {
        if (iGUIComponent* count = PanelComponent(kBar, kText))
            count->RestoreState();
        // Runs after RestoreState so that the map rule has the last word on alpha.
        ApplyAvailability();
        return true;
    }
    if (eventId < EVT_COLLECTIBLE_BLINK_FIRST || eventId > EVT_COLLECTIBLE_BLINK_LAST)
        return false;
    if (eventId == EVT_COLLECTIBLE_BLINK_LAST) {
        SetButton(kRest, kLit);
        return true;
    }
    // Even offsets from the first id light the button and odd ones rest it. Hover and pressed get
    // the same picture, so the blink also shows under the pointer.
    const bool lit = (eventId - EVT_COLLECTIBLE_BLINK_FIRST) % 2 == 0;
    SetButton(lit ? kLit : kRest, lit ? kLit : kRest);
    cEventQueue::Instance().Post(eventId + 1, nullptr, -1, kBlinkStep);
    return true;
}

void cCollectibleCounter::ApplyAvailability()
{
    const cPlayerProfile* profile = HudProfile();
    const bool available = profile && profile->isMapAvailable == 1;
    iGUIComponent* count = PanelComponent(kBar, kText);
    iGUIComponent* button = PanelComponent(kBar, kButton);
    for (iGUIComponent* c : {count, button})
        if (c)
            c->SetAlpha(available ? 1.0f : 0.0f);
    // At alpha 0 the button would still be enabled, so it is switched off too.
    if (button)
        button->SetEnabled(available);
}

void cCollectibleCounter::SetButton(const wchar_t* normal, const wchar_t* hoverAndPressed)
{
    iGUIComponent* c = PanelComponent(kBar, kButton);
    if (cButton* b = c ? c->AsButton() : nullptr)
        b->SetTextures(m_textures.Get(normal), m_textures.Get(hoverAndPressed), m_textures.Get(hoverAndPressed));
}
