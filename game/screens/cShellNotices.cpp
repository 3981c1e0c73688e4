/*
 * Builds the shell's notices and its pause overlay as window groups and switches the notices on
 * events. Three notices share one layout driven by a table, while the bonus notice and the overlay
 * have their own. OnEvent shows and hides groups directly through the GUI manager, but open and
 * close sounds go through the event queue. The build methods must have run before an event can
 * bring up the matching group. The bonus chapter event either goes on to the owner as a play
 * request or ends in the locked notice.
 */
#include "game/screens/cShellNotices.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/mainMenuFrames.h"
#include "game/screens/pageKit.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/uikit/uiTexts.h"

#include <numbers>

using namespace pagekit;

namespace {
constexpr int EVT_RESTART_CLOSED = 107584;
constexpr int EVT_GAME_END_CLOSED = 107738;
constexpr int EVT_SHOW_WINDOW_SIZE_WARNING = 107388;
constexpr int EVT_WINDOW_SIZE_CLOSED = 107389;
constexpr int EVT_BONUS_NOTICE_CLOSED = 107600;
constexpr int kLineGameEndText = 3405;
constexpr int kLockedSound = 89;

// One row per notice of the shared layout: the group, its text key, the event of its close button,
// and the positions that differ between them.
struct sNotice {
    int group;
    const wchar_t* key;
    int closeEvent;
    float buttonX, buttonY;
    bool buttonTopLeft;
    float textTop;
};
constexpr sNotice kNotices[] = {
    {cShellNotices::kRestartGroup, L"restartnotice", EVT_RESTART_CLOSED, 384.5f, 409.8f, true, 288.8f},
    {cShellNotices::kGameEndGroup, L"gamedonenotice", EVT_GAME_END_CLOSED, 503.5f, 446.5f, false, 288.8f},
    {cShellNotices::kWindowSizeGroup, L"winwarning", EVT_WINDOW_SIZE_CLOSED, 384.5f, 396.5f, true, 268.8f},
};

// Without a GUI manager this does nothing, and OnEvent still reports the event as handled.
void Show(int group)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(group, false, false);
}

void Hide(int group)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(group);
}
} // namespace

void cShellNotices::BuildPauseOverlay()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || gui->FindGroup(kPauseGroup))
        return;
    gui->AddGroup(kPauseGroup);
    if (cWindow* shade = gui->AddWindow(kPauseGroup)) {
        // The shade starts at x -128 and is 1280 wide, so it ends at 1152 and covers 128 pixels
        // beyond each side of a page 1024 wide.
        shade->Init(0, 0, nullptr, pixelToWorldF(-128.0f, 0.0f), pixelSizeToWorldF(1280.0f, 768.0f));
        shade->SetColourBytes(0, 0, 0);
        shade->SetAlpha(0.5f);
    }
    // The shadow offset is passed in pixels, so the world length 0.003 is divided by kPixel first.
    if (cText* title = AddText(kPauseGroup, 1, L"gamepaused", 101011, 21, 512.0f, 350.7f, 631.9f, 133.0f, false))
        SetBlackShadow(title, 0.5f, 0.003f / kPixel);
    if (cText* hint = AddText(kPauseGroup, 2, L"resumehint", 101007, 21, 512.0f, 417.3f, 631.9f, 46.6f, false))
        SetBlackShadow(hint, 0.5f, 0.002f / kPixel);
}

void cShellNotices::BuildNotices()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    for (const sNotice& n : kNotices) {
        // The test is made for each notice, so one that exists is skipped and the rest are still
        // built.
        if (gui->FindGroup(n.group))
            continue;
        gui->AddGroup(n.group);
        AddDimmer(n.group, 99, 0.8f);
        AddPicture(n.group, 100, L"data/UI/uigenericmenubg.png", 512.0f, 384.0f);
        if (cButton* close = AddButton(n.group, 1, L"data/MainMenu/close0.png", L"data/MainMenu/close1.png",
                                       L"data/MainMenu/close2.png", n.buttonX, n.buttonY, n.closeEvent)) {
            close->SetFilter(1);
            // With the flag set, SetPosition applies the same coordinates again and replaces the
            // placement AddButton made. The game-end notice has the flag off and keeps AddButton's
            // placement, so its numbers can't be compared directly with the other two.
            if (n.buttonTopLeft)
                close->SetPosition(pixelToWorldF(n.buttonX, n.buttonY));
        }
        if (cText* text = AddText(n.group, 2, n.key, 101007, 21, 344.3f, n.textTop, 332.6f, 133.0f, true)) {
            text->SetColourBytes(218, 201, 156);
            SetBlackShadow(text, 0.75f, 1.0f);
        }
        BuildMenuPageFrame(n.group);
    }
}

void cShellNotices::BuildBonusNotice()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || gui->FindGroup(kBonusGroup))
        return;
    gui->AddGroup(kBonusGroup);
    AddDimmer(kBonusGroup, 0, 0.95f);
    AddPicture(kBonusGroup, 1, L"data/Extras/bonusna.png", 512.0f, 355.0f);
    if (cText* text = AddText(kBonusGroup, 2, L"bonusna0", 101016, 21, 558.5f, 505.5f, 332.6f, 199.5f, false)) {
        text->SetColourBytes(255, 225, 180);
        // SetRotation is given radians: 10 degrees come to about 0.175.
        text->SetRotation(10.0f * std::numbers::pi_v<float> / 180.0f);
        text->SetFilter(2);
        text->SetOutline(0.8f, 2, 0xFF50312Bu);
    }
    AddButton(kBonusGroup, 3, L"data/MainMenu/close0.png", L"data/MainMenu/close1.png", L"data/MainMenu/close2.png",
              528.0f, 709.5f, EVT_BONUS_NOTICE_CLOSED);
}

bool cShellNotices::OnEvent(int eventId, void*, int)
{
    cEventQueue& queue = cEventQueue::Instance();
    switch (eventId) {
    case EVT_SHOW_RESTART_NOTICE:
        queue.Post(EVT_UI_SOUND_OPEN);
        Show(kRestartGroup);
        return true;
    case EVT_RESTART_CLOSED:
        Hide(kRestartGroup);
        queue.Post(EVT_UI_SOUND_CLOSE);
        return true;
    case EVT_SHOW_GAME_END_NOTICE:
        queue.Post(EVT_UI_SOUND_OPEN);
        Show(kGameEndGroup);
        // This notice alone also sets the input rectangle, with x from -1 to 1 and y from 1 down
        // to -1.
        if (cGUIManager* gui = cGUIManager::Instance())
            gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
        return true;
    case EVT_GAME_END_CLOSED:
        Hide(kGameEndGroup);
        queue.Post(EVT_UI_SOUND_CLOSE);
        // The table's text is put back on closing, so wording that was set on this component for
        // one showing does not stay for the next.
        if (cText* text = Text(kGameEndGroup, 2, kLineGameEndText))
            text->SetText(GetUITextTable().Get(L"gamedonenotice"));
        return true;
    case EVT_SHOW_WINDOW_SIZE_WARNING:
        queue.Post(EVT_UI_SOUND_OPEN);
        Show(kWindowSizeGroup);
        return true;
    case EVT_WINDOW_SIZE_CLOSED:
        queue.Post(EVT_UI_SOUND_CLOSE);
        Hide(kWindowSizeGroup);
        return true;
    case EVT_BONUS_CHAPTER: {
        const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
        // No current profile counts as locked, just like chapterindex 0. From chapterindex 1 on,
        // the owner gets EVT_MENU_PLAY directly and no notice appears.
        if (profile && profile->chapterindex > 0) {
            m_owner.OnEvent(EVT_MENU_PLAY, nullptr, -1);
            return true;
        }
        Show(kBonusGroup);
        PlayEffect(kLockedSound, 1.0f);
        return true;
    }
    case EVT_BONUS_NOTICE_CLOSED:
        queue.Post(EVT_UI_SOUND_CLOSE);
        Hide(kBonusGroup);
        return true;
    default:
        return false;
    }
}
