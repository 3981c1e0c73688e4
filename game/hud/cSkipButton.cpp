/*
 * Runs the skip button while a puzzle is open. OnPuzzleEnable opens the scene's skip lock and
 * shows the button disabled; Update then steps the lock each frame and enables the button once it
 * is ready. A click goes through the confirmation dialog to Skip, which closes the lock and posts
 * that the puzzle was skipped. The methods share currentPuzzleScene and skipTime in the HUD state,
 * and Update does nothing until OnPuzzleEnable has set the button's event tag to 1.
 */
#include "game/hud/cSkipButton.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/cHudPanelsBuilder.h"
#include "game/hud/cRechargeBar.h"
#include "game/hud/cSkipLock.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/sHudState.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

namespace {

constexpr int kBarGroup = 103000;
constexpr int kOverlay = 1024;
constexpr int kGlow = 1026;
constexpr int kHintLayout = 107064;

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

// Starts from the present alpha, so a glow that is already partly faded doesn't jump back to full.
void FadeGlowOut()
{
    if (iGUIComponent* glow = BarComponent(kGlow))
        glow->GetTransform()->Fade(glow->GetAlpha(), 0.0f, 0.2f, -1, 0, 0.0f, false);
}

void HideOverlay()
{
    if (iGUIComponent* overlay = BarComponent(kOverlay))
        overlay->SetVisible(false);
}

} // namespace

void cSkipButton::OnPuzzleEnable(void* data, int param)
{
    const auto* info = EventPayload<cPuzzleInfo>(data, param);
    if (!info)
        return;
    for (int id : {1022, 1023})
        if (iGUIComponent* e = BarComponent(id))
            if (cEmitter* emitter = e->AsEmitter())
                emitter->ClearParticles();
    if (iGUIComponent* fill = BarComponent(kFill)) {
        fill->SetOffset({0.0f, 0.0f}, false);
        fill->SetAlpha(1.0f);
    }
    m_info = *info;
    m_state.currentPuzzleScene = info->sceneNumber;
    // Keeps the full lock time, which Update divides by to get the fill of the bar.
    m_state.skipTime = info->skipLockTime;
    cPlayerProfile* profile = Profile();
    if (profile)
        cSkipLock::Open(*profile, *info);
    if (iGUIComponent* button = BarComponent(kButton)) {
        // Tag 1 is what Update looks for. The button must start disabled, because OnReady takes a
        // disabled button as the sign that the skip has only just become ready.
        button->SetEventTag(1);
        button->SetVisible(true);
        button->SetEnabled(false);
    }
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(kHintLayout, nullptr, -1);
    // Asked after the lock has been opened; a puzzle whose skip is unavailable gets no help text.
    if (profile && !cSkipLock::IsUnavailable(*profile, info->sceneNumber))
        queue.Post(EVT_HELP_TEXT_SET, &m_info, -1);
}

void cSkipButton::OnSkipDisable()
{
    if (cPlayerProfile* profile = Profile(); profile && m_state.currentPuzzleScene >= 0)
        cSkipLock::Close(*profile, m_state.currentPuzzleScene);
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(cHudPanelsBuilder::kHelpPanel);
}

// The click opens the dialog. Yes hides it and posts kConfirmed, which comes back here and runs
// Skip; No only hides it. The return value tells the caller whether the event was one of these.
bool cSkipButton::OnConfirmEvent(int eventId)
{
    constexpr int kDialog = cHudPanelsBuilder::kSkipConfirm;
    cEventQueue& queue = cEventQueue::Instance();
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* dialog = gui ? gui->FindGroup(kDialog) : nullptr;
    switch (eventId) {
    case EVT_SKIP_CLICK:
        queue.Post(EVT_UI_SOUND_OPEN, nullptr, -1);
        // Yes leaves the dialog disabled, so it has to be enabled again here or it would take no
        // clicks the next time.
        if (dialog)
            dialog->SetEnabled(true);
        queue.Post(EVT_MENU_GROUP_SHOW, nullptr, kDialog);
        return true;
    case kConfirmYes:
        queue.Post(EVT_UI_SOUND_CLOSE, nullptr, -1);
        // Disabled at once so a second click on Yes can't confirm twice while the dialog goes
        // away.
        if (dialog)
            dialog->SetEnabled(false);
        queue.Post(EVT_MENU_GROUP_HIDE, nullptr, kDialog);
        queue.Post(kConfirmed, nullptr, -1);
        return true;
    case kConfirmNo:
        queue.Post(EVT_UI_SOUND_CLOSE, nullptr, -1);
        queue.Post(EVT_MENU_GROUP_HIDE, nullptr, kDialog);
        return true;
    case kConfirmHide:
        if (gui)
            gui->HideGroup(kDialog);
        return true;
    case kConfirmed:
        Skip();
        return true;
    default:
        return false;
    }
}

void cSkipButton::Skip()
{
    if (m_state.currentPuzzleScene < 0) {
        ReportErrorLineAndEvents("cUICartridge", 6904);
        return;
    }
    // The lock is closed before the skip is announced, so handlers of that event find it closed.
    OnSkipDisable();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(cHudPanelsBuilder::kSkipConfirm);
    cEventQueue::Instance().Post(EVT_PUZZLE_SKIPPED, nullptr, 0);
}

void cSkipButton::Update()
{
    iGUIComponent* button = BarComponent(kButton);
    cPlayerProfile* profile = Profile();
    if (!button || !profile || button->GetEventTag() != 1 || m_state.currentPuzzleScene < 0)
        return;
    switch (cSkipLock::Step(*profile, m_state.currentPuzzleScene, GetFrameTime())) {
    case cSkipLock::eState::Ready:
        OnReady();
        break;
    case cSkipLock::eState::Unavailable:
        OnUnavailable();
        break;
    case cSkipLock::eState::Waiting:
        // The bar gets the lock's value as a share of the full time: 15 with a skipTime of 60
        // draws 0.25. The test keeps a puzzle without a lock time from dividing by zero.
        if (m_state.skipTime > 0.0f)
            cRechargeBar::Draw(cRechargeBar::kSkip,
                               cSkipLock::Lock(*profile, m_state.currentPuzzleScene) / m_state.skipTime);
        break;
    }
}

// Runs every frame while the skip is ready. The button is still disabled only on the first of
// them, so the sound, the restored fill and the glow's fade happen once. Update has already
// checked that the button exists.
void cSkipButton::OnReady()
{
    iGUIComponent* button = BarComponent(kButton);
    iGUIComponent* fill = BarComponent(kFill);
    if (!button->IsEnabled()) {
        cSoundEngine& sound = cSoundEngine::Instance();
        sound.StopSfx(kReadySound, 0.0f);
        sound.PlaySfx(kReadySound, 1.0f, 0.0f, 0.0f, 0, false);
        if (fill)
            fill->RestoreState();
        FadeGlowOut();
    }
    button->SetEnabled(true);
    // Takes off the dimming that OnUnavailable may have put on the fill.
    if (fill)
        fill->RemoveAlphaMultiplier(0);
    HideOverlay();
}

void cSkipButton::OnUnavailable()
{
    BarComponent(kButton)->SetEnabled(false);
    if (iGUIComponent* fill = BarComponent(kFill)) {
        // Removed before it is added again, as this runs every frame: the fill stays at 0.3
        // instead of sinking to 0.3 * 0.3 = 0.09 and below.
        fill->RemoveAlphaMultiplier(0);
        fill->AddAlphaMultiplier(kUnavailableAlpha, 0);
    }
    HideOverlay();
    FadeGlowOut();
}
