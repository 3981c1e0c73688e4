/*
 * Drives the third scene without a real game around it: the fixture writes stand-alone data files,
 * a test seeds the player's profile, enters the scene, then clicks components or posts events and
 * steps time in frames. Results are read back from three places: the profile's bits, the state of
 * windows in the GUI, and the recorder, which keeps the events that were sent. The profile
 * outlives a visit, so tests that enter more than once build the later visit on the earlier one.
 * Seeding comes before entry except where a test checks that the running scene notices a change.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cTutorialController.h"
#include "game/scenes/scene03/cScene3.h"
#include "game/state/cSceneRecord.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

using namespace scenekit_test;

namespace {

constexpr int kMain = SceneGroupId(3);
constexpr double kStep = 1.0 / 60.0;

class cScene3Test : public HandBuiltSceneTest<cScene3> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        // "data/UI/" and "data/ui/" are both listed because a case-sensitive file system treats
        // them as two separate folders.
        for (const char* folder : {"data/Scene3/", "data/Inventory/", "data/Common/", "data/UI/", "data/ui/"})
            WriteManifestPictures(folder);
        // The file is UTF-16 little endian with a byte order mark, one key=line pair per
        // CRLF-ended row. The spear and wading lines are compared word for word further down, so a
        // change here has to be made there too.
        Tree().Write("data/Scene3/text.txt",
                     Utf16LeWithBom(u"need_rust_remover=The spikes are caked with rust.\r\n"
                                                 u"need_spear=The slab will not move by hand.\r\n"
                                                 u"cant_wade=The water is too deep to wade.\r\n"));
        // The atlases of the slab's slide and the fish leaps: four cells in a row.
        for (const auto& [name, w, h] : {std::tuple{"slab_anim", 256, 256}, {"fish_anim_0", 128, 128},
                                         {"fish_anim_1", 128, 128}}) {
            std::string xml = "<?xml version=\"1.0\"?>\n<root>\n";
            // Cells lie side by side, so the left edge is the index times the width: cell 3 of
            // slab_anim gets the rect "768,0,256,256", cell 3 of a fish atlas "384,0,128,128".
            for (int i = 0; i < 4; ++i)
                xml += "<sprite file=\"" + std::string(name) + std::to_string(i) + ".png\" index=\"" +
                       std::to_string(i) + "\" rect=\"" + std::to_string(i * w) + ",0," + std::to_string(w) + "," +
                       std::to_string(h) + "\"/>\n";
            Tree().Write(std::string("data/Scene3/") + name + ".xml", xml + "</root>\n");
        }
    }
    // A returning player: the opening line was heard.
    void Returning() { Profile().Bit(3, 0); }
};

TEST_F(cScene3Test, LoopingPairsComeBackToTheirFirstPlacementAfterWholePeriods)
{
    Returning();
    EnterScene();
    struct sCase {
        int loop;
        int period;
    };
    // Each period is in seconds. The run of 400 s below is two full turns of the slowest loop,
    // which is therefore compared at 200 and 400, while loop 0 is compared every 4 s.
    const sCase cases[] = {{0, 4}, {1, 8}, {2, 7}, {3, 200}};
    Vec2 firstA[4], firstB[4];
    for (const sCase& c : cases) {
        firstA[c.loop] = *m_scene.GetLoop(c.loop).GetWindowA()->GetPosition();
        firstB[c.loop] = *m_scene.GetLoop(c.loop).GetWindowB()->GetPosition();
    }
    for (int second = 1; second <= 400; ++second) {
        Frame(1.0);
        for (const sCase& c : cases) {
            if (second % c.period != 0)
                continue;
            const Vec2 a = *m_scene.GetLoop(c.loop).GetWindowA()->GetPosition();
            const Vec2 b = *m_scene.GetLoop(c.loop).GetWindowB()->GetPosition();
            // Both windows of the pair are compared, since one could return to its place while the
            // other drifts. The small tolerance leaves room for rounding but not for an error that
            // grows with every period.
            EXPECT_NEAR(a.x, firstA[c.loop].x, 1e-5) << "loop " << c.loop << " at " << second << " s";
            EXPECT_NEAR(a.y, firstA[c.loop].y, 1e-5) << "loop " << c.loop << " at " << second << " s";
            EXPECT_NEAR(b.x, firstB[c.loop].x, 1e-5) << "loop " << c.loop << " at " << second << " s";
            EXPECT_NEAR(b.y, firstB[c.loop].y, 1e-5) << "loop " << c.loop << " at " << second << " s";
        }
    }
}

// The slab's click has immediate effects (bit, map, consumed spear, new click event) and a delayed
// one. The animation must still be idle right after the click and play only once Step(4) has
// arrived, about 0.3 s later.
TEST_F(cScene3Test, SpearOnTheSlabOpensThePassageAndStartsTheSlabLater)
{
    Returning();
    Profile().Found(cScene3::kSpear).Held(cScene3::kSpear);
    EnterScene();
    Run(0.1);
    // Component 0 answers with Step(13) while the passage is closed. The same query after the
    // spear gives a different event, which is how the opening shows at this component.
    EXPECT_EQ(Component(kMain, 0)->GetClickEvent(0.0f, 0.0f), Step(13));

    Click(kMain, 4);
    EXPECT_TRUE(Bit(3));
    EXPECT_TRUE(Profile().Get().GetSceneRecord(4).IsOnMap());
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Component(kMain, 4)->IsEnabled());
    EXPECT_EQ(Component(kMain, 0)->GetClickEvent(0.0f, 0.0f), 110068);
    cAnimatedWindowUV2* slab = Component(kMain, 2057)->AsAnimatedWindowUV2();
    ASSERT_NE(slab, nullptr);
    EXPECT_FALSE(slab->IsPlaying());
    EXPECT_NEAR(RunUntil(Step(4), 1.0), 0.3, 0.03);
    EXPECT_TRUE(slab->IsPlaying());
}

TEST_F(cScene3Test, WithoutTheSpearTheSlabOnlyComments)
{
    Returning();
    Profile().Found(cScene3::kTorch).Held(cScene3::kTorch);
    EnterScene();
    Post(Step(3));
    EXPECT_FALSE(Bit(3));
    const sRecordedEvent* text = Recorder().Last(EVT_SHOW_TEXT);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->Payload<std::wstring>(), nullptr);
    EXPECT_EQ(*text->Payload<std::wstring>(), L"The slab will not move by hand.");
    // Step(4) is what sets the slab moving in the spear test, so its absence shows that the wrong
    // item schedules nothing.
    EXPECT_FALSE(Recorder().Saw(Step(4)));
}

TEST_F(cScene3Test, FishTakeTurnsUntilTheBellIsFound)
{
    Returning();
    // Bit 3 is the one the spear sets on the slab. Seeding it gives an open passage without
    // playing the slab first.
    Profile().Bit(3, 3);
    EnterScene();
    int leaps = 0;
    int last = -1;
    for (double t = 0.0; t < 60.0 && leaps < 4; t += kStep) {
        // A leap is noticed by the count growing across a single short frame. The loop ends after
        // four leaps or 60 s, so a scene that stops leaping fails the assertion below instead of
        // hanging.
        const int before = Recorder().Count(Step(7));
        Frame(kStep);
        if (Recorder().Count(Step(7)) == before)
            continue;
        const int a = Recorder().Last(Step(7))->param;
        if (last >= 0) {
            // The event's param is 0 or 1 and must flip: after 0 comes 1 - 0 = 1, after 1 comes 1
            // - 1 = 0. The first leap has nothing to compare with, hence the start value of -1.
            EXPECT_EQ(a, 1 - last) << "leap " << leaps;
        }
        last = a;
        ++leaps;
    }
    ASSERT_EQ(leaps, 4);

    // The bell is marked as found while the scene runs, so the scene has to look at the profile
    // again and not just on entry. The reference count is taken after Step(8), which keeps leaps
    // sent before it out of the comparison.
    Profile().Found(cScene3::kBell);
    ASSERT_GE(RunUntil(Step(8), 2.0), 0.0);
    const int after = Recorder().Count(Step(7));
    Run(12.0);
    EXPECT_EQ(Recorder().Count(Step(7)), after);
}

TEST_F(cScene3Test, NoFishBeforeThePassageOpens)
{
    Returning();
    EnterScene();
    Run(12.0);
    EXPECT_FALSE(Recorder().Saw(Step(7)));
}

TEST_F(cScene3Test, ClosedPassageAlternatesTheVoicedLineAndTheText)
{
    Returning();
    EnterScene();
    // Counts are compared with this starting value, not with zero, so a line spoken on entry would
    // not upset them. The unchanged count after the second post proves that the text came instead
    // of the voice, not along with it.
    const int before = Recorder().Count(EVT_DIALOG_AVATAR);
    Post(Step(13));
    EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), before + 1);
    EXPECT_EQ(Recorder().Last(EVT_DIALOG_AVATAR)->param, 5001);
    Post(Step(13));
    EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), before + 1);
    const sRecordedEvent* text = Recorder().Last(EVT_SHOW_TEXT);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->Payload<std::wstring>(), nullptr);
    EXPECT_EQ(*text->Payload<std::wstring>(), L"The water is too deep to wade.");
    Post(Step(13));
    EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), before + 2);
    EXPECT_EQ(Recorder().Last(EVT_DIALOG_AVATAR)->param, 5001);
}

TEST_F(cScene3Test, HintPrefersTheTorchAndAnswersNoneWhenNothingIsLeft)
{
    Returning();
    Profile().Found(cScene3::kSpear);
    EnterScene();
    Run(0.1);
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(hint, nullptr);
    const Vec2 torch = pixelToWorld(180, 591);
    EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->x, torch.x);
    EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->y, torch.y);
    Leave(m_scene);
    // Leave is called on the scene directly, so the fixture's own flag is reset by hand before
    // entering again.
    m_entered = false;

    // The spear found earlier in this test is still in the profile. Together with these bits and
    // items it leaves nothing to point at.
    Profile().Bit(3, 2).Bit(3, 3).Found(cScene3::kTorch).Found(cScene3::kSpikes).Found(cScene3::kBell);
    EnterScene();
    Run(0.1);
    const int before = Recorder().Count(EVT_HINT_NONE);
    Post(EVT_HINT_REQUEST);
    ASSERT_EQ(Recorder().Count(EVT_HINT_NONE), before + 1);
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, 3);
}

// With the torch taken, the rust remover points at the spikes' niche, in the location or in
// the spikes' close-up, until the spikes are taken.
TEST_F(cScene3Test, HintsPointAtTheSpikesWhileTheRustRemoverCanCleanThem)
{
    constexpr int kSpikesView = SceneGroupId(3, 2);
    struct sCase {
        const char* name;
        bool closeUp;
        bool spikesTaken;
        int x, y; // -1: nothing to do here
    };
    // The order matters: the spikes, once found, stay found in the profile for later rounds, so
    // the case that needs them taken comes last.
    const sCase cases[] = {
        {"the niche", false, false, 691, 266},
        {"the spikes in their close-up", true, false, 522, 413},
        {"nothing once the spikes are taken", true, true, -1, -1},
    };
    Returning();
    Profile().Found(cScene3::kTorch).Found(cScene3::kRustRemover);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.spikesTaken)
            Profile().Found(cScene3::kSpikes);
        EnterScene();
        Run(0.1);
        if (c.closeUp)
            Gui().ShowGroup(kSpikesView);
        // Drops the events of earlier rounds and of the entry. Without it, a hint position from a
        // previous case would fail the last one.
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        if (c.x < 0) {
            ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE));
            EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
        } else {
            const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
            ASSERT_NE(hint, nullptr);
            ASSERT_NE(hint->Payload<cHintTarget>(), nullptr);
            const Vec2 p = pixelToWorld(c.x, c.y);
            EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->x, p.x);
            EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->y, p.y);
        }
        LeaveScene();
    }
}

TEST_F(cScene3Test, FirstVisitBlocksInputOnlyWhereTheTutorialCanShow)
{
    struct sCase {
        int difficulty;
        bool blocked;
    };
    for (const sCase c : {sCase{2, false}, sCase{1, true}}) {
        SCOPED_TRACE(c.difficulty);
        Profile().Difficulty(c.difficulty).TutBits({0, 2});
        EnterScene();
        EXPECT_EQ(!Gui().IsPointInInputRects(0.0f, 0.0f), c.blocked);
        Run(4.0);
        EXPECT_EQ(Recorder().Saw(EVT_TUTORIAL_SHOW), c.blocked);
        EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
        Leave(m_scene);
        m_entered = false;
        // The first visit sets this bit, and with it still set the next round would count as a
        // returning player.
        Profile().Bit(3, 0, false);
        Recorder().Clear();
    }
}

// The step points at the hidden figure: only it and the HUD's bar take clicks, and clicking
// the figure completes the step and gives the whole screen back.
TEST_F(cScene3Test, TheTutorialStepPointsAtTheFigureWhoseClickCompletesIt)
{
    // The tutorial narrows and restores these HUD groups, and the test adds them itself so that
    // there is something to look up.
    for (int id : {kHudMainGroup, kHudPanelGroup, kTutorialPanelGroup})
        Gui().AddGroup(id);
    Returning();
    Profile().Difficulty(1).TutBits({0, 2});
    EnterScene();
    ASSERT_GE(RunUntil(EVT_TUTORIAL_SHOW, 2.0), 0.0);
    // Compares addresses: the event must carry the scene's own record, not an equal copy.
    EXPECT_EQ(Recorder().Last(EVT_TUTORIAL_SHOW)->data, &m_scene.GetTutorialRecord());
    EXPECT_TRUE(cTutorialController::GetTutBit(cScene3::kTutorialDueBit));
    EXPECT_FLOAT_EQ(Gui().FindGroup(kMain)->GetRect().left, 0.321f);
    EXPECT_FLOAT_EQ(Gui().FindGroup(kHudMainGroup)->GetRect().left, 0.5901f);
    Gui().ShowGroup(kTutorialPanelGroup);
    // Switched off by hand so that finding it enabled after the click proves the completed step
    // turned it back on.
    Gui().FindGroup(kHudPanelGroup)->SetEnabled(false);

    Click(kMain, 500027);
    EXPECT_TRUE(cTutorialController::GetTutBit(cScene3::kTutorialDoneBit));
    EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
    EXPECT_FLOAT_EQ(Gui().FindGroup(kMain)->GetRect().left, -1.0f);
    EXPECT_FLOAT_EQ(Gui().FindGroup(kHudMainGroup)->GetRect().left, -1.0f);
    EXPECT_TRUE(Gui().FindGroup(kHudPanelGroup)->IsEnabled());
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_TRUE(Recorder().Saw(EVT_COLLECTIBLE_FOUND));
}

TEST_F(cScene3Test, FirstGlowStaysOnItsMoteAndDark)
{
    Returning();
    EnterScene();
    Run(1.0);
    iGUIComponent* glow = m_scene.GetGlow(0);
    cWindow* mote = m_scene.GetMote(0);
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(mote, nullptr);
    EXPECT_NEAR(glow->GetCentre().x, mote->GetCentre().x, 1e-6);
    EXPECT_NEAR(glow->GetCentre().y, mote->GetCentre().y, 1e-6);
    // 0.5 to the 17th power is 1/131072, about 0.0000076. The tolerance is far below that, so an
    // alpha of exactly zero would fail too.
    EXPECT_NEAR(glow->GetAlpha(), std::pow(0.5f, 17.0f), 1e-9);
    // The other motes have no fixed expected value here; the check only rules out NaN and infinity
    // in the computed alpha and height.
    for (int i = 1; i < cScene3::kMotes; ++i)
        EXPECT_TRUE(std::isfinite(m_scene.GetGlow(i)->GetAlpha()) && std::isfinite(m_scene.GetGlow(i)->GetCentre().y));
}

TEST_F(cScene3Test, TheBellEndsTheLeapsAndClosesTheCloseUp)
{
    Returning();
    Profile().Bit(3, 3);
    EnterScene();
    EXPECT_TRUE(Component(kMain, 2)->IsEnabled());
    Post(Step(11));
    EXPECT_TRUE(Bit(2));
    EXPECT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_FALSE(Component(kMain, 2)->IsEnabled());
    EXPECT_NEAR(RunUntil(EVT_ZOOM_CLOSE, 2.0), 1.0, 0.03);
    Run(10.0);
    // Nothing clears the recorder in this test, so this covers the time before the bell as well as
    // the 10 s after the close-up shuts.
    EXPECT_FALSE(Recorder().Saw(Step(7)));
}

} // namespace
