/*
 * Runs the hint button on the HUD bar. Each frame Update steps the recharge countdown kept in the
 * profile and sets the button to match; when it runs out, OnReady posts kRecharged and OnEvent
 * stores the new hint in the profile. The two layouts switch m_state.hintEnabled, and while it is
 * off Update returns before touching the countdown. Components are looked up by id at the point of
 * use instead of being kept.
 */
#include "game/hud/cHintButton.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/cHintRecharge.h"
#include "game/hud/cRechargeBar.h"
#include "game/hud/sHudState.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

namespace {

constexpr int kBarGroup = 103000;
constexpr int kOverlay = 1024;
constexpr int kGlow = 1026;

// Returns null when the manager, the bar group or the component is missing, so callers test the
// result before using it.
iGUIComponent* BarComponent(int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kBarGroup) : nullptr;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

cPlayerProfile* Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

} // namespace

void cHintButton::Update()
{
    cPlayerProfile* profile = Profile();
    iGUIComponent* button = BarComponent(kButton);
    if (!m_state.hintEnabled || !profile || !button)
        return;
    // Step both advances the countdown and reports where it stands, so it must run once a frame; a
    // second call would take the frame time off twice. In mode 2 a frame of 0.02 s takes 0.01 off
    // the amount.
    switch (cHintRecharge::Step(*profile, GetFrameTime())) {
    case cHintRecharge::eStep::Stored:
        button->SetEnabled(true);
        break;
    case cHintRecharge::eStep::Ready:
        OnReady();
        break;
    // No hint is stored and the mode's rate is 0, so there is no progress to draw.
    case cHintRecharge::eStep::Idle:
        button->SetEnabled(false);
        break;
    case cHintRecharge::eStep::Waiting:
        button->SetEnabled(false);
        cRechargeBar::Draw(cRechargeBar::kHint, cHintRecharge::Fraction(*profile));
        break;
    }
}

// Called from Update alone, which has already found the button; that is why the button is used
// here without a test while the other pictures are tested.
void cHintButton::OnReady()
{
    iGUIComponent* button = BarComponent(kButton);
    button->SetEnabled(true);
    button->RemoveAlphaMultiplier(0);
    if (iGUIComponent* fill = BarComponent(kFill))
        fill->RestoreState();
    if (iGUIComponent* overlay = BarComponent(kOverlay))
        overlay->SetVisible(false);
    // Starting from the present alpha keeps the glow from jumping when it is already partly faded.
    if (iGUIComponent* glow = BarComponent(kGlow))
        glow->GetTransform()->Fade(glow->GetAlpha(), 0.0f, 0.2f, -1, 0, 0.0f, false);
    cEventQueue& queue = cEventQueue::Instance();
    // The finished recharge is announced as a click; kRechargeDoneParam lets OnEvent tell it from
    // a player's click, so no hint is requested.
    queue.Post(EVT_HINT_BUTTON_CLICK, nullptr, kRechargeDoneParam);
    // The hint is granted by this event's handler. Until it sets hints to 1, the amount stays
    // below 0 and Step keeps answering Ready.
    queue.Post(kRecharged, nullptr, -1);
    // The advisor's voice is not talked over; the hint is granted all the same.
    if (cNPCDialogs::Instance().CountPlaying() == 0) {
        cSoundEngine& sound = cSoundEngine::Instance();
        sound.StopSfx(kReadySound, 0.0f);
        sound.PlaySfx(kReadySound, 1.0f, 0.0f, 0.0f, 0, false);
    }
}

bool cHintButton::OnEvent(int eventId, void* /*data*/, int param)
{
    switch (eventId) {
    case EVT_HINT_BUTTON_CLICK: {
        const cPlayerProfile* profile = Profile();
        // At difficulty 3 a player's click is taken and dropped. Without a profile the request
        // still goes out.
        if (param == kRechargeDoneParam || (profile && profile->GetDifficulty() == 3))
            return true;
        cEventQueue::Instance().Post(EVT_HINT_REQUEST, BarComponent(kButton), -1);
        return true;
    }
    case EVT_HUD_NORMAL_MODE:
        NormalLayout();
        return true;
    case kPuzzleLayout:
        PuzzleLayout();
        return true;
    case kRecharged:
        if (cPlayerProfile* profile = Profile()) {
            // Assigned, not added, so a repeated event cannot store more than one hint.
            profile->hints = 1;
            profile->RestartHintRecharge();
        }
        return true;
    default:
        return false;
    }
}

// Undoes PuzzleLayout: the button and its fill return to offset 0, and the countdown goes on from
// the amount left in the profile.
void cHintButton::NormalLayout()
{
    if (iGUIComponent* na = BarComponent(kUnavailablePicture))
        na->SetAlpha(1.0f);
    for (int id : {1022, 1023})
        if (iGUIComponent* e = BarComponent(id))
            if (cEmitter* emitter = e->AsEmitter())
                emitter->ClearParticles();
    iGUIComponent* fill = BarComponent(kFill);
    if (fill)
        fill->SetAlpha(1.0f);
    m_state.hintEnabled = true;
    if (iGUIComponent* button = BarComponent(kButton)) {
        button->SetVisible(true);
        button->SetOffset({0.0f, 0.0f}, false);
    }
    SetHitPolygon();
    cEventQueue::Instance().Post(EVT_HUD_PANELS_CLOSE, nullptr, -1);
    if (fill) {
        fill->SetVisible(true);
        fill->SetOffset({0.0f, 0.0f}, false);
    }
    const cPlayerProfile* profile = Profile();
    // With a hint stored the glow must be dark. A running fade is stopped first, as its next step
    // would overwrite the alpha set here.
    if (iGUIComponent* glow = BarComponent(kGlow); glow && profile && profile->hints >= 1) {
        if (cGUITransform* t = glow->GetTransformIfMade())
            t->StopAll();
        glow->SetAlpha(0.0f);
    }
    // A puzzle left while its skip was still filling leaves the overlay up, and only a
    // countdown hides it; the hint's own countdown shows it again on its next step.
    if (iGUIComponent* overlay = BarComponent(kOverlay))
        overlay->SetVisible(false);
}

void cHintButton::PuzzleLayout()
{
    if (iGUIComponent* na = BarComponent(kUnavailablePicture))
        na->SetAlpha(0.0f);
    // This also freezes the recharge, since Update checks it before stepping the countdown.
    m_state.hintEnabled = false;
    if (iGUIComponent* button = BarComponent(kButton)) {
        button->SetVisible(false);
        // Besides being hidden, the button is shifted away from its place by 2 units each way;
        // NormalLayout has to set the offset back.
        button->SetOffset({2.0f, 2.0f}, false);
    }
    SetPixelHit();
    if (iGUIComponent* fill = BarComponent(kFill)) {
        fill->SetVisible(false);
        fill->SetOffset({2.0f, 2.0f}, false);
    }
}

void cHintButton::SetHitPolygon()
{
    iGUIComponent* button = BarComponent(kButton);
    if (!button)
        return;
    static constexpr int kOutline[][2] = {{28, 782}, {13, 681},  {36, 627},  {87, 608},
                                          {130, 631}, {124, 681}, {120, 718}, {153, 781}};
    button->SetPixelHitTest(false, 0.0f);
    // The layout can be set many times, and without clearing, the eight points would be added to
    // the earlier ones.
    button->ClearHitPolygon();
    for (const auto& p : kOutline)
        button->AddHitPoint(pixelToWorld(p[0], p[1]), true);
}

void cHintButton::SetPixelHit()
{
    if (iGUIComponent* button = BarComponent(kButton)) {
        button->ClearHitRect();
        button->SetPixelHitTest(true, 0.0f);
    }
}
