#include "game/hud/cHudPause.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/cBottomBarBuilder.h"

void cHudPause::Freeze()
{
    cSoundEngine::Instance().PausePlayingSounds(true);
    cTimer::SetChannelFrozen(true, kFrozenGroup, kFrozenGroup, 0);
    if (resourceManager::Exists())
        resourceManager::Instance().OnPause();
}

void cHudPause::Thaw()
{
    cSoundEngine::Instance().PauseSoundSetMusic(false);
    cTimer::SetChannelFrozen(false, kFrozenGroup, kFrozenGroup, 0);
    cTimer::ResyncAll();
    if (resourceManager::Exists())
        resourceManager::Instance().OnResume();
}

void cHudPause::PauseFromMenu()
{
    cEventQueue& queue = cEventQueue::Instance();
    cGUIManager* gui = cGUIManager::Instance();
    if (gui) {
        gui->SaveInputRects();
        gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
    }
    queue.Post(EVT_OPEN_OPTIONS, nullptr, -1);
    gui = cGUIManager::Instance();
    if (cGUIMenu* page = gui ? gui->FindGroup(kOptionsPage) : nullptr) {
        if (page->HasComponent(66)) {
            iGUIComponent* toMenu = page->GetComponent(66);
            toMenu->RemoveAlphaMultiplier(0);
            toMenu->SetEnabled(true);
        }
    }
    Freeze();
    queue.Post(EVT_GAME_PAUSED, nullptr, -1);
    queue.Post(EVT_UI_SOUND_OPEN, nullptr, -1);
}

void cHudPause::ResumeFromOptions()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || !gui->IsGroupShown(cBottomBarBuilder::kGroup))
        return;
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_UI_SOUND_CLOSE, nullptr, -1);
    if ((gui = cGUIManager::Instance()) != nullptr) {
        if (cGUIMenu* page = gui->FindGroup(kOptionsPage))
            page->SetEnabled(false);
        gui->RestoreInputRects();
    }
    Thaw();
    queue.Post(EVT_GAME_RESUMED, nullptr, -1);
}

void cHudPause::LeaveForMainMenu()
{
    cEventQueue& queue = cEventQueue::Instance();
    Thaw();
    queue.Post(EVT_GAME_RESUMED, nullptr, -1);
    queue.Post(EVT_UI_SOUND_CLOSE, nullptr, -1);
    cSoundEngine::Instance().StopSoundSet();
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* page = gui ? gui->FindGroup(kOptionsPage) : nullptr;
    if (!page)
        return;
    page->SetEnabled(false);
    if (!page->HasComponent(500))
        return;
    iGUIComponent* cover = page->GetComponent(500);
    cover->SetVisible(true);
    if (cGUITransform* t = cover->GetTransform())
        t->Fade(0.0f, 1.0f, kLeaveFade, EVT_RETURN_TO_MAIN_MENU, 0, 0.0f, false);
}

void cHudPause::OnResumed()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || !gui->IsGroupShown(cBottomBarBuilder::kGroup) || !gui->IsGroupShown(kOptionsPage))
        return;
    cEventQueue& queue = cEventQueue::Instance();
    if (queue.WasPostedThisFrame(EVT_CLOSE_OPTIONS) || queue.WasPostedThisFrame(EVT_PAUSE_TO_MAIN_MENU))
        return;
    Freeze();
    queue.Post(EVT_GAME_PAUSED, nullptr, -1);
}
