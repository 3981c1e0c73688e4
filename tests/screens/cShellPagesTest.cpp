/*
 * Checks the small pages around the main menu: difficulty choice, quit question, end-of-story
 * notice and locked bonus chapter. Each test starts from a built menu with one profile, opens a
 * page by a click or a posted event, and reads the result from the components, the recorded
 * events, the sounds or the profile. Time moves only when a test steps it, which lets the tests
 * look just before and just after a delay.
 */
#include "MenuPagesTestSupport.h"

#include "game/screens/cDifficultyPage.h"
#include "game/screens/cQuitPage.h"
#include "game/screens/cShellNotices.h"

using namespace menutest;
using namespace guimgr;

namespace {

constexpr int kDifficulty = cDifficultyPage::kGroup;

class ShellPagesTest : public MenuPagesFixture {
protected:
    // The profile is made before Build, so the menu is built with a player already there.
    void SetUp() override
    {
        MenuPagesFixture::SetUp();
        m_profile = &MakeProfile(L"Anna");
        Build();
    }
    bool Ticked(int id) { return Get(kDifficulty, id)->AsCheckbox()->IsChecked(); }
    // Points at the profile MakeProfile returned; tests write its fields to set a starting state
    // and read them back after the clicks.
    cPlayerProfile* m_profile = nullptr;
};

TEST_F(ShellPagesTest, TheDifficultyPageOffersTheTopModeFirst)
{
    ASSERT_TRUE(Ticked(cDifficultyPage::kMediumBox)) << "as built";
    Queue().Post(EVT_SHOW_DIFFICULTY);
    EXPECT_TRUE(Shown(kDifficulty));
    EXPECT_TRUE(Ticked(cDifficultyPage::kEasyBox));
    EXPECT_FALSE(Ticked(cDifficultyPage::kMediumBox));
    EXPECT_FALSE(Ticked(cDifficultyPage::kHardBox));
}

TEST_F(ShellPagesTest, ClickingTheTickedBoxKeepsItSilentlyAndAnotherMovesTheTickWithASound)
{
    Queue().Post(EVT_SHOW_DIFFICULTY);
    Click(kDifficulty, cDifficultyPage::kEasyBox);
    EXPECT_TRUE(Ticked(cDifficultyPage::kEasyBox));
    // Checked before the next click, which does play effect 3 and would hide a wrong sound here.
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(3));

    Click(kDifficulty, cDifficultyPage::kHardBox);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(3));
    EXPECT_FALSE(Ticked(cDifficultyPage::kEasyBox));
    EXPECT_TRUE(Ticked(cDifficultyPage::kHardBox));
}

TEST_F(ShellPagesTest, ConfirmingStoresTheChosenModeAndClosingTheFrameLeavesItUnchosen)
{
    // Starting from 0 makes sure that the 2 found later was stored by the confirmation.
    m_profile->gameDifficulty = 0;
    Queue().Post(EVT_MENU_PLAY);
    ASSERT_TRUE(Shown(kDifficulty));
    Click(kDifficulty, cDifficultyPage::kMediumBox);
    Click(kDifficulty, 4);
    EXPECT_EQ(m_profile->gameDifficulty, 2);

    // A mode is set again so that the fall to 0 shows the close event clearing it.
    m_profile->gameDifficulty = 3;
    Events().clear();
    Queue().Post(107580);
    EXPECT_EQ(m_profile->gameDifficulty, 0);
    EXPECT_TRUE(Seen(EVT_UI_SOUND_CLOSE));
    EXPECT_TRUE(Seen(EVT_MENU_GROUP_HIDE));
}

TEST_F(ShellPagesTest, QuitYesSetsTheQuitRequestInTheSameDispatch)
{
    Click(kMainPageGroup, kMainPageQuit);
    ASSERT_TRUE(Shown(cQuitPage::kGroup));
    Events().clear();
    Click(cQuitPage::kGroup, 0);
    // The whole list is compared, in order, and no step is run first: the quit event must follow
    // within the click's own dispatch.
    EXPECT_EQ(EventIds(), (std::vector<int>{107560, EVT_UI_SOUND_CLOSE, EVT_QUIT}));
}

TEST_F(ShellPagesTest, QuitNoHidesThePage)
{
    Click(kMainPageGroup, kMainPageQuit);
    Click(cQuitPage::kGroup, 1);
    EXPECT_FALSE(Gui().FindGroup(cQuitPage::kGroup)->IsEnabled());
    EXPECT_FALSE(Seen(EVT_QUIT));
    Step(0.02);
    Step(0.02);
    Step(0.02);
    EXPECT_FALSE(Shown(cQuitPage::kGroup));
}

TEST_F(ShellPagesTest, TheFirstStoryEndShowsItsNoticeAfterASecondWithInputRefusedUntilThen)
{
    Queue().Post(EVT_STORY_END_1);
    Queue().Post(EVT_RESTORE_MENU);
    const wchar_t* text = Get(cShellNotices::kGameEndGroup, 2)->AsText()->GetText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text), L"Story done");
    EXPECT_EQ(m_menu->GetEndState(), 0);
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    // Hidden at 0.9 s and shown at 1.1 s, which brackets the one-second delay.
    Step(0.9);
    EXPECT_FALSE(Shown(cShellNotices::kGameEndGroup));
    Step(0.2);
    EXPECT_TRUE(Shown(cShellNotices::kGameEndGroup));
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));

    Click(cShellNotices::kGameEndGroup, 1);
    EXPECT_FALSE(Shown(cShellNotices::kGameEndGroup));
    // Closing the first notice swaps the text of this same group for the next ending.
    EXPECT_EQ(std::wstring(Get(cShellNotices::kGameEndGroup, 2)->AsText()->GetText()), L"All done");
}

TEST_F(ShellPagesTest, TheBonusChapterStaysLockedUntilTheMainGameIsFinished)
{
    m_profile->chapterindex = 0;
    Click(kMainPageGroup, kMainPageBonus);
    EXPECT_TRUE(Shown(cShellNotices::kBonusGroup));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(89));
    EXPECT_FALSE(Seen(EVT_MENU_PLAY));
    Click(cShellNotices::kBonusGroup, 3);
    EXPECT_FALSE(Shown(cShellNotices::kBonusGroup));
}

} // namespace
