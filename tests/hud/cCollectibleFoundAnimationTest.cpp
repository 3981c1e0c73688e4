/*
 * Follows a found collectible figure from the posted record to its end: the count and saved state
 * in the profile, the figure played on the bar, the sound, the counter's bump and the one-time
 * tip. The fixture shows three figure windows in a scene group, and a find hands one of them over
 * in an EVT_COLLECTIBLE_FOUND record. Bits 10 and 30 of the profile's tutbits steer the tip:
 * showing it sets both, and tests that do not want it set one beforehand.
 */
#include "HudPanelsTestSupport.h"
#include "game/hud/cCollectibleFoundAnimation.h"
#include "game/hud/hudRecords.h"
#include "game/state/cPlayerProfile.h"

using namespace hudtest;
using guimgr::CountEvents;

namespace {

constexpr int kTip = cCollectibleFoundAnimation::kTipGroup;

class FoundAnimationTest : public HudPanelsTest {
protected:
    void SetUp() override
    {
        HudPanelsTest::SetUp();
        m_profile->isMapAvailable = 1;
        StartHud();
        Gui().ShowGroup(kSceneGroup, false, false);
        // The windows get ids 40 to 42. Id 40 together with the group is the key under which a
        // test below looks up the saved state.
        for (int i = 0; i < 3; ++i)
            m_figures[i] = SceneWindow(kSceneGroup, 40 + i, 300 + 50 * i, 300, 40, 60);
    }
    void FindFigure(int i, int variant = -1)
    {
        // A variant of -1 leaves the choice to the animation's own turn; another value asks for
        // that variant.
        CollectibleFoundInfo info;
        info.window = m_figures[i];
        info.lift = 6;
        info.variant = variant;
        Post(EVT_COLLECTIBLE_FOUND, &info, -1);
    }
    const cCollectibleFoundAnimation& Animation() { return m_hud->GetFoundAnimation(); }

    cWindow* m_figures[3] = {};
};

TEST_F(FoundAnimationTest, FindsTakeTheVariantsInTurnEachWithItsSound)
{
    m_profile->tutbits = 1 << 10;
    LoadSounds({86, 87, 88});
    // The turn starts at 1, and the sounds run against the variants: 1 goes with 88, 2 with 87, 0
    // with 86.
    const int variants[] = {1, 2, 0};
    const int sounds[] = {88, 87, 86};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        FindFigure(i);
        EXPECT_EQ(Animation().GetVariant(), variants[i]);
        for (int id : {86, 87, 88})
            EXPECT_EQ(Playing(id), id == sounds[i]) << id;
        EXPECT_TRUE(Animation().IsRunning());
        Frames(90);
        EXPECT_FALSE(Animation().IsRunning());
        // A sound still playing would count against the next find, which expects one of the three
        // and silence from the others.
        StopAllSounds({86, 87, 88});
    }
    EXPECT_EQ(CountEvents(EVT_COLLECTIBLE_FLIGHT_DONE), 4); // the wobble's two windows both end
    EXPECT_EQ(Animation().GetHopSide(), 1);
    // A scene may ask for a variant.
    FindFigure(0, 2);
    EXPECT_EQ(Animation().GetVariant(), 2);
}

TEST_F(FoundAnimationTest, TheFigureIsCountedHiddenForGoodAndPlayedOnTheBar)
{
    m_profile->tutbits = 1 << 30;
    FindFigure(0);
    EXPECT_FALSE(m_figures[0]->IsVisible());
    EXPECT_FALSE(m_figures[0]->IsEnabled());
    EXPECT_EQ(m_profile->foundZododCount, 1);
    const cPlayerProfile::sObjectState* saved = m_profile->FindObjectState(40, kSceneGroup);
    ASSERT_NE(saved, nullptr);
    EXPECT_FALSE(saved->visible);
    EXPECT_FALSE(saved->enabled);
    EXPECT_STREQ(TextOf(BarComponent(506)), L"1");
    iGUIComponent* figure = BarComponent(cCollectibleFoundAnimation::kFigure);
    EXPECT_TRUE(figure->IsVisible());
    // No frame has been stepped yet, so this compares the starting point: the bar's figure begins
    // where the scene's figure stood.
    EXPECT_NEAR(figure->GetCentre().x, m_figures[0]->GetCentre().x, 1e-4f);
    // No tip: a scene's tutorial step is introducing the figures.
    EXPECT_FALSE(InputLocked());
    Frames(150);
    EXPECT_FALSE(Gui().IsGroupShown(kTip));
}

TEST_F(FoundAnimationTest, TheFirstFindBlocksInputForTwoSecondsThenShowsTheTipOnce)
{
    FindFigure(0);
    EXPECT_TRUE(InputLocked());
    // Two seconds are 120 frames at 60 a second, so 115 fall just short and the ten more go just
    // past.
    Frames(115);
    EXPECT_TRUE(InputLocked());
    EXPECT_FALSE(Gui().IsGroupShown(kTip));
    Frames(10);
    EXPECT_FALSE(InputLocked());
    EXPECT_TRUE(Gui().IsGroupShown(kTip));
    EXPECT_EQ(m_profile->tutbits & (1 << 10 | 1 << 30), 1 << 10 | 1 << 30);
    Post(EVT_COLLECTIBLE_TIP_CLOSE);
    EXPECT_FALSE(Gui().IsGroupShown(kTip));
    FindFigure(1);
    EXPECT_FALSE(InputLocked());
    Frames(150);
    EXPECT_FALSE(Gui().IsGroupShown(kTip));
}

TEST_F(FoundAnimationTest, ARecordWithoutAFigureIsReportedAndCountsNothing)
{
    m_profile->tutbits = 1 << 10;
    Post(EVT_COLLECTIBLE_FOUND, nullptr, -1);
    EXPECT_TRUE(Reported(3190));
    // A record left at its defaults names no window. It is refused under a number of its own, not
    // that of the null record.
    CollectibleFoundInfo empty;
    Post(EVT_COLLECTIBLE_FOUND, &empty, -1);
    EXPECT_TRUE(Reported(3199));
    EXPECT_EQ(m_profile->foundZododCount, 0);
}

TEST_F(FoundAnimationTest, TheCounterBumpsAndBlinksSixTimes)
{
    m_profile->tutbits = 1 << 10;
    // Taken before the find, so the check after 60 frames shows that the bump brought the counter
    // back to its place.
    const Vec2 home = BarComponent(506)->GetCentre();
    FindFigure(0);
    Frames(60);
    EXPECT_NEAR(BarComponent(506)->GetCentre().y, home.y, 1e-4f);
    EXPECT_EQ(CountEvents(EVT_COLLECTIBLE_BUMPED), 1);
    for (int id = EVT_COLLECTIBLE_BLINK_FIRST; id <= EVT_COLLECTIBLE_BLINK_LAST; ++id)
        EXPECT_EQ(CountEvents(id), 1) << id;
}

} // namespace
