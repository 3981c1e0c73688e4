/*
 * Turns the puzzle's reset and help buttons in and out of the bottom bar about fixed pivots, in
 * answer to HUD events. SwingIn switches the bar to the puzzle layout and turns the buttons to
 * angle 0. SwingOut disables them and turns them away, and its end event, kSwungOut, comes back
 * through OnEvent to hide them.
 */
#include "game/hud/cPuzzleButtons.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/cBackNavigation.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/sHudState.h"

namespace {

constexpr int kBarGroup = 103000;
constexpr int kPuzzleLayout = 2;

iGUIComponent* BarComponent(int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kBarGroup) : nullptr;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

void PlayRestarted(int sound)
{
    cSoundEngine& engine = cSoundEngine::Instance();
    engine.StopSfx(sound, 0.0f);
    engine.PlaySfx(sound, 1.0f, 0.0f, 0.0f, 0, false);
}

void StopTweens(iGUIComponent* c)
{
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

// Pivots are given in screen pixels. A missing component is skipped, so callers need not check
// first.
void Swing(iGUIComponent* c, int pivotX, int pivotY, float from, float to, float duration, int endEvent)
{
    if (cGUITransform* t = c ? c->GetTransform() : nullptr)
        t->RotateAboutPivot(pixelToWorld(pivotX, pivotY), from, to, duration, endEvent, cPuzzleButtons::kSwingEasing,
                            0.0f);
}

sWorldRect PixelRect(int left, int top, int right, int bottom)
{
    const Vec2 a = pixelToWorld(left, top);
    const Vec2 b = pixelToWorld(right, bottom);
    return {a.x, a.y, b.x, b.y};
}

} // namespace

bool cPuzzleButtons::OnEvent(int eventId, void* /*data*/, int param)
{
    switch (eventId) {
    case EVT_RESET_BUTTON:
        SwingIn(param != 0);
        return true;
    case EVT_PUZZLE_MODE_OFF:
        SwingOut();
        return true;
    case kSwungOut:
        for (int id : {kReset, kHelp})
            if (iGUIComponent* c = BarComponent(id))
                c->SetVisible(false);
        return true;
    case EVT_PUZZLE_RESET:
        // The puzzle resets itself on the same event.
        PlayRestarted(kResetSound);
        return true;
    case EVT_HINT_HELP_CLICK:
        m_owner.OnEvent(EVT_HELP_PANEL_SHOW, nullptr, -1);
        return true;
    default:
        return false;
    }
}

void cPuzzleButtons::SwingIn(bool withReset)
{
    m_back.SetHiddenObjectLayout(m_back.LocationBackTarget());
    // cPanelSlide::Update acts only on layouts 0 and 1, so from here on it leaves the bar where it
    // is.
    m_state.panelLayout = kPuzzleLayout;
    for (int id : {0, 1002, 5050})
        if (iGUIComponent* c = BarComponent(id))
            c->SetOffset({0.0f, -1.0f}, false);
    iGUIComponent* back = BarComponent(cBackNavigation::kHotlink);
    // This rectangle has no area, so the back link cannot be hit until its real one is set at the
    // end.
    if (back)
        back->SetHitRect({-2.0f, -2.0f, -2.0f, -2.0f}, false);

    iGUIComponent* reset = BarComponent(kReset);
    iGUIComponent* help = BarComponent(kHelp);
    for (iGUIComponent* c : {reset, help})
        if (c) {
            c->RestoreState();
            // Takes off the zero multiplier that an earlier SwingIn without reset may have left,
            // which would keep the button invisible.
            if (c == reset)
                c->RemoveAlphaMultiplier(0);
            c->SetEnabled(true);
            c->SetVisible(true);
            // A swing out still under way would otherwise work against the new swing in.
            StopTweens(c);
        }
    Swing(reset, 869, 745, kAway, 0.0f, 1.0f, -1);
    Swing(help, 127, 726, -kAway, 0.0f, 1.0f, -1);
    PlayRestarted(kSwingSound);
    // The unwanted reset button swings in all the same, but invisible and disabled, so SwingOut
    // can treat the pair alike.
    if (!withReset && reset) {
        reset->AddAlphaMultiplier(0.0f, 0);
        reset->SetEnabled(false);
    }
    if (back)
        back->SetHitRect(PixelRect(278, 672, 761, 783), false);
}

void cPuzzleButtons::SwingOut()
{
    iGUIComponent* reset = BarComponent(kReset);
    iGUIComponent* help = BarComponent(kHelp);
    if (!reset || !help || !help->IsVisible())
        return;
    const cGUITransform* turning = help->GetTransformIfMade();
    // Help stands for the pair. Disabled and at rest, it has nothing to swing out. Disabled but
    // still turning, it goes on and the swing starts over from the present angle.
    if (!help->IsEnabled() && !(turning && turning->IsRotatingAboutPivot()))
        return;
    StopTweens(reset);
    StopTweens(help);
    // Starting from the present rotation avoids a jump when a swing in is cut short. Only this
    // tween carries kSwungOut, so the pair is hidden once.
    Swing(reset, 869, 745, reset->GetRotation(), kAway, 0.5f, kSwungOut);
    Swing(help, 127, 726, help->GetRotation(), -kAway, 0.5f, -1);
    // Disabled at once, so the buttons take no clicks while they turn away.
    reset->SetEnabled(false);
    help->SetEnabled(false);
}
