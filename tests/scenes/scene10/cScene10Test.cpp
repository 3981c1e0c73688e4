/*
 * Runs one scene from a hand-built data folder and checks its frog, its roaming bug, the item
 * uses, the intro camera, restored visits and hints. A test first shapes the player profile, then
 * enters the scene, because what the scene starts with follows from the profile's bits and items.
 * After that it steps frames, clicks or posts events, and reads the outcome from scene getters,
 * window properties and the recorded events. Tests that loop over cases must end each pass with
 * NextCase, or the next pass would begin in a scene already entered with the old profile.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenes/scene10/cScene10.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/Utf16Bytes.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kGarden = SceneGroupId(10);
constexpr int kSapView = SceneGroupId(10, 1);
// One frame at 60 frames per second. Checks that count frames turn them into seconds with this
// value.
constexpr double kStep = 1.0 / 60.0;

using Bug = cScene10::Bug;

// Fixture shared by all tests here. It writes the scene's pictures and texts, can open sound on
// demand, and offers shortcuts to the bug, its window and the sprite batch's layer transform.
class cScene10Test : public HandBuiltSceneTest<cScene10> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        for (const char* folder : {"data/Scene10/", "data/Inventory/", "data/Common/", "data/UI/"})
            WriteManifestPictures(folder);
        Tree().Write("data/Scene10/text.txt", Utf16LeWithBom(u"huge_flower=flower\r\n"
                                                             u"need_growing_water=growing water\r\n"
                                                             u"need_pitcher=pitcher\r\n"
                                                             u"need_pen_knife=knife\r\n"
                                                             u"cant_pass_frog=cannot pass\r\n"
                                                             u"frog_asleep=asleep\r\n"));
        // Registers the dialogue with the step that its end sends. Dialogues().End in the intro
        // tests relies on this to release the bug and the camera.
        Dialogues().Add(cScene10::kDialogue, Step(cScene10::kIntroEnded));
    }
    // A sound engine on a mixer the test drives, with a one-second tone for every effect.
    void WithSound()
    {
        WriteTones("data/scene10/", {162, 163, 164, 165, 166, 167, 168, 170});
        OpenSound();
    }
    // Lets the mixer play the seconds of sound.
    void Mix(double seconds)
    {
        // Falls back to 44100 when the mixer reports no rate, since a rate of 0 would make the
        // loop below mix nothing.
        const int rate = plat::sound::OutputRate() > 0 ? plat::sound::OutputRate() : 44100;
        // Two floats per frame, for 1024 frames. The loop plays whole blocks only, so time is
        // rounded up: at 44100, 2.5 seconds are 110250 frames and take 108 blocks.
        std::vector<float> out(2 * 1024);
        for (int frames = static_cast<int>(seconds * rate); frames > 0; frames -= 1024)
            plat::sound::MixManual(out.data(), 1024);
        cSoundEngine::Instance().Update();
    }
    // The intro has been: no melody, camera or dialogue.
    void Returning() { Profile().Bit(10, cScene10::kBitIntro); }
    bool MapInterest(int n) { return getBit(Profile().Get().GetSceneRecord(10).map_sceneDiscoveredInterests, n) != 0; }
    // A fresh start for the next case of a table: the scene left, a new profile, no sound.
    void NextCase()
    {
        // The order counts: the scene is left while its sound engine and profile still exist, and
        // only then are those two taken down.
        if (m_entered)
            LeaveScene();
        if (m_sound) {
            cSoundEngine::Destroy();
            m_sound = false;
        }
        Recorder().Clear();
        // The old builder is destroyed before the new one is made. A plain assignment would
        // construct the second while the first is still alive on the same profiles folder.
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
    }
    Bug& TheBug() { return m_scene.GetBug(); }
    iGUIComponent* BugWindow() { return Component(kGarden, 51); }
    // The bug stops where it is: no flight, no pending call.
    void Park(const Vec2& centre)
    {
        // Cancels what is pending and stops the movement, but leaves the bug's state as it was. A
        // test that needs a certain state sets it after parking.
        TheBug().CancelAllCallbacks();
        if (cGUITransform* t = BugWindow()->GetTransform())
            t->StopAll();
        BugWindow()->SetCentre(centre);
    }
    // The window's size over its texture's size, per axis.
    Vec2 TextureScale(int group, int id)
    {
        // A result of 1 means drawn at the texture's own size. The bud, for instance, reads 0.35
        // before it grows and 1.2 afterwards.
        cWindow* w = Component(group, id)->AsWindow();
        const Vec2 texture = textureWorldSize(w->GetTexture());
        return {w->GetSize()->x / texture.x, w->GetSize()->y / texture.y};
    }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // Compares exactly, without a tolerance, so a camera that merely comes close to zoom 1 and
    // offset 0 does not count as being at rest.
    bool LayerAtRest()
    {
        const plat::Vec2 offset = Batch().GetLayerTransformOffset();
        return Batch().GetLayerTransformZoom() == 1.0f && offset.x == 0.0f && offset.y == 0.0f;
    }
};

// --- The frog and the roaming bug ---

TEST_F(cScene10Test, TheFrogStrikesOnlyAtABugInsideItsZoneBeforeTheFlowerHasGrown)
{
    struct sCase {
        const char* name;
        Vec2 point;
        bool grown;
        bool strikes;
    };
    // The points bracket the zone's edges: its left edge lies between x -0.25 and -0.2, its lower
    // edge between y -0.51 and -0.2, and its top reaches at least 0.01. The last case repeats the
    // first point with the flower grown, so only that bit can stop the strike.
    const sCase cases[] = {
        {"inside", {0.0f, -0.2f}, false, true},
        {"just inside the corner", {-0.2f, 0.01f}, false, true},
        {"left of the zone", {-0.25f, -0.2f}, false, false},
        {"below the zone", {0.0f, -0.51f}, false, false},
        {"inside, flower grown", {0.0f, -0.2f}, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        WithSound();
        Returning();
        Profile().Bit(10, cScene10::kBitGrown, c.grown);
        EnterScene();
        Frame(kStep);
        Park(c.point);
        // The frog is busy when the scene starts, which leaves time to park the bug before it can
        // strike.
        ASSERT_EQ(m_scene.GetFrogState(), cScene10::kFrogBusy);
        // A result below zero means that the condition was not met within the time limit. The same
        // check is used for the other waits.
        ASSERT_GE(RunUntilTrue([&] { return m_scene.GetFrogState() != cScene10::kFrogBusy; }, 1.0), 0.0);
        // One more frame gives a frog that has just become ready the chance to strike, so
        // kFrogReady after it means that it let the bug be.
        Frame(kStep);
        if (!c.strikes) {
            EXPECT_EQ(m_scene.GetFrogState(), cScene10::kFrogReady);
            EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(163));
            NextCase();
            continue;
        }
        EXPECT_EQ(m_scene.GetFrogState(), cScene10::kFrogStriking);
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(163));
        // The strike does not scare the bug in the same moment. The flight starts a little later,
        // within the 0.03 seconds run next.
        EXPECT_NE(TheBug().GetState(), Bug::kFleeing);

        Run(0.03);
        EXPECT_EQ(TheBug().GetState(), Bug::kFleeing);
        // Straight to the left edge of its room, then on along a new path.
        const float y = BugWindow()->GetCentre().y;
        float x = BugWindow()->GetCentre().x;
        // Ends when the bug stops fleeing or has come as far as x -0.4, so that the straight-line
        // checks are not applied all along the path that follows.
        while (TheBug().GetState() == Bug::kFleeing && x > -0.4f) {
            Frame(kStep);
            // x may only fall or stay equal from frame to frame. The small allowance covers float
            // rounding.
            EXPECT_LE(BugWindow()->GetCentre().x, x + 1e-6f);
            x = BugWindow()->GetCentre().x;
            EXPECT_NEAR(BugWindow()->GetCentre().y, y, 1e-4f);
        }
        EXPECT_NEAR(x, Bug::kFleeX, 5e-3f);
        // Compares by the order of the enum values, so reordering the states can change what this
        // accepts.
        EXPECT_LE(TheBug().GetState(), Bug::kToSpot0 + 2) << "roaming on, or heading for a stamen";
        NextCase();
    }
}

TEST_F(cScene10Test, TheFleeingBugRoamsAgainAndTheFrogIsReadyHalfASecondAfterItsJawCloses)
{
    Returning();
    EnterScene();
    Frame(kStep);
    // This point is inside the frog's zone, so the frog strikes by itself as soon as it is ready,
    // and misses.
    Park({0.0f, -0.2f});
    ASSERT_GE(RunUntil(Step(cScene10::kJawClosed), 2.0), 0.0);
    EXPECT_EQ(m_scene.GetFrogState(), cScene10::kFrogBusy);
    EXPECT_EQ(m_scene.GetMissedStrikes(), 1);
    const int closed = Recorder().Last(Step(cScene10::kJawClosed))->frame;
    ASSERT_GE(RunUntil(Step(cScene10::kFrogGetsReady), 1.0), 0.0);
    // Half a second is 30 frames. The tolerance of 2.5 frames accepts a gap of 28 to 32.
    EXPECT_NEAR((Recorder().Last(Step(cScene10::kFrogGetsReady))->frame - closed) * kStep, 0.5, 2.5 * kStep);
    // The bug reached the flee target and flies its next path from there.
    EXPECT_GE(RunUntilTrue([&] { return TheBug().GetState() != Bug::kFleeing; }, 2.0), 0.0);
    // Leaving the fleeing state is not enough. The window must really be moving on a curve, or the
    // bug would hang still at the end of its flight.
    EXPECT_TRUE(BugWindow()->GetTransform()->IsMovingAlongBezier());
}

TEST_F(cScene10Test, ClicksOnTheAwakeFrogShowTheTextAndStrikeOnlyWhenItIsReady)
{
    Returning();
    EnterScene();
    Frame(kStep);
    // Far to the left of the zone, so that any strike in this test comes from a click and not from
    // the bug's position.
    Park({-0.6f, 0.1f});
    Click(kGarden, 3);
    EXPECT_EQ(LastText(), L"cannot pass");
    EXPECT_EQ(m_scene.GetFrogState(), cScene10::kFrogBusy);
    // A click on a busy frog shows the text but starts no strike, so no jaw step may have been
    // sent.
    EXPECT_FALSE(Recorder().Saw(Step(cScene10::kJawOpen)));

    Run(1.0);
    ASSERT_EQ(m_scene.GetFrogState(), cScene10::kFrogReady);
    Click(kGarden, 1);
    EXPECT_EQ(LastText(), L"cannot pass");
    EXPECT_EQ(m_scene.GetFrogState(), cScene10::kFrogStriking);
    // A strike started by a click leaves this count at -1 here, whereas a miss at a flying bug in
    // the test above brings it to 1.
    EXPECT_EQ(m_scene.GetMissedStrikes(), -1);
    // Well beyond the 0.03 seconds after which a strike at a flying bug scares it, so a flight
    // would have shown by now.
    Run(0.1);
    EXPECT_FALSE(Recorder().Saw(Step(cScene10::kBugFlees))) << "a click does not scare the bug";
    EXPECT_FALSE(Recorder().Saw(GotoSceneEvent(11)));
}

TEST_F(cScene10Test, TheBugOnTheBlossomIsEatenAndTheFrogSleepsSoTheWayNorthOpens)
{
    WithSound();
    Returning();
    // With this bit set the bug's target is the blossom, and the frog no longer strikes at bugs in
    // its zone.
    Profile().Bit(10, cScene10::kBitGrown);
    EnterScene();
    // The first flight after the start heads for the blossom.
    Frame(kStep);
    ASSERT_EQ(TheBug().GetState(), Bug::kToBlossom);
    ASSERT_GE(RunUntilTrue([&] { return TheBug().GetState() == Bug::kOnBlossom; }, 15.0), 0.0);
    const Vec2 blossom = Bug::BlossomPoint();
    EXPECT_NEAR(BugWindow()->GetCentre().x, blossom.x, 5e-3f);
    EXPECT_NEAR(BugWindow()->GetCentre().y, blossom.y, 5e-3f);
    ASSERT_EQ(m_scene.GetFrogState(), cScene10::kFrogReady);

    ASSERT_GE(RunUntil(Step(cScene10::kStrikeBlossom), 0.5), 0.0);
    EXPECT_EQ(m_scene.GetFrogState(), cScene10::kFrogStriking);
    ASSERT_GE(RunUntil(Step(cScene10::kTongueAtBlossom), 0.5), 0.0);
    // The bit is set when the tongue reaches the bug, before the jaw has closed. Leaving between
    // the two steps still counts as a frog asleep on the next visit.
    EXPECT_TRUE(Bit(cScene10::kBitAsleep));
    EXPECT_EQ(TheBug().GetState(), Bug::kCaught);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(168));
    // The snore loops past the end of its one-second tone.
    Mix(2.5);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(168));

    // The bug goes through two states: caught while the tongue holds it, and eaten only once the
    // jaw has closed.
    ASSERT_GE(RunUntil(Step(cScene10::kJawClosed), 0.5), 0.0);
    EXPECT_EQ(TheBug().GetState(), Bug::kEaten);
    EXPECT_TRUE(Component(kGarden, 17)->IsVisible());
    Run(1.0);
    // The bodies and folded wings fade out (the flight wings are hidden while it sits).
    for (int id : {52, 54, 55, 57})
        EXPECT_FLOAT_EQ(Component(kGarden, id)->GetAlpha(), 0.0f) << id;

    Click(kGarden, 1);
    EXPECT_EQ(LastText(), L"asleep");
    // The same window that showed "cannot pass" while the frog was awake now leads to scene 11.
    Click(kGarden, 3);
    EXPECT_TRUE(Recorder().Saw(GotoSceneEvent(11)));
    // The check above uses the helper on both sides. This literal pins the number itself, so a
    // change in the helper cannot pass unnoticed.
    EXPECT_EQ(GotoSceneEvent(11), 110082);
}

TEST_F(cScene10Test, ABusyFrogLetsTheBugWaitOnTheBlossomUntilAClickMakesItStrike)
{
    Returning();
    Profile().Bit(10, cScene10::kBitGrown);
    EnterScene();
    Frame(kStep);
    ASSERT_GE(RunUntilTrue([&] { return TheBug().GetState() == Bug::kOnBlossom; }, 15.0), 0.0);
    // The frog's jaw has just closed after a miss: busy when the strike at the blossom is due.
    Post(Step(cScene10::kJawClosed));
    ASSERT_EQ(m_scene.GetFrogState(), cScene10::kFrogBusy);
    ASSERT_GE(RunUntil(Step(cScene10::kStrikeBlossom), 0.5), 0.0);
    // The strike step arrives while the frog is busy and has no effect on it.
    EXPECT_EQ(m_scene.GetFrogState(), cScene10::kFrogBusy);
    // The frog is ready again half a second after its jaw closes, and this runs three times as
    // long. That it still sits idle shows that the lost strike is not made up for on its own.
    Run(1.5);
    EXPECT_EQ(m_scene.GetFrogState(), cScene10::kFrogReady);
    EXPECT_EQ(TheBug().GetState(), Bug::kOnBlossom);
    EXPECT_FALSE(Bit(cScene10::kBitAsleep));
    EXPECT_FALSE(Recorder().Saw(Step(cScene10::kTongue)));

    Click(kGarden, 3);
    EXPECT_EQ(LastText(), L"cannot pass");
    EXPECT_FALSE(Recorder().Saw(GotoSceneEvent(11)));
    // Long enough for the whole strike, from the click through the tongue to the closed jaw.
    Run(0.5);
    EXPECT_TRUE(Bit(cScene10::kBitAsleep));
    EXPECT_EQ(TheBug().GetState(), Bug::kEaten);
}

TEST_F(cScene10Test, TwoLandingsWithinSixAndAHalfSecondsSuppressTheLandingSearch)
{
    Returning();
    EnterScene();
    // The clock must pass 7 seconds so that the time "7 s ago" in the table stays positive. A
    // value of -1 stands for no landing.
    Run(8.0);
    const float now = TheBug().LandingClockNow();
    ASSERT_GT(now, 7.0f);
    // A roaming path whose every point lies within a step of the first stamen tip; the other
    // two tips are more than a step away.
    const Vec2 spot = Bug::LandingPoint(0);
    std::vector<Vec2> path;
    // The offsets stay small: the farthest point is i = 5 with 0.02 and -0.01, about 0.022 from
    // the tip.
    for (int i = 0; i < 7; ++i)
        path.push_back(spot + Vec2{0.01f * (i % 3), -0.01f * (i % 2)});
    struct sCase {
        const char* name;
        float older, newer;
        bool lands;
    };
    // The older landing decides. At 6 s old it still falls within the 6.5 s and blocks the search;
    // at 7 s old it no longer counts, although the newer one is just 1 s old.
    const sCase cases[] = {
        {"never landed", -1.0f, -1.0f, true},
        {"one landing", -1.0f, now - 1.0f, true},
        {"two recent landings", now - 6.0f, now - 1.0f, false},
        {"the older one is 7 s old", now - 7.0f, now - 1.0f, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        int landed = 0;
        // A single search may find nothing even when landing is allowed, so 20 are made and 15
        // successes are enough. When landing is barred, not one may succeed.
        for (int i = 0; i < 20; ++i) {
            // Path, state and times are set anew for each try, because a successful search changes
            // the path and the state.
            TheBug().SetPathPoints(path);
            TheBug().SetState(Bug::kRoaming);
            TheBug().SetLandingTimes(c.older, c.newer);
            TheBug().SearchLanding();
            const std::vector<Vec2>& result = TheBug().GetPath();
            if (TheBug().GetState() == Bug::kRoaming) {
                EXPECT_EQ(result.size(), 7u);
                continue;
            }
            ++landed;
            ASSERT_EQ(TheBug().GetState(), Bug::kToSpot0);
            // Cut after the tip: at the third point at the earliest, the sixth at the latest.
            ASSERT_GE(result.size(), 4u);
            // Three kept points and the tip make 4, six and the tip make 7. A size of 7 therefore
            // also fits an uncut path, which is why the state is asked first.
            EXPECT_LE(result.size(), 7u);
            EXPECT_FLOAT_EQ(result.back().x, spot.x);
            EXPECT_FLOAT_EQ(result.back().y, spot.y);
        }
        if (c.lands)
            EXPECT_GE(landed, 15);
        else
            EXPECT_EQ(landed, 0);
    }
}

TEST_F(cScene10Test, APerchedBugSwaysItsStamenAndTakesOffAfterTwoAndAHalfSeconds)
{
    Returning();
    EnterScene();
    Frame(kStep);
    Park(Bug::LandingPoint(1));
    TheBug().SetState(Bug::kToSpot0 + 1);
    // Stands in for the end of the flight to the second stamen, so the test need not wait for the
    // bug to choose it. The state has to be kToSpot0 + 1 beforehand.
    TheBug().OnCallback(1);
    EXPECT_EQ(TheBug().GetState(), Bug::kOnSpot0 + 1);
    EXPECT_GT(TheBug().GetNewerLanding(), 0.0f);
    // Each facing has its own folded wings: 54 for facing 1 and 57 for facing 0. The flight wings,
    // 53 and 56, must be hidden in both cases.
    EXPECT_TRUE(Component(kGarden, TheBug().GetFacing() == 1 ? 54 : 57)->IsVisible());
    EXPECT_FALSE(Component(kGarden, 53)->IsVisible());
    EXPECT_FALSE(Component(kGarden, 56)->IsVisible());
    Run(0.5);
    // The bug rides the tip of the turned stamen.
    iGUIComponent* stamen = Component(kGarden, 31);
    const float a = stamen->GetRotation();
    EXPECT_NE(a, 0.0f);
    // The sway is limited to 1.7 degrees to either side, about 0.0297 radians.
    EXPECT_LE(std::fabs(a), degToRad(1.7f) + 1e-5f);
    const Vec2 pivot = Bug::StamenPivot(1);
    const Vec2 tip = Bug::LandingPoint(1);
    const float length = distance2D(pivot, tip);
    const Vec2 body = Component(kGarden, 52)->GetCentre();
    // Turning about the pivot keeps distances, so a body that rides the tip stays one stamen
    // length from the pivot whatever the angle is.
    EXPECT_NEAR(distance2D(body, pivot), length, 1e-4f);
    EXPECT_EQ(TheBug().GetState(), Bug::kOnSpot0 + 1);
    // Together with the half second above this makes 2.7 seconds, just past the 2.5 after which
    // the bug leaves.
    Run(2.2);
    EXPECT_NE(TheBug().GetState(), Bug::kOnSpot0 + 1);
}

// --- Sums the bug reads: facing and flight time ---

TEST_F(cScene10Test, TheFacingFollowsSidewaysMovesAndAStandstillKeepsIt)
{
    struct sCase {
        float dx, dy;
        int current, wanted;
    };
    // Facing 1 is right and 0 is left. The bug turns only if the sideways part is large enough
    // against the vertical one: a ratio of 0.1 keeps the facing, 0.4 changes it.
    const sCase cases[] = {
        {0.01f, 0.0f, 0, 1},   // sideways, no vertical part: no division by zero
        {-0.01f, 0.0f, 1, 0},
        {0.0f, 0.0f, 0, 0},    // standing still
        {0.0f, 0.0f, 1, 1},
        {0.0f, 0.05f, 1, 1},   // straight up
        {0.005f, 0.05f, 0, 0}, // ratio 0.1: too steep to turn
        {0.02f, -0.05f, 0, 1}, // ratio 0.4
        {-0.02f, 0.05f, 1, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " facing " << c.current);
        EXPECT_EQ(Bug::WantedFacing(c.dx, c.dy, c.current), c.wanted);
    }
}

TEST_F(cScene10Test, TheFacingTurnsAtMostOnceInEightTenthsOfASecond)
{
    Returning();
    EnterScene();
    Frame(kStep);
    Park({-0.5f, 0.0f});
    TheBug().SetState(Bug::kRoaming);
    Frame(kStep);
    const int first = TheBug().GetFacing();
    int changes = 0;
    int facing = first;
    float x = -0.5f;
    // 60 frames are one second. With 0.8 seconds, or 48 frames, between turns, at most two turns
    // fit in, although the movement reverses every frame.
    for (int i = 0; i < 60; ++i) {
        // Left and right every frame, each move clearly sideways.
        x += (i % 2 == 0 ? 0.01f : -0.01f);
        BugWindow()->SetCentre({x, 0.0f});
        Frame(kStep);
        changes += TheBug().GetFacing() != facing;
        facing = TheBug().GetFacing();
    }
    EXPECT_GE(changes, 1);
    EXPECT_LE(changes, 2);
}

TEST_F(cScene10Test, FlightsToTheBlossomTakeTheirTimeFromTheSetUpDurationEveryTime)
{
    Returning();
    Profile().Bit(10, cScene10::kBitGrown);
    EnterScene();
    Frame(kStep);
    // Repeats the flight to show that the time worked out for one does not leak into the next:
    // each starts again from the same 2 seconds.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Park({-0.6f, 0.2f});
        TheBug().SetState(Bug::kRoaming);
        TheBug().Move();
        ASSERT_EQ(TheBug().GetState(), Bug::kToBlossom);
        const std::vector<Vec2>& path = TheBug().GetPath();
        // Has to stop the test on failure, since the sum below reads the path's third and fourth
        // points.
        ASSERT_EQ(path.size(), 4u);
        const float step = TheBug().GetStepLength();
        // The time grows with the last stretch of the path. If that is exactly one step long, the
        // result is 2 * 4/7 * 4/7, about 0.65 seconds; at two steps it is about 1.31.
        const float expected = 2.0f * 4.0f / 7.0f * 4.0f * distance2D(path[2], path[3]) / (7.0f * step);
        EXPECT_NEAR(TheBug().GetFlightSeconds(), expected, 1e-4f);
        // The base duration must still be 2 after the flight time was worked out from it.
        EXPECT_FLOAT_EQ(TheBug().GetMoveDuration(), 2.0f);
    }
    // Near the blossom the bug roams on.
    Park(Bug::BlossomPoint() + Vec2{0.1f, 0.0f});
    TheBug().SetState(Bug::kRoaming);
    TheBug().BuildPath();
    EXPECT_EQ(TheBug().GetState(), Bug::kRoaming);
    EXPECT_EQ(TheBug().GetPath().size(), 7u);
}

TEST_F(cScene10Test, ABugScaredOffOnItsWayToTheBlossomHeadsThereAgainAfterItsFlight)
{
    Returning();
    Profile().Bit(10, cScene10::kBitGrown);
    EnterScene();
    Frame(kStep);
    ASSERT_EQ(TheBug().GetState(), Bug::kToBlossom);
    Run(0.3);
    // Sends the scare directly, since a frog no longer strikes at a flying bug once the flower has
    // grown.
    Post(Step(cScene10::kBugFlees));
    EXPECT_EQ(TheBug().GetState(), Bug::kFleeing);
    EXPECT_GE(RunUntilTrue([&] { return TheBug().GetState() != Bug::kFleeing; }, 3.0), 0.0);
    EXPECT_EQ(TheBug().GetState(), Bug::kToBlossom);
}

// --- Item uses ---

TEST_F(cScene10Test, ThePitcherIsFilledAtTheFountain)
{
    Returning();
    Profile().Held(cScene10::kPitcher);
    EnterScene();
    // The window and its map interest belong together: both are on while the fountain has
    // something to give, and both are off after it was used.
    EXPECT_TRUE(Component(kGarden, 2)->IsEnabled());
    EXPECT_TRUE(MapInterest(0));
    Click(kGarden, cScene10::kGrowingWater);
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Component(kGarden, cScene10::kGrowingWater));
    EXPECT_EQ(collect->param, kItemTargetTag);
    EXPECT_FALSE(Component(kGarden, 2)->IsEnabled());
    EXPECT_FALSE(MapInterest(0));
}

TEST_F(cScene10Test, TheFountainWithoutThePitcherOnlyComments)
{
    Returning();
    // Holding some other item counts as not having the pitcher. The text appears and the knife is
    // not used up.
    Profile().Held(cScene10::kKnife);
    EnterScene();
    Click(kGarden, cScene10::kGrowingWater);
    EXPECT_EQ(LastText(), L"pitcher");
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
}

TEST_F(cScene10Test, GrowingWaterMakesTheBudGrowAndGivesTheEmptyPitcherBack)
{
    Returning();
    // The state after the fountain: the pitcher has been used and the water is found and in hand.
    Profile().Used(cScene10::kPitcher).Found(cScene10::kGrowingWater).Held(cScene10::kGrowingWater);
    EnterScene();
    Frame(kStep);
    EXPECT_NEAR(TextureScale(kGarden, 28).x, 0.35f, 1e-4f);
    EXPECT_FALSE(Component(kGarden, 36)->AsParticleEmitter()->IsStarted());

    Click(kGarden, 28);
    EXPECT_TRUE(Bit(cScene10::kBitGrown));
    EXPECT_TRUE(Profile().Get().GetSceneRecord(11).IsOnMap());
    EXPECT_TRUE(Profile().Get().GetSceneRecord(13).IsOnMap());
    EXPECT_FALSE(Component(kGarden, 28)->IsEnabled());
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    const sRecordedEvent* given = Recorder().Last(EVT_GIVE_ITEM);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->param, cScene10::kPitcher);
    // Giving the pitcher back also clears its found mark.
    EXPECT_FALSE(Profile().Get().IsItemFound(cScene10::kPitcher)) << "so that the bag takes it again";

    // The growth overshoots: about 1.3 after 1.15 seconds, then back to its final 1.2. The
    // tolerance is wider at the peak, where the size is still changing.
    Run(1.15);
    EXPECT_NEAR(TextureScale(kGarden, 28).x, 1.3f, 0.02f);
    EXPECT_NEAR(Component(kGarden, 28)->GetAlpha(), 1.0f, 1e-4f);
    Run(0.4);
    EXPECT_NEAR(TextureScale(kGarden, 28).x, 1.2f, 1e-3f);
    EXPECT_NEAR(TextureScale(kGarden, 28).y, 1.2f, 1e-3f);
    EXPECT_TRUE(Component(kGarden, 36)->AsParticleEmitter()->IsStarted());
}

TEST_F(cScene10Test, TheBudWithoutGrowingWaterOnlyComments)
{
    Returning();
    EnterScene();
    Click(kGarden, 28);
    EXPECT_EQ(LastText(), L"growing water");
    EXPECT_FALSE(Bit(cScene10::kBitGrown));
    EXPECT_TRUE(Component(kGarden, 28)->IsEnabled());
}

TEST_F(cScene10Test, TheKnifeCutsTheSapAndStaysInTheBagWhileTheMushroomIsStillToCut)
{
    struct sCase {
        bool mushroomFound;
        bool knifeBack;
    };
    // The knife comes back only while the mushroom has not been found, so the two fields are
    // always opposites.
    for (const sCase c : {sCase{false, true}, sCase{true, false}}) {
        SCOPED_TRACE(c.mushroomFound);
        Returning();
        Profile().Found(cScene10::kKnife).Held(cScene10::kKnife);
        if (c.mushroomFound)
            Profile().Found(cScene10::kMushroom);
        EnterScene();
        Click(kGarden, 0);
        const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
        ASSERT_NE(zoom, nullptr);
        ASSERT_NE(zoom->Payload<ZoomRequest>(), nullptr);
        EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kSapView);

        Click(kSapView, cScene10::kTreeSap);
        EXPECT_TRUE(Bit(cScene10::kBitSapCut));
        EXPECT_FALSE(Component(kSapView, 60)->IsVisible());
        EXPECT_TRUE(Component(kGarden, 58)->IsVisible());
        EXPECT_FALSE(Component(kSapView, cScene10::kTreeSap)->IsEnabled());
        // The tree in the garden is switched off as well, so the close-up cannot be opened again
        // for sap that is gone.
        EXPECT_FALSE(Component(kGarden, 0)->IsEnabled());
        const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
        ASSERT_NE(collect, nullptr);
        EXPECT_EQ(collect->data, Component(kSapView, cScene10::kTreeSap));
        const sRecordedEvent* given = Recorder().Last(EVT_GIVE_ITEM);
        // No give event at all is a valid outcome, when the mushroom was found already. The null
        // check turns it into false, which then has to match knifeBack.
        EXPECT_EQ(given != nullptr && given->param == cScene10::kKnife, c.knifeBack);
        NextCase();
    }
}

TEST_F(cScene10Test, TheThirdStuckBugFreesItselfTwoSecondsAfterTheCloseUpOpensUnlessItClosesFirst)
{
    Returning();
    EnterScene();
    Click(kGarden, 0);
    Run(1.0);
    Post(EVT_ZOOM_CLOSE);
    // 2.5 seconds have now passed since the first opening, more than the 2 the bug needs. Closing
    // must therefore have stopped the wait.
    Run(1.5);
    EXPECT_FALSE(Bit(cScene10::kBitBugFreed));

    Click(kGarden, 0);
    // The second opening counts from zero, so the bug is free after 2.1 seconds of its own.
    Run(2.1);
    EXPECT_TRUE(Bit(cScene10::kBitBugFreed));
    Run(1.0);
    const Vec2 centre = Component(kSapView, 65)->GetCentre();
    EXPECT_NEAR(centre.x, 0.2804f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.333f, 1e-3f);

    // The next visit starts with the bug where it flew.
    LeaveScene();
    // No time is run after entering, so the place must come from the saved bit and not from a new
    // flight.
    EnterScene();
    const Vec2 again = Component(kSapView, 66)->GetCentre();
    EXPECT_NEAR(again.x, 0.2804f, 1e-4f);
    EXPECT_NEAR(again.y, 0.333f, 1e-4f);
}

// --- The intro and its camera ---

TEST_F(cScene10Test, TheIntroHoldsTheBugOnItsStamenUntilTheDialogueEnds)
{
    EnterScene();
    EXPECT_TRUE(Dialogues().IsPlaying(cScene10::kDialogue));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, cScene10::kDialogue);
    EXPECT_EQ(TheBug().GetState(), Bug::kOnSpot0 + 2);
    EXPECT_TRUE(m_scene.IsBugHeld());
    // Longer than the 2.5 seconds of a normal perch, so only the hold can explain that the bug is
    // still sitting there.
    Run(6.0);
    EXPECT_EQ(TheBug().GetState(), Bug::kOnSpot0 + 2);
    // Set while the dialogue is still playing. After one second it is not yet set, as the test on
    // leaving during the intro shows.
    EXPECT_TRUE(Bit(cScene10::kBitIntro));
    EXPECT_EQ(Batch().GetLayerTransformFirst(), 2);
    EXPECT_LT(Batch().GetLayerTransformZoom(), 0.7f);

    Dialogues().End(cScene10::kDialogue);
    EXPECT_TRUE(Recorder().Saw(Step(cScene10::kIntroEnded)));
    EXPECT_FALSE(m_scene.IsBugHeld());
    // 2.4 and then 0.2 more bracket the 2.5 seconds of a perch, which here count from the end of
    // the dialogue and not from the start of the scene.
    Run(2.4);
    EXPECT_EQ(TheBug().GetState(), Bug::kOnSpot0 + 2);
    Run(0.2);
    EXPECT_NE(TheBug().GetState(), Bug::kOnSpot0 + 2);
    // The camera goes back to rest in 4 s from where it stood, and stays there.
    EXPECT_FALSE(LayerAtRest());
    // Much longer than the 4 seconds of the return, to show that no later camera step moves the
    // layer again.
    Run(15.0);
    EXPECT_TRUE(LayerAtRest());
}

TEST_F(cScene10Test, LeavingMidPathLeavesTheLayerAtRestAndNothingMovesItLater)
{
    EnterScene();
    Run(2.0);
    ASSERT_EQ(Batch().GetLayerTransformFirst(), 2);
    // Makes sure that the camera has really moved. Without this the check after leaving would pass
    // even if nothing were reset.
    ASSERT_FALSE(LayerAtRest());
    LeaveScene();
    EXPECT_TRUE(LayerAtRest());
    Run(20.0);
    EXPECT_TRUE(LayerAtRest());

    // A later visit after the intro: the layer stays where it is.
    Profile().Bit(10, cScene10::kBitIntro);
    // The recorder still holds the events of the first visit, so only those from this index on are
    // examined for camera steps.
    const size_t before = Recorder().All().size();
    EnterScene();
    Run(5.0);
    EXPECT_TRUE(LayerAtRest());
    for (size_t i = before; i < Recorder().All().size(); ++i)
        EXPECT_NE(Recorder().All()[i].id, Step(cScene10::kCameraNext));
}

// What the intro holds comes back through the scene kit (cSceneShapeTest); the intro itself
// plays again on the next visit.
TEST_F(cScene10Test, LeavingDuringTheIntroLeavesItToPlayAgain)
{
    WithSound();
    cWindow* picture = AddHudPicture();
    ASSERT_NE(picture, nullptr);
    cSoundEngine& sound = cSoundEngine::Instance();

    EnterScene();
    // The intro hides the HUD picture and brings the sound modifier to zero, which shows that it
    // is really running when the scene is left.
    EXPECT_FALSE(picture->IsVisible());
    EXPECT_FLOAT_EQ(sound.GetModifierProduct(0), 0.0f);
    Run(1.0);
    LeaveScene();
    EXPECT_FALSE(Bit(cScene10::kBitIntro)) << "the intro plays again on the next visit";
}

TEST_F(cScene10Test, AnIntroEndingBeforeTheCameraMovedReturnsFromRest)
{
    EnterScene();
    Frame(kStep);
    Dialogues().End(cScene10::kDialogue);
    // 300 frames are 5 seconds and cover the whole 4-second return. Each frame is checked, because
    // a bad zoom could show up in the middle and be gone at the end.
    for (int i = 0; i < 300; ++i) {
        Frame(kStep);
        ASSERT_GT(Batch().GetLayerTransformZoom(), 0.0f) << "frame " << i;
    }
}

// --- Restoring a visit ---

TEST_F(cScene10Test, AVisitAfterTheFrogFellAsleepShowsItSleepingAndNoBug)
{
    WithSound();
    Returning();
    Profile().Bit(10, cScene10::kBitGrown).Bit(10, cScene10::kBitAsleep);
    EnterScene();
    for (int id = 52; id <= 57; ++id)
        EXPECT_FALSE(Component(kGarden, id)->IsVisible()) << id;
    EXPECT_EQ(TheBug().GetState(), Bug::kEaten);
    EXPECT_TRUE(Component(kGarden, 17)->IsVisible());
    EXPECT_FLOAT_EQ(Component(kGarden, 19)->GetAlpha(), 0.75f);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(168));
    EXPECT_NEAR(TextureScale(kGarden, 28).x, 1.2f, 1e-4f);
    EXPECT_FALSE(Component(kGarden, 28)->IsEnabled());
    // On other visits the frog is ready within a second. After three it is still busy here, so a
    // sleeping frog never starts to watch for the bug.
    Run(3.0);
    EXPECT_EQ(m_scene.GetFrogState(), cScene10::kFrogBusy);
    EXPECT_FALSE(BugWindow()->GetTransform()->IsMovingAlongBezier());
    Click(kGarden, 3);
    EXPECT_TRUE(Recorder().Saw(GotoSceneEvent(11)));
}

TEST_F(cScene10Test, TheMotesTakeTheirOwnIdsAndTheMistStartsFullWhereItRuns)
{
    for (bool grown : {false, true}) {
        SCOPED_TRACE(grown);
        Returning();
        Profile().Bit(10, cScene10::kBitGrown, grown);
        EnterScene();
        for (int id : {969, 1038, 1039, 1088, 1089, 1093})
            EXPECT_NE(Component(kGarden, id), nullptr) << id;
        // The id after the last mote must be free, which would reveal one mote too many.
        EXPECT_EQ(Component(kGarden, 1094), nullptr);
        for (int id : {33, 34, 35}) {
            cEmitter* mist = Component(kGarden, id)->AsEmitter();
            EXPECT_TRUE(mist->IsStarted()) << id;
            // No frame has run since the scene was entered, so the particles must have been put
            // there on entry.
            EXPECT_GT(mist->GetParticleCount(), 0) << id;
        }
        cEmitter* blossom = Component(kGarden, 36)->AsEmitter();
        EXPECT_EQ(blossom->IsStarted(), grown);
        // The blossom's emitter is filled in advance too, but only when the flower had already
        // grown.
        EXPECT_EQ(blossom->GetParticleCount() > 0, grown);
        NextCase();
    }
}

TEST_F(cScene10Test, TheFrogOutlineFollowsTheFigureInTheNextFrame)
{
    Returning();
    EnterScene();
    const size_t notched = Component(kGarden, 1)->GetHitPolygon().size();
    EXPECT_EQ(notched, 17u);
    Frame(kStep);
    EXPECT_EQ(Component(kGarden, 1)->GetHitPolygon().size(), 17u);
    Click(kGarden, 9);
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->Payload<CollectibleFound>(), nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Component(kGarden, 9));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 19);
    // Hides the figure by hand. The outline is worked out again in the next frame and drops from
    // 17 points to 11, as the notch around the figure is no longer needed.
    Component(kGarden, 9)->SetVisible(false);
    Frame(kStep);
    EXPECT_EQ(Component(kGarden, 1)->GetHitPolygon().size(), 11u);
}

TEST_F(cScene10Test, HintsPointAtWhatIsLeftToDo)
{
    struct sCase {
        const char* name;
        std::vector<int> found;
        bool grown;
        int x, y; // -1: nothing to do here
        bool sapView = false;
    };
    // The found items decide which hint comes up. Without 500003 it is the amethyst, so all other
    // cases include that item to get past it.
    const std::vector<sCase> cases = {
        {"the amethyst", {}, false, 863, 516},
        {"the tree with the knife", {500003, 500008}, false, 681, 509},
        {"the bud with growing water", {500003, 500008, 500017, 500007}, false, 517, 575},
        {"the fountain with the pitcher", {500003, 500006}, false, 62, 383},
        {"nothing without the pitcher", {500003}, false, -1, -1},
        {"nothing once grown", {500003, 500007}, true, -1, -1},
        {"the sap in its close-up with the knife", {500003, 500008}, false, 538, 445, true},
        {"nothing in the sap's close-up without the knife", {500003}, false, -1, -1, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Returning();
        for (int id : c.found)
            Profile().Found(id);
        Profile().Bit(10, cScene10::kBitGrown, c.grown);
        EnterScene();
        // With the close-up shown, the same items give another target: the sap itself instead of
        // the tree that leads to it.
        if (c.sapView)
            Gui().ShowGroup(kSapView);
        Post(EVT_HINT_REQUEST);
        if (c.x < 0) {
            const sRecordedEvent* none = Recorder().Last(EVT_HINT_NONE);
            ASSERT_NE(none, nullptr);
            // The answer for "nothing to do" carries the scene number, and no position may be sent
            // along with it.
            EXPECT_EQ(none->param, 10);
            EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
        } else {
            const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
            ASSERT_NE(hint, nullptr);
            // The table holds pixels, while the hint carries world coordinates, so the expected
            // point is converted first.
            const Vec2 p = pixelToWorld(c.x, c.y);
            EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->x, p.x);
            EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->y, p.y);
        }
        NextCase();
    }
}

} // namespace
