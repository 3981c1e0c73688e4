/*
 * Builds the quit confirmation once and answers the events that open it, close it and carry out
 * the quit. Opening and closing set the group's enabled state at once but leave showing and hiding
 * to posted events. A yes passes through the owner twice, first as EVT_QUIT_CHAIN and then as
 * EVT_QUIT_CONFIRMED, by direct calls instead of the queue. Unknown events return false, so the
 * caller can offer them elsewhere.
 */
#include "game/screens/cQuitPage.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/mainMenuFrames.h"
#include "game/screens/pageKit.h"

using namespace pagekit;

namespace {
constexpr int EVT_QUIT_YES = 107560;
constexpr int EVT_QUIT_CHAIN = 107427;
} // namespace

void cQuitPage::Build()
{
    cGUIManager* gui = cGUIManager::Instance();
    // A group that already exists means the page was built, so a second call adds no duplicate
    // components.
    if (!gui || gui->FindGroup(kGroup))
        return;
    cGUIMenu* group = gui->AddGroup(kGroup);
    AddDimmer(kGroup, 99, 0.8f);
    AddPicture(kGroup, 100, L"data/UI/uigenericmenubg.png", 512.0f, 384.0f);
    if (cButton* yes = AddButton(kGroup, 0, L"data/MainMenu/yes0.png", L"data/MainMenu/yes1.png",
                                 L"data/MainMenu/yes2.png", 415.5f, 435.5f, EVT_QUIT_YES)) {
        yes->SetFilter(1);
        yes->SetPixelHitTest(true, 0.0f);
    }
    if (cButton* no = AddButton(kGroup, 1, L"data/MainMenu/no0.png", L"data/MainMenu/no1.png",
                                L"data/MainMenu/no2.png", 610.5f, 435.5f, EVT_CLOSE_QUIT_CONFIRM)) {
        no->SetFilter(1);
        no->SetPixelHitTest(true, 0.0f);
    }
    if (cText* text = AddText(kGroup, 2, L"quitoverconfirm", 101007, 21, 516.5f, 352.5f, 432.3f, 332.6f, false)) {
        text->SetColourBytes(218, 201, 156);
        SetBlackShadow(text, 0.75f, 1.0f);
    }
    BuildMenuPageFrame(kGroup);
    // The state is saved last so that the buttons, the text and the frame added just above are all
    // in place by then.
    group->SaveStateAll();
}

bool cQuitPage::OnEvent(int eventId, void*, int)
{
    cEventQueue& queue = cEventQueue::Instance();
    switch (eventId) {
    case EVT_OPEN_QUIT_CONFIRM:
        queue.Post(EVT_UI_SOUND_OPEN);
        SetGroupEnabled(kGroup, true);
        queue.Post(EVT_MENU_GROUP_SHOW, nullptr, kGroup);
        return true;
    case EVT_CLOSE_QUIT_CONFIRM:
        queue.Post(EVT_UI_SOUND_CLOSE);
        SetGroupEnabled(kGroup, false);
        queue.Post(EVT_MENU_GROUP_HIDE, nullptr, kGroup);
        return true;
    case EVT_QUIT_YES:
        queue.Post(EVT_UI_SOUND_CLOSE);
        m_owner.OnEvent(EVT_QUIT_CHAIN, nullptr, -1);
        return true;
    // Reached when the owner hands the chain event on to this page.
    case EVT_QUIT_CHAIN:
        m_owner.OnEvent(EVT_QUIT_CONFIRMED, nullptr, -1);
        return true;
    default:
        return false;
    }
}
