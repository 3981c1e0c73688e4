/*
 * Drives the main menu through its event queue and checks what follows: the recorded events, the
 * shown groups and their order, the log and the sounds. A posted event is handled before Post
 * returns, so its results can be checked on the next line. Delayed work needs Step, which moves
 * time on, or a direct Update of the menu. The fixtures write their data files, register the menu
 * and then clear the recorded events. Shown groups and the current profile carry over inside a
 * test, so the loops over cases set them again.
 */
#include "MainMenuTestSupport.h"

#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cText.h"
#include "game/hud/cUICartridge.h"
#include "game/hud/hudEventIds.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/mainPage.h"
#include "game/state/cEntryCartridge.h"
#include "game/uikit/FramedWindow.h"
#include "platform/os/Mouse.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace menutest;
using namespace guimgr;

namespace {

constexpr int kPage = 103172; // the options page

class MainMenuFlowTest : public MainMenuFixture {
protected:
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        // The files must exist before RegisterMenu, which loads the menu's data. The space after
        // the comma belongs to the text, because the name is appended directly to it.
        WriteTable("data/Text/ui.txt", u"welcome=Welcome, \n");
        // These are the two hover sounds. They are long enough for sound 6 to be still playing
        // when the hover test moves to a second button.
        for (const char* effect : {"data/Audio/SFX/6.ogg", "data/Audio/SFX/46.ogg"})
            WriteSound(effect, 10.0);
        RegisterMenu();
        // Drops the events of the start-up, so the exact lists compared in the tests begin with
        // the test's own post.
        Events().clear();
    }
    void TearDown() override
    {
        // The source is global and would otherwise feed this test's pointer position to the next
        // one.
        plat::SetCursorPosSource(nullptr);
        MainMenuFixture::TearDown();
    }

    // The pointer on a pixel of the 1024 x 768 game area (the window's client area).
    void PointAt(int x, int y)
    {
        // The window's corner is copied when PointAt is called, so a window moved later needs a
        // new call. PointAt(514, 620) reports the screen point (left + 514, top + 620).
        const cScreenGeometry& g = cScreenGeometry::Get();
        plat::SetCursorPosSource([x, y, left = g.clientArea.left, top = g.clientArea.top] {
            return plat::ScreenPoint{left + x, top + y};
        });
    }

    // The result is dereferenced at once, so the id must belong to an existing group. For an id
    // that may be gone, use Shown.
    cGUIMenu& Group(int id) { return *Gui().FindGroup(id); }
    bool Shown(int id) { return Gui().IsGroupShown(id); }
    int TopGroup()
    {
        // The ids come in drawing order with the topmost last. 0 stands for no group shown at all.
        std::vector<int> ids;
        Gui().GetShownGroupIds(ids);
        return ids.empty() ? 0 : ids.back();
    }
    // Counts from the last Events().clear(), not from the start of the test.
    bool Seen(int id) { return CountEvents(id) > 0; }
};

TEST_F(MainMenuFlowTest, ShowPutsThePageOnTopEnabledInTheSameDispatch)
{
    Gui().ShowGroup(kMainPageGroup);
    // The group id travels in the parameter and the sender stays null. The hide event has the same
    // form.
    Queue().Post(EVT_MENU_GROUP_SHOW, nullptr, kPage);

    EXPECT_TRUE(Shown(kPage));
    EXPECT_EQ(TopGroup(), kPage);
    EXPECT_TRUE(Group(kPage).IsVisible());
    EXPECT_TRUE(Group(kPage).IsEnabled());
    // No Step has run yet, so the second event was posted while the first was being handled.
    EXPECT_EQ(EventIds(), (std::vector<int>{EVT_MENU_GROUP_SHOW, EVT_MENU_GROUP_SHOWN}));

    // A page shown earlier comes back to the top.
    Queue().Post(EVT_MENU_GROUP_SHOW, nullptr, kMainPageGroup);
    EXPECT_EQ(TopGroup(), kMainPageGroup);
}

TEST_F(MainMenuFlowTest, HideDisablesAtOnceAndHidesTwoFramesLater)
{
    // Errors are compared with a count taken here, so ones logged during start-up don't matter.
    const int errorsBefore = m_log.ErrorsFrom("cMainMenuCartridge");
    Queue().Post(EVT_MENU_GROUP_SHOW, nullptr, kPage);
    Queue().Post(EVT_MENU_GROUP_HIDE, nullptr, kPage);
    // A page on its way out must not take clicks, though it is still drawn until the second frame.
    EXPECT_FALSE(Group(kPage).IsEnabled());
    EXPECT_TRUE(Shown(kPage));

    Step(0.02);
    EXPECT_TRUE(Shown(kPage)) << "one frame later";
    Step(0.02);
    EXPECT_FALSE(Shown(kPage)) << "two frames later";
    EXPECT_EQ(m_log.ErrorsFrom("cMainMenuCartridge"), errorsBefore);
}

TEST_F(MainMenuFlowTest, HideOfAHiddenOrMissingGroupIsReportedAndChangesNothing)
{
    // Enabled by hand, so that a refused hide which still disabled the group would be noticed
    // below.
    Group(kPage).SetEnabled(true);
    Queue().Post(EVT_MENU_GROUP_HIDE, nullptr, kPage);
    // The three messages differ only in their number, which tells the refusals apart: 3315 for a
    // group that is not shown, 3309 for hiding an unknown id, 3266 for showing one.
    EXPECT_TRUE(m_log.Contains("--->Error in file: cMainMenuCartridge, on line:3315"));
    EXPECT_TRUE(Group(kPage).IsEnabled());
    EXPECT_FALSE(Shown(kPage));
    // Without this event the delayed hide was never started.
    EXPECT_FALSE(Seen(EVT_MENU_GROUP_HIDE_STEP));

    Queue().Post(EVT_MENU_GROUP_HIDE, nullptr, 999999);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cMainMenuCartridge, on line:3309"));
    Queue().Post(EVT_MENU_GROUP_SHOW, nullptr, 999999);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cMainMenuCartridge, on line:3266"));
}

TEST_F(MainMenuFlowTest, APageRemovedWhileItHidesIsLeftAlone)
{
    Queue().Post(EVT_MENU_GROUP_SHOW, nullptr, kPage);
    Queue().Post(EVT_MENU_GROUP_HIDE, nullptr, kPage);
    // The group disappears between the hide request and the frame that would complete it, so the
    // pending hide must look the id up again and cope with finding nothing. Three steps go one
    // past the usual two frames.
    Gui().RemoveGroup(kPage);
    Step(0.02);
    Step(0.02);
    Step(0.02);
    EXPECT_FALSE(Shown(kPage));
}

// The play request, by the current player's state.
struct sPlayCase {
    const char* what;
    const wchar_t* name;
    // 0 and 1 let play go on, while 2 brings the notice that the game is finished.
    int chapterindex;
    // 0 means not chosen yet, and the request then asks for it before play can start.
    int difficulty;
    std::function<void(cGUIManager&)> prepare; // the difficulty page's state
    int posted;          // the event that answers the request, or 0
    bool curtain;        // the curtain fades in and play starts
    // What the profile holds after the request. It differs from difficulty only where the choice
    // is read from the open page, 0 becoming 2.
    int storedDifficulty;
};

const sPlayCase kPlayCases[] = {
    {"no real player yet", L"tq__", 0, 1, nullptr, EVT_OPEN_NEW_PLAYER, false, 1},
    {"both stories finished", L"Anna", 2, 1, nullptr, EVT_SHOW_GAME_END_NOTICE, false, 1},
    {"no difficulty chosen", L"Anna", 0, 0, nullptr, EVT_SHOW_DIFFICULTY, false, 0},
    {"difficulty chosen on its page", L"Anna", 0, 0,
     [](cGUIManager& gui) {
         gui.ShowGroup(103033);
         // Exactly one of the three boxes ends up checked: 2 is cleared, 3 is set, 33 is cleared.
         // Box 3 stands for difficulty 2, which is the value stored.
         for (int id : {2, 3, 33})
             gui.FindGroup(103033)->GetComponent(id)->AsCheckbox()->SetChecked(id == 3);
     },
     0, true, 2},
    {"a player ready to play", L"Anna", 1, 3, nullptr, 0, true, 3},
};

TEST_F(MainMenuFlowTest, PlayRequestGoesWhereThePlayerStands)
{
    for (const sPlayCase& c : kPlayCases) {
        SCOPED_TRACE(c.what);
        cPlayerProfile& profile = MakeProfile(c.name);
        profile.chapterindex = c.chapterindex;
        profile.gameDifficulty = c.difficulty;
        // Takes away the curtain or page left by the case before, which would otherwise spoil the
        // checks on shown groups. It has to come before prepare, which shows a page of its own.
        Gui().HideAllGroups();
        if (c.prepare)
            c.prepare(Gui());
        // Stopped first, so that finding it active at the end proves that this request started it.
        cCartridgeManager::Instance().Stop(cEntryCartridge::kCartridgeId);
        Events().clear();

        Queue().Post(EVT_MENU_PLAY);

        if (c.posted) {
            EXPECT_TRUE(Seen(c.posted));
        }
        // The menu remembers that play was asked for, so that it can go on once the player has
        // been created.
        if (c.posted == EVT_OPEN_NEW_PLAYER) {
            EXPECT_TRUE(m_menu->IsPlayAfterCreate());
        }
        if (c.posted == EVT_SHOW_DIFFICULTY) {
            EXPECT_EQ(EventIds(), (std::vector<int>{EVT_MENU_PLAY, EVT_UI_SOUND_OPEN, EVT_SHOW_DIFFICULTY,
                                                    EVT_MENU_GROUP_SHOW, EVT_MENU_GROUP_SHOWN}));
        }
        EXPECT_EQ(profile.gameDifficulty, c.storedDifficulty);
        EXPECT_EQ(Shown(cMainMenuCartridge::kCurtainGroup), c.curtain);
        // Half a second is longer than the curtain's 0.35 s, so a play start wrongly set going
        // would show up here.
        if (!c.curtain) {
            Step(0.5);
            EXPECT_FALSE(Seen(EVT_ENTER_PLAY));
            continue;
        }
        EXPECT_EQ(TopGroup(), cMainMenuCartridge::kCurtainGroup);
        // The two steps lie on either side of 0.35 s: 0.2 is too early and 0.4 is past it.
        Step(0.2);
        EXPECT_FALSE(Seen(EVT_ENTER_PLAY)) << "the curtain takes 0.35 s";
        Step(0.2);
        EXPECT_EQ(CountEvents(EVT_ENTER_PLAY), 1);
        EXPECT_TRUE(cCartridgeManager::Instance().Find(cEntryCartridge::kCartridgeId)->IsActive())
            << "the scene container starts afresh";
        EXPECT_EQ(m_menu->GetBackgroundVideo().GetPlayer(), nullptr);
        // Entering play let the video's player go, so it is loaded again for the next case, which
        // starts from the menu.
        m_menu->LoadBackgroundVideo();
    }
}

// A bag scrolled by one player must not hide another player's objects: the play request moves
// the bag to the end of the list of whoever plays now.
class PlayBagTest : public MainMenuFlowTest {
protected:
    void TearDown() override
    {
        // The object manager is a singleton and would keep this test's objects for the next one.
        cInventoryObjectManager::Instance().Clear();
        MainMenuFlowTest::TearDown();
    }

    // The current player carries n catalogue objects first.., each with an icon of its own.
    void Carry(int first, int n)
    {
        cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
        // Registers the ids first to first + n - 1, so Carry(500001, 10) ends at 500010, and n = 0
        // adds nothing. Ranges of different calls must not overlap.
        for (int id = first; id < first + n; ++id) {
            const std::string icon = "data/Inventory/icon" + std::to_string(id) + ".png";
            // The picture is written before its path is handed to the object.
            WritePicture(icon, 64, 64);
            cInventoryObject* item = cInventoryObjectManager::Instance().Register(0, id, L"item");
            item->SetImagePaths(Wide(icon).c_str(), nullptr, nullptr);
            profile->AddToInventory(item, true);
            profile->MarkItemFound(id);
        }
    }
    void PlayAndRedraw()
    {
        Queue().Post(EVT_MENU_PLAY);
        // The refresh goes straight to the HUD, so that the slots show the bag as the play request
        // left it.
        m_menu->GetHud().OnEvent(EVT_INVENTORY_REFRESH, nullptr, -1);
    }
    int ShownSlots()
    {
        int n = 0;
        // The bar has six slots, components 10 to 15, and a slot without an object is hidden.
        for (int k = 0; k < 6; ++k)
            n += Group(cUICartridge::kBarGroup).GetComponent(10 + k)->IsVisible() ? 1 : 0;
        return n;
    }
    int Offset() { return m_menu->GetHud().GetBag().GetScrollOffset(); }
};

// The expected offset is the number of objects beyond the six slots, never below 0: eight objects
// give 2 with six shown, while two objects give 0 with two shown.
TEST_F(PlayBagTest, ThePlayRequestShowsTheEndOfThePlayersOwnBag)
{
    struct {
        const char* what;
        const wchar_t* name; // the player who plays after Anna, made now
        int objects;
        int offset;
        int shown;
    } const cases[] = {
        {"another player with two objects", L"Bert", 2, 0, 2},
        {"a new player with an empty bag", L"Cleo", 0, 0, 0},
        {"another player with eight objects", L"Dora", 8, 2, 6},
    };
    // With a difficulty set, the play request goes through instead of opening the difficulty page.
    MakeProfile(L"Anna").gameDifficulty = 1;
    Carry(500001, 10);
    // Moves on by each player's count, so that no id is registered twice.
    int nextId = 600001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Anna plays with her bag scrolled to the far end of her ten objects.
        MakeProfile(L"Anna");
        PlayAndRedraw();
        for (int i = 0; i < 4; ++i)
            m_menu->GetHud().OnEvent(107008, nullptr, -1);
        // Ten objects over six slots make 4 the last offset. It is asserted because the case
        // proves nothing unless an offset is there to be left over.
        ASSERT_EQ(Offset(), 4);

        MakeProfile(c.name).gameDifficulty = 1;
        Carry(nextId, c.objects);
        nextId += c.objects;
        PlayAndRedraw();
        EXPECT_EQ(Offset(), c.offset);
        EXPECT_EQ(ShownSlots(), c.shown);
    }
}

TEST_F(MainMenuFlowTest, GreetingTakesASmallerFontWhenTheNameIsLong)
{
    struct {
        const wchar_t* name;
        // The first font whose width fits is taken. The widths in the table put the limit between
        // 201 pixels, which is accepted, and 208, which is refused.
        int font;
        bool visible;
    } cases[] = {
        // "Welcome, " and the name in Liberation Serif: 201 pixels at 30.
        {L"Annab", 101008, true},
        // 221 at 30, 197 at 28 italic.
        {L"Annabel", 101012, true},
        // 235 at 30, 208 at 28 italic, 175 at 23 italic.
        {L"Anna Lee", 101005, true},
        {L"TQ__", 101008, false},
    };
    iGUIComponent* greeting = Group(kMainPageGroup).GetComponent(kMainPageGreeting);
    cText* text = greeting->AsText();
    ASSERT_NE(text, nullptr);
    for (const auto& c : cases) {
        // Narrows the name character by character, which works because the names are plain ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        MakeProfile(c.name);
        Queue().Post(EVT_GREETING_REFRESH);
        EXPECT_EQ(text->GetFont(), FindFontById(c.font));
        // The exclamation mark is not in the text table, so the menu adds it. The text is set even
        // when the greeting is hidden.
        EXPECT_EQ(std::wstring(text->GetText()), std::wstring(L"Welcome, ") + c.name + L"!");
        EXPECT_EQ(text->IsVisible(), c.visible);
    }
}

TEST_F(MainMenuFlowTest, HoverPlaysOneSoundPerChangeOfButton)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    Gui().ShowGroup(kMainPageGroup);

    // The pointer must be placed before the post, because the handler finds the button from its
    // position.
    PointAt(514, 620); // the play button
    Queue().Post(EVT_MAIN_BUTTON_HOVER);
    EXPECT_EQ(m_menu->GetHoveredButton(), kMainPagePlay);
    EXPECT_TRUE(sound.IsSfxPlaying(6));
    EXPECT_FALSE(sound.IsSfxPlaying(46));

    // Sound 6 still plays, so the next button takes the other hover sound.
    PointAt(235, 725); // options
    Queue().Post(EVT_MAIN_BUTTON_HOVER);
    EXPECT_EQ(m_menu->GetHoveredButton(), kMainPageOptions);
    EXPECT_TRUE(sound.IsSfxPlaying(46));

    // Staying on the same button plays nothing more.
    sound.StopSfx(46);
    // Sound 6 is still playing, so a wrongly repeated hover would start 46 again, which was
    // stopped just above.
    Queue().Post(EVT_MAIN_BUTTON_HOVER);
    EXPECT_FALSE(sound.IsSfxPlaying(46));
}

TEST_F(MainMenuFlowTest, APressDraggedOutOnTheLeftCountsAsReleased)
{
    std::uint8_t leftDown = 1;
    // The menu keeps this pointer to a local variable, so it is taken back before the test
    // returns.
    m_menu->SetLeftButtonFlag(&leftDown);
    Gui().ShowGroup(kMainPageGroup);

    PointAt(10, 300);
    m_menu->Update();
    EXPECT_EQ(leftDown, 1) << "inside the picture the press goes on";
    EXPECT_FALSE(Seen(EVT_MOUSE_LEFT_UP));

    PointAt(-5, 300);
    m_menu->Update();
    // The second update finds the flag already cleared and must not post the release again.
    m_menu->Update();
    EXPECT_EQ(leftDown, 0);
    EXPECT_EQ(CountEvents(EVT_MOUSE_LEFT_UP), 1);

    // Only while the main page is shown.
    leftDown = 1;
    // The pointer is still at -5, so only the hidden page can keep the flag at 1.
    Gui().HideGroup(kMainPageGroup);
    m_menu->Update();
    EXPECT_EQ(leftDown, 1);
    m_menu->SetLeftButtonFlag(nullptr);
}

TEST_F(MainMenuFlowTest, LeavingPlayAfterAStoryShowsTheEndScreenOnly)
{
    MakeProfile(L"Anna");
    Queue().Post(EVT_RETURN_TO_MAIN_MENU, nullptr, 1);
    EXPECT_TRUE(Seen(EVT_SHOW_END_SCREEN));
    // The scenes are checked for unloading after one more frame, and the ordinary return to the
    // menu must not have happened by then either.
    Step(0.02);
    EXPECT_TRUE(Seen(EVT_UNLOAD_ALL_SCENES));
    EXPECT_FALSE(Seen(EVT_RESTORE_MENU));
}

TEST_F(MainMenuFlowTest, QuitButtonOpensItsFramedPageAndTheFrameClosesIt)
{
    constexpr int kQuit = 103186;
    // Shown first, so that there is a page below to come back to the top when the quit page goes.
    Queue().Post(EVT_MENU_GROUP_SHOW, nullptr, kMainPageGroup);
    Events().clear();
    Queue().Post(EVT_OPEN_QUIT_CONFIRM, Group(kMainPageGroup).GetComponent(kMainPageQuit), -1);
    EXPECT_EQ(EventIds(), (std::vector<int>{EVT_OPEN_QUIT_CONFIRM, EVT_UI_SOUND_OPEN, EVT_MENU_GROUP_SHOW,
                                            EVT_MENU_GROUP_SHOWN}));
    EXPECT_EQ(TopGroup(), kQuit);
    EXPECT_TRUE(Group(kQuit).IsEnabled());

    // The quit page's frame: 468 x 238 about the screen centre, closed by its close button.
    ASSERT_TRUE(Group(kQuit).HasComponent(512 + kFrameCloseButton));
    iGUIComponent* close = Group(kQuit).GetComponent(512 + kFrameCloseButton);
    EXPECT_EQ(close->GetEventTag(), EVT_CLOSE_QUIT_CONFIRM);
    Events().clear();
    // The frame's click handler knows nothing of the page. It posts the event given in the
    // parameter, here the close button's own tag.
    Queue().Post(EVT_FRAME_CLOSE_CLICK, close, close->GetEventTag());
    // The close sound comes twice, once for the frame's button and once for the page's close
    // event.
    EXPECT_EQ(EventIds(), (std::vector<int>{EVT_FRAME_CLOSE_CLICK, EVT_UI_SOUND_CLOSE, EVT_CLOSE_QUIT_CONFIRM,
                                            EVT_UI_SOUND_CLOSE, EVT_MENU_GROUP_HIDE, EVT_MENU_GROUP_HIDE_STEP}));
    EXPECT_FALSE(Group(kQuit).IsEnabled());
    Step(0.02);
    Step(0.02);
    EXPECT_FALSE(Shown(kQuit));
    EXPECT_EQ(TopGroup(), kMainPageGroup);
}

TEST_F(MainMenuFlowTest, PopupsGetTheirFrameAndTheCloseButtonPostsTheCloseEvent)
{
    constexpr int kPopupGroup = 136900;
    Gui().AddGroup(kPopupGroup);
    // Centred on (512, 384), the window covers 237 to 787 across and 119 to 649 down, inside the
    // 1024 x 768 area.
    PopupWindowDesc desc;
    desc.w = 550;
    desc.h = 530;
    desc.group = kPopupGroup;
    desc.start_id = 120000;
    desc.centreX = 512;
    desc.centreY = 384;
    desc.closeButton = 1;
    desc.on_close = EVT_ZOOM_CLOSE;
    // The description is passed by address and is read during the post, so a local is enough.
    Queue().Post(EVT_SHOW_POPUP, &desc);
    ASSERT_TRUE(Group(kPopupGroup).HasComponent(120000 + kFrameCloseButton));
    EXPECT_EQ(Group(kPopupGroup).GetComponentCount(), 9);

    Events().clear();
    iGUIComponent* close = Group(kPopupGroup).GetComponent(120000 + kFrameCloseButton);
    Queue().Post(EVT_FRAME_CLOSE_CLICK, close, close->GetEventTag());
    // Only one close sound here, since the popup's close event brings none of its own.
    EXPECT_EQ(EventIds(), (std::vector<int>{EVT_FRAME_CLOSE_CLICK, EVT_UI_SOUND_CLOSE, EVT_ZOOM_CLOSE}));

    // A popup event without a description is reported and builds nothing to check.
    Queue().Post(EVT_SHOW_POPUP, nullptr);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cMainMenuCartridge, on line:2164"));
}

} // namespace
