/*
 * Shows three boxes of which one is ticked, with a name and a description for each mode. Build
 * makes the window group once, and afterwards the page is driven by events through OnEvent.
 * EVT_SHOW_DIFFICULTY resets the boxes and shows the group, a click on a box goes to Choose, and
 * closing clears the profile's difficulty. The choice itself is held in the boxes' ticks, not in a
 * member.
 */
#include "game/screens/cDifficultyPage.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/mainMenuFrames.h"
#include "game/screens/pageKit.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

using namespace pagekit;

namespace {
constexpr int EVT_EASY_BOX = 107153;
constexpr int EVT_MEDIUM_BOX = 107917;
constexpr int EVT_HARD_BOX = 107156;
constexpr int EVT_DIFFICULTY_CLOSED = 107580;

// One text of the page: its component id, its text key, its position and its height. The width is
// the same for all of them and is given in Build.
struct sModeText {
    int id;
    const wchar_t* key;
    float x, y, h;
    bool name; // the mode's name; else its description
};
// These ids share the group with the boxes (2, 3, 33), the pictures (1, 11), the dimmer (0) and
// the play button (4), so a new one must differ from those.
constexpr sModeText kTexts[] = {
    {6, L"difficulty1", 328.5f, 208.5f, 66.5f, true},  {7, L"difficulty2", 330.5f, 243.5f, 133.0f, false},
    {8, L"difficulty3", 328.5f, 333.5f, 66.5f, true},  {9, L"difficulty4", 331.5f, 368.5f, 133.0f, false},
    {88, L"difficulty5", 328.5f, 460.5f, 66.5f, true}, {99, L"difficulty6", 332.5f, 494.5f, 133.0f, false},
};
} // namespace

void cDifficultyPage::Build()
{
    cGUIManager* gui = cGUIManager::Instance();
    // A second call finds the group and does nothing, so the page is not built twice.
    if (!gui || gui->FindGroup(kGroup))
        return;
    gui->AddGroup(kGroup);
    AddDimmer(kGroup, 0, 0.8f, 1024.0f);
    if (cWindow* back = AddPicture(kGroup, 1, L"data/UI/uioptionsbg.png", 512.0f, 384.0f))
        back->SetFilter(2);
    if (cCheckbox* easy = AddCheckbox(kGroup, kEasyBox, L"data/UI/difc.png", L"data/UI/difu.png", 510.5f, 258.5f,
                                      EVT_EASY_BOX)) {
        easy->SetPixelHitTest(true, 0.0f);
        easy->SetChecked(false);
    }
    if (cCheckbox* medium = AddCheckbox(kGroup, kMediumBox, L"data/UI/difc1.png", L"data/UI/difu1.png", 510.5f,
                                        383.5f, EVT_MEDIUM_BOX)) {
        medium->SetPixelHitTest(true, 0.0f);
        // This tick lasts until EVT_SHOW_DIFFICULTY, which moves it to the easy box before the
        // page appears.
        medium->SetChecked(true);
    }
    if (cCheckbox* hard = AddCheckbox(kGroup, kHardBox, L"data/UI/difc2.png", L"data/UI/difu2.png", 510.5f, 510.5f,
                                      EVT_HARD_BOX)) {
        hard->SetPixelHitTest(true, 0.0f);
        hard->SetChecked(false);
    }
    // OnEvent does not take this button's event but returns false for it, leaving it to whoever
    // handles the play request.
    if (cButton* play = AddButton(kGroup, 4, L"data/ui/play0.png", L"data/ui/play1.png", L"data/ui/play2.png", 514.5f,
                                  603.5f, EVT_DIFFICULTY_CONFIRMED))
        play->SetPixelHitTest(true, 0.0f);
    for (const sModeText& t : kTexts) {
        cText* text = AddText(kGroup, t.id, t.key, t.name ? 101008 : 101001, 16, t.x, t.y, 399.1f, t.h, true);
        if (!text)
            continue;
        text->SetColourBytes(255, 225, 165);
        SetBlackShadow(text, t.name ? 0.75f : 0.5f, 0.002f / kPixel);
    }
    BuildMenuPageFrame(kGroup);
    AddPicture(kGroup, 11, L"data/MainMenu/d_choose.png", 511.5f, 164.5f);
}

// Makes the three boxes act as one choice. Clicking the ticked medium box clears it first, so no
// click is played, and the loop then ticks it again.
void cDifficultyPage::Choose(int box)
{
    // The box has already flipped itself: a click that ticked it is heard, one on the ticked
    // box is not, and it stays ticked either way.
    if (IsChecked(kGroup, box))
        PlayClick();
    for (int id : {kEasyBox, kMediumBox, kHardBox})
        SetChecked(kGroup, id, id == box);
}

bool cDifficultyPage::OnEvent(int eventId, void*, int)
{
    cEventQueue& queue = cEventQueue::Instance();
    switch (eventId) {
    case EVT_SHOW_DIFFICULTY:
        for (int id : {kEasyBox, kMediumBox, kHardBox})
            SetChecked(kGroup, id, id == kEasyBox);
        // The ticks are set directly while the showing goes through the queue, so the page appears
        // with the easy box already ticked.
        queue.Post(EVT_MENU_GROUP_SHOW, nullptr, kGroup);
        return true;
    case EVT_EASY_BOX:
        Choose(kEasyBox);
        return true;
    case EVT_MEDIUM_BOX:
        Choose(kMediumBox);
        return true;
    case EVT_HARD_BOX:
        Choose(kHardBox);
        return true;
    case EVT_DIFFICULTY_CLOSED:
        // 0 stands for no difficulty chosen. Without a current profile there is nothing to clear,
        // but the page still closes.
        if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
            profile->gameDifficulty = 0;
        queue.Post(EVT_MENU_GROUP_HIDE, nullptr, kGroup);
        queue.Post(EVT_UI_SOUND_CLOSE);
        return true;
    default:
        return false;
    }
}
