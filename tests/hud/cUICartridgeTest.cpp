/*
 * Checks the HUD cartridge as a whole: the groups it builds, how it starts, and how it answers
 * events for pausing, fading, scenes, rewards and sparkles. A test posts an event, calls Frame
 * where time has to pass, and reads the result from State(), the bar's components, the profile or
 * the count of sent events. Refusals are seen through Reported, which takes the number an error is
 * logged under. Timers and the inventory manager are shared by the whole process, so tests that
 * change them put them back at the end.
 */
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/eventIds.h"
#include "HudTestSupport.h"
#include "game/hud/hudEventIds.h"
#include "game/uikit/FramedWindow.h"
#include "game/state/cSceneRecord.h"
#include "game/state/sItemReceived.h"

#include <vector>

using namespace hudtest;
using guimgr::CountEvents;

namespace {

class HudCartridgeTest : public HudTest {};

TEST_F(HudCartridgeTest, InitBuildsEveryGroupAndTheWholeBar)
{
    for (int id : {103292, 103293, 103291, 103402, 103015, 103014, 103000, 103397, 103398, 103401, 103294, 103399,
                   103016, 103175, 103178, 103177, 103003, 103002, 103001, 103290, 103400})
        EXPECT_NE(Gui().FindGroup(id), nullptr) << id;
    cGUIMenu* bar = Gui().FindGroup(kBar);
    ASSERT_EQ(bar->GetComponentCount(), 75);
    EXPECT_EQ(bar->GetComponentAt(0)->GetId(), 999);
    EXPECT_EQ(bar->GetComponentAt(74)->GetId(), 2001);
    EXPECT_EQ(State().barComponents.size(), 75u);
    // 0, 5000, the twelve task markers, 6, 1002, six slots with their texts, 7, 8, the lock
    // box, 503, 504.
    ASSERT_EQ(State().slideList.size(), 33u);
    // The sizes are asserted because the lines after them index the ends. The slide list adds up
    // as 2 + 12 + 2 + 12 + 2 + 1 + 2 = 33.
    EXPECT_EQ(State().slideList.front().component->GetId(), 0);
    EXPECT_EQ(State().slideList.back().component->GetId(), 504);
    // Nothing shows until a scene starts the HUD.
    EXPECT_EQ(Gui().GetShownGroupCount(), 0);
}

TEST_F(HudCartridgeTest, TheHelpPanelHasItsFrameWithACloseButton)
{
    cGUIMenu* help = Gui().FindGroup(103014);
    // The parts of this panel's frame have ids counted from 512.
    ASSERT_TRUE(help->HasComponent(512 + kFrameCloseButton));
    StartHud();
    Post(EVT_HELP_PANEL_SHOW);
    EXPECT_TRUE(Gui().IsGroupShown(103014));
    EXPECT_TRUE(Gui().AlwaysReceivesInput(103014));
    Post(EVT_HELP_PANEL_CLOSE);
    EXPECT_FALSE(Gui().IsGroupShown(103014));
}

TEST_F(HudCartridgeTest, StartShowsTheBarPassingInputAndAddsAPendingRewardOnce)
{
    // The reward is registered with the manager first; the profile then names it only by its id in
    // waitingInvItem.
    cInventoryObject* item = cInventoryObjectManager::Instance().Register(0, 500123, nullptr);
    item->SetImagePaths(L"data/Inventory/item500123.png", nullptr, nullptr);
    m_profile->waitingInvItem = 500123;

    StartHud();
    EXPECT_TRUE(Gui().IsGroupShown(kBar));
    EXPECT_TRUE(Gui().PassesInputThrough(kBar));
    EXPECT_FALSE(Gui().AlwaysReceivesInput(kBar));
    EXPECT_TRUE(m_profile->IsItemInInventory(500123));
    // Back at -1, the profile has no reward pending, so the second start below finds nothing to
    // add and the list stays at one item.
    EXPECT_EQ(m_profile->waitingInvItem, -1);
    EXPECT_EQ(m_profile->inventoryList.size(), 1u);

    Cartridges().Stop(cUICartridge::kCartridgeId);
    StartHud();
    EXPECT_EQ(m_profile->inventoryList.size(), 1u);
    // The manager outlives the test, so the item must not be left in it.
    cInventoryObjectManager::Instance().Clear();
}

struct SceneStateCase {
    int param;
    int expectedScene;
    bool reported;
};

TEST_F(HudCartridgeTest, SceneStateChangeTable)
{
    // Each row starts from scene 7: -1 leaves it alone, 100 is reported and falls back to 0, and 5
    // is taken as it is.
    const SceneStateCase cases[] = {{-1, 7, false}, {100, 0, true}, {5, 5, false}};
    StartHud();
    for (const SceneStateCase& c : cases) {
        Post(EVT_SCENE_STATE_CHANGED, nullptr, 7);
        // The log is kept from row to row, so a report counts for this row only if it was not
        // there before.
        const bool before = Reported(2974);
        Post(EVT_SCENE_STATE_CHANGED, nullptr, c.param);
        EXPECT_EQ(State().currentScene, c.expectedScene) << c.param;
        EXPECT_EQ(Reported(2974) && !before, c.reported) << c.param;
    }
    // Bit 2 marks the scene that was entered; the record of scene 99, which was never posted, must
    // not have it.
    EXPECT_TRUE(m_profile->GetSceneRecord(5).map_sceneDiscoveredFlag & 2);
    EXPECT_FALSE(m_profile->GetSceneRecord(99).map_sceneDiscoveredFlag & 2);
}

// The pause of the HUD's menu button, with the options page the main menu would show.
class HudPauseTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        Gui().AddGroup(103172);
        // Shows the page as soon as the HUD asks for it. The HUD then finds group 103172 shown
        // when a resume notice arrives, and stays paused because of it.
        guimgr::OnEvent() = [this](int id, void*, int) {
            if (id == EVT_OPEN_OPTIONS)
                Gui().ShowGroup(103172, false, false);
        };
        StartHud();
    }
};

TEST_F(HudPauseTest, MenuPausesOptionsKeepPausedAndCloseResumes)
{
    cTimer game;      // group 0: stands still while paused
    cTimer frame(1);  // group 1: frozen by someone else beforehand
    cTimer::SetChannelFrozen(true, 1, 1, 0);

    Post(EVT_HUD_MENU_CLICK);
    EXPECT_EQ(CountEvents(EVT_OPEN_OPTIONS), 1);
    EXPECT_EQ(CountEvents(EVT_GAME_PAUSED), 1);
    EXPECT_EQ(game.GetChannelSpeed(0), 0.0f);
    EXPECT_TRUE(Gui().IsGroupShown(103172));
    Frame();

    // Re-activating the window while the page shows keeps the game paused.
    cTimer::SetChannelFrozen(false, 0, 0, 0);
    Post(EVT_GAME_RESUMED);
    // One pause from the menu click and one from the resume notice that came while the page was
    // shown. Group 0 was thawed by hand just before, so a speed of 0 proves a new freeze.
    EXPECT_EQ(CountEvents(EVT_GAME_PAUSED), 2);
    EXPECT_EQ(game.GetChannelSpeed(0), 0.0f);
    Frame();

    // Closing the page resumes, and its own resume notice does not pause again.
    Post(EVT_CLOSE_OPTIONS);
    // The notice posted above is the first of the two; closing the page sent the second.
    EXPECT_EQ(CountEvents(EVT_GAME_RESUMED), 2);
    EXPECT_EQ(CountEvents(EVT_GAME_PAUSED), 2);
    EXPECT_EQ(game.GetChannelSpeed(0), 1.0f);
    // Resuming thaws only what the pause froze.
    EXPECT_EQ(frame.GetChannelSpeed(0), 0.0f);
    // Freezing is static state of cTimer, so a group left frozen would stand still in later tests
    // too.
    cTimer::SetChannelFrozen(false, 1, 1, 0);
}

TEST_F(HudPauseTest, CloseOptionsWithoutTheBarResumesNothing)
{
    // Without the bar the HUD has no pause of its own to end, so the freeze set by hand below must
    // survive the closing event.
    Gui().HideGroup(kBar);
    cTimer game;
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    Post(EVT_CLOSE_OPTIONS);
    EXPECT_EQ(CountEvents(EVT_GAME_RESUMED), 0);
    EXPECT_EQ(game.GetChannelSpeed(0), 0.0f);
    cTimer::SetChannelFrozen(false, 0, 0, 0);
}

TEST_F(HudCartridgeTest, BarFadeEndsExactlyAtZeroAndOneWhateverTheFrameTimes)
{
    // Each list of frame times is repeated until the fade ends. Uneven steps such as 0.007, 0.307,
    // 0.557 and 0.564 seconds in total are there to overshoot the end of the fade, where the value
    // must be held to its limit.
    const std::vector<std::vector<float>> sequences = {
        {1.0f / 60.0f}, {1.0f / 30.0f}, {0.1f}, {0.007f, 0.3f, 0.25f}, {0.5f}, {0.013f}, {0.2f, 0.011f}};
    StartHud();
    for (const std::vector<float>& times : sequences) {
        Post(EVT_BAR_FADE_OUT);
        // A second request during the fade is ignored.
        Post(EVT_BAR_FADE_OUT);
        // barFadeMode is -1 while no fade runs. The limit of 500 frames keeps a fade that never
        // ends from hanging the test.
        for (int i = 0; State().barFadeMode >= 0 && i < 500; ++i)
            Frame(times[static_cast<size_t>(i) % times.size()]);
        // Compared exactly on purpose: a small rest left by adding up float steps would keep the
        // bar faintly visible, or never quite opaque after the fade-in.
        for (iGUIComponent* c : State().barComponents)
            ASSERT_EQ(c->GetAlphaMultiplier(1), 0.0f) << c->GetId();

        // Faded out, a fade-out request does nothing; a fade-in brings every part to 1.
        Post(EVT_BAR_FADE_OUT);
        EXPECT_EQ(State().barFadeMode, -1);
        Post(EVT_BAR_FADE_IN);
        for (int i = 0; State().barFadeMode >= 0 && i < 500; ++i)
            Frame(times[static_cast<size_t>(i) % times.size()]);
        for (iGUIComponent* c : State().barComponents)
            ASSERT_EQ(c->GetAlphaMultiplier(1), 1.0f) << c->GetId();
    }
}

TEST_F(HudCartridgeTest, OnTheHardestDifficultyTheHintButtonLeavesTheScreen)
{
    StartHud();
    m_profile->gameDifficulty = 3;
    Frame();
    // The button is moved, not hidden, so the test asks whether its usual place at 82, 754 still
    // hits it. The difficulty is applied in Frame, not when the profile changes.
    EXPECT_FALSE(BarComponent(30)->IsMouseOver(pixelToWorld(82, 754).x, pixelToWorld(82, 754).y));
    EXPECT_TRUE(BarComponent(15000)->IsVisible());
    EXPECT_TRUE(BarComponent(15001)->IsVisible());
    m_profile->gameDifficulty = 1;
    Frame();
    const Vec2 home = pixelToWorld(82, 754);
    EXPECT_NEAR(BarComponent(30)->GetCentre().x, home.x, 1e-5f);
    EXPECT_NEAR(BarComponent(30)->GetCentre().y, home.y, 1e-5f);
    EXPECT_FALSE(BarComponent(15000)->IsVisible());
}

TEST_F(HudCartridgeTest, TheCurtainHidesWhenItsFadeEnds)
{
    StartHud();
    Gui().ShowGroup(103001, false, false);
    Post(EVT_CURTAIN_DONE);
    EXPECT_FALSE(Gui().IsGroupShown(103001));
}

TEST_F(HudCartridgeTest, UnloadingTheScenesForgetsThePuzzleAndTheSpeaker)
{
    StartHud();
    // Shown by hand, so that finding it hidden afterwards is the work of the event.
    BarComponent(9999)->SetVisible(true);
    Post(EVT_SCENES_UNLOADED);
    EXPECT_EQ(State().currentPuzzleScene, -1);
    EXPECT_EQ(State().currentDialogue, -1);
    EXPECT_FALSE(BarComponent(9999)->IsVisible());
    EXPECT_EQ(CountEvents(EVT_HUD_RESET_LAYOUT), 1);
}

TEST_F(HudCartridgeTest, ARewardAfterAHiddenObjectRoundBringsTheLocationLayoutBack)
{
    StartHud();
    Post(EVT_SET_BACK_TARGET_HO, nullptr, 110020);
    EXPECT_EQ(State().panelLayout, 1);
    sItemReceived reward{500999, sItemReceived::kRoundRewardFlags};
    // The reward arrives while the hidden object layout is still on; only the step back after it
    // returns the layout to 0, and no hold may remain.
    Post(EVT_ITEM_RECEIVED, &reward, -1);
    Post(EVT_BACK);
    EXPECT_EQ(State().panelLayout, 0);
    EXPECT_EQ(State().panelHold, 0);
    EXPECT_EQ(BarComponent(999)->GetEventTag(), 110020);
}

// An event that needs a record, and the number under which its absence is reported.
struct NullRecordCase {
    int eventId;
    int line;
};

TEST_F(HudCartridgeTest, NullRecordsAreReportedAndNeverRead)
{
    StartHud();
    const NullRecordCase cases[] = {{EVT_HUD_IGNORE_RECT_ADD, 6554}, {EVT_SHOW_SPARKLE, 6026}, {EVT_OPEN_ZOOM, 7076}};
    int garbage[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const NullRecordCase& c : cases) {
        Post(c.eventId, nullptr, -1);
        EXPECT_TRUE(Reported(c.line)) << c.eventId;
        // A key event of the same id carries no record, whatever its data says.
        cEventQueue::Instance().Post(c.eventId, garbage, EVT_KEY_UP);
    }
    // Checked after both the null records and the key events, so neither kind may have left an
    // entry or opened a zoom.
    EXPECT_TRUE(m_hud->GetBackNavigation().IgnoreRects().empty());
    EXPECT_TRUE(m_hud->GetSparkles().Entries().empty());
    EXPECT_EQ(State().openZoomGroup, -1);

    // A sparkle record without one of its windows.
    cWindow* watched = SceneWindow(kSceneGroup, 1, 100, 100, 50, 50);
    // Each request fills in one of its two windows and leaves the other null, and each missing
    // window has its own report: 6031 for the sparkle, 6036 for the target.
    SparkleRequest noSparkle;
    noSparkle.target = watched;
    Post(EVT_SHOW_SPARKLE, &noSparkle);
    EXPECT_TRUE(Reported(6031));
    SparkleRequest noWatched;
    noWatched.sparkleWindow = watched;
    Post(EVT_SHOW_SPARKLE, &noWatched);
    EXPECT_TRUE(Reported(6036));
    EXPECT_TRUE(m_hud->GetSparkles().Entries().empty());
}

struct FootstepCase {
    int surface;
    bool refused;
};

TEST_F(HudCartridgeTest, FootstepsTakeOnlyTheSurfaceRange)
{
    StartHud();
    // 13 is the last surface taken and 14 the first refused. A negative value such as -3 is no
    // error.
    const FootstepCase cases[] = {{-3, false}, {0, false}, {13, false}, {14, true}, {90, true}};
    for (const FootstepCase& c : cases) {
        // Errors add up over the rows, so the difference is compared: a refused surface must log
        // exactly one.
        const int before = m_log.ErrorsFrom("cUICartridge");
        Post(EVT_FOOTSTEPS, nullptr, c.surface);
        EXPECT_EQ(m_log.ErrorsFrom("cUICartridge") - before, c.refused ? 1 : 0) << c.surface;
    }
}

} // namespace
