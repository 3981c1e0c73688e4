/*
 * Plays through a hand-built forest scene and checks what it does at each stage of its puzzles. A
 * typical test puts the player's profile into a given state, enters the scene, posts the events a
 * click would raise, lets time run in 1/60 s frames, and then reads component state, profile bits
 * and the recorded events. What entering restores depends on the profile, so that has to be set
 * before EnterScene, and a held item before the click that uses it. The bag's part is played by
 * hand: after a consume or collect event the test itself marks the item Used or Found where later
 * steps depend on it. Tests that enter several times must undo the profile changes that would leak
 * into the next round.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene06/cScene6.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kForest = SceneGroupId(6);
constexpr int kCartFront = SceneGroupId(6, 1);
constexpr int kCover = SceneGroupId(6, 2);
constexpr int kBag = SceneGroupId(6, 3);
constexpr int kChest = SceneGroupId(6, 4);
// One frame at 60 frames a second. Events land on whole frames, so most time checks allow two of
// these either way.
constexpr double kStep = 1.0 / 60.0;
constexpr float kPi = std::numbers::pi_v<float>;

// Adds the scene's own files to the shared fixture, along with short ways to click a component,
// read the last comment shown and time events in seconds.
class cScene6Test : public HandBuiltSceneTest<cScene6> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/Scene6/");
        // Each comment's text is its own key, so the tests read which one was shown.
        WriteTexts({"need_firefly_pod_0", "need_firefly_pod_1", "need_rope", "need_hook", "need_hook_z",
                    "attach_hook_to_cart", "attach_hook_to_cart_z", "can_pull_cart_out", "need_coat_of_arms",
                    "need_stucco"});
        // With bit 0 set, entering starts no melody and leaves the music alone. The melody test
        // clears the bit again to get a first visit.
        Profile().Bit(6, 0); // the first-visit melody has played
    }
    // A fresh sound engine on a mixer the test drives, with the first-visit melody's file.
    void WithSound()
    {
        WriteTones("data/Scene6/", {"melody11.ogg"}, 4);
        // The old sound is closed before its engine is destroyed, and only then is a new one
        // opened. The melody test calls this once per round, so its second round does not inherit
        // playing music or volume modifiers from the first.
        CloseSound();
        cSoundEngine::Destroy();
        OpenSound();
    }
    void RunWithSound(double seconds)
    {
        // The small margin absorbs rounding in the summed steps. Sixty additions of 1/60 may end
        // just below 1.0, and without the margin a run of 1.0 s could then take 61 frames instead
        // of 60.
        for (double t = 0.0; t < seconds - 1e-9; t += kStep) {
            Frame(kStep);
            cSoundEngine::Instance().Update();
        }
    }

    void WriteTexts(std::initializer_list<std::string> keys)
    {
        // The text file is UTF-16 little-endian, so it starts with the byte order mark FF FE. The
        // key need_rope becomes the line need_rope=need_rope, ended by a carriage return and a
        // line feed.
        std::string bytes = "\xFF\xFE";
        for (const std::string& key : keys)
            for (char ch : key + "=" + key + "\r\n") {
                bytes += ch;
                // The zero is the high byte of each UTF-16 unit, which is right only for plain
                // ASCII keys.
                bytes += '\0';
            }
        Tree().Write("data/Scene6/text.txt", bytes);
    }
    // What the GUI posts for a click or a press on the component.
    void Click(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        // A failed assertion here leaves only this helper, not the calling test, which goes on
        // with its own checks.
        ASSERT_NE(c, nullptr);
        // A component may answer to a click or to a press. A value below 1 counts as no event, so
        // the press is tried second, and having neither fails the test. Click does not look at the
        // enabled state itself, so tests check Enabled separately where it matters.
        int event = c->GetClickEvent(0.0f, 0.0f);
        if (event < 1)
            event = c->GetPressEvent(0.0f, 0.0f);
        ASSERT_GT(event, 0);
        // Tests read the outcome right after Click without running a frame, so they rely on an
        // event with zero delay being handled before Post returns.
        cEventQueue::Instance().Post(event, c, c->GetEventTag(), 0.0f);
    }
    std::wstring LastText()
    {
        // Only the latest comment is looked at. The result is empty when no text was shown or the
        // event carried no data, so a comparison with a key then fails instead of reading a null
        // pointer.
        const sRecordedEvent* e = Recorder().Last(EVT_SHOW_TEXT);
        return e && e->data ? std::wstring(static_cast<const wchar_t*>(e->data)) : std::wstring();
    }
    // Seconds after the recorder's frame at which each dispatch of the event happened.
    std::vector<double> TimesOf(int eventId, int sinceFrame)
    {
        // Events on the starting frame itself are included and give 0.0. An event 588 frames after
        // the start gives 588 / 60 = 9.8 seconds.
        std::vector<double> times;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == eventId && e.frame >= sinceFrame)
                times.push_back((e.frame - sinceFrame) * kStep);
        return times;
    }
    // A component's world point in logical pixels.
    static Vec2 Pixel(const Vec2& world) { return worldToScreen(world); }

};

TEST_F(cScene6Test, TheDarkAreaWithoutTheBottleAlternatesItsCommentsFromTheFirstOnEachVisit)
{
    EnterScene();
    std::vector<std::wstring> texts;
    // -1 is an empty hand. The rope in the middle shows that a wrong item neither skips a comment
    // nor restarts the alternation.
    for (int held : {-1, cScene6::kRopeItem, -1}) {
        Profile().Held(held);
        Click(kForest, 1);
        texts.push_back(LastText());
    }
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"need_firefly_pod_0", L"need_firefly_pod_1", L"need_firefly_pod_0"}));
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_RETURN)) << "the scene does not send the held object back";
    EXPECT_TRUE(Enabled(kForest, 1));

    // Re-entering after an odd number of clicks tells a restart from a continuation: a counter
    // kept across visits would show need_firefly_pod_1 here.
    LeaveScene();
    Profile().Held(-1);
    EnterScene();
    Click(kForest, 1);
    EXPECT_EQ(LastText(), L"need_firefly_pod_0");
}

// The way on can be clicked in the dark, but it answers with a dialogue, whose id travels in the
// event's param, and posts no scene change.
TEST_F(cScene6Test, BeforeTheForestIsLitTheWayOnTalksInsteadOfTravelling)
{
    EnterScene();
    Click(kForest, 0);
    EXPECT_FALSE(Recorder().Saw(GotoSceneEvent(7)));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, cScene6::kWayDialogue);
    EXPECT_FALSE(Component(kForest, 78)->IsEnabled()) << "no figure can be taken in the dark";
}

// The lighting runs on a timeline that starts with the click. The released pictures show and the
// two dark areas close at once, kLightUp comes at 7.0 s, and kForestLit at 9.8 s opens the
// forest's entries.
TEST_F(cScene6Test, TheBottleLightsTheForestAndTheWayOnOpensAtNineSecondsEight)
{
    Profile().Held(cScene6::kCapturedFireflies);
    EnterScene();
    // One frame passes before the start is read, so events posted while entering carry an earlier
    // frame number and TimesOf leaves them out.
    Frame(kStep);
    const int start = Recorder().GetFrame();
    Click(kForest, 1);

    EXPECT_TRUE(Profile().Get().GetSceneRecord(7).IsOnMap());
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_IGNORE_RECT_ADD));
    for (int id : {7, 8, 9, 10, 74, 75, 76, 77})
        EXPECT_TRUE(Component(kForest, id)->IsVisible()) << id;
    EXPECT_FALSE(Enabled(kForest, 0));
    EXPECT_FALSE(Enabled(kForest, 1));
    EXPECT_TRUE(Enabled(kForest, 78));
    Profile().Held(-1);
    Profile().Used(cScene6::kCapturedFireflies); // as the bag does on the consume

    // Long enough to pass the last step at 9.8 s, but still short of 11 s, when the fade is done.
    // That is why the alphas are checked only after a further wait.
    Run(10.5);
    const std::vector<double> lightUp = TimesOf(Step(cScene6::kLightUp), start);
    ASSERT_EQ(lightUp.size(), 1u);
    EXPECT_NEAR(lightUp[0], 7.0, 2 * kStep);
    EXPECT_EQ(Recorder().Last(Step(cScene6::kLightUp))->param, 100);
    const std::vector<double> lit = TimesOf(Step(cScene6::kForestLit), start);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_NEAR(lit[0], 9.8, 2 * kStep);
    for (int id : {0, 2, 3, 5, 6})
        EXPECT_TRUE(Enabled(kForest, id)) << id;
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_IGNORE_RECTS_CLEAR));

    Run(2.0); // the darkness fades over 4 s from 7 s
    for (int id : {60, 61, 62, 63, 65, 66, 67, 72, 73, 14, 19, 23, 25})
        EXPECT_NEAR(Component(kForest, id)->GetAlpha(), 0.0f, 1e-4f) << id;
    Click(kForest, 0);
    EXPECT_TRUE(Recorder().Saw(GotoSceneEvent(7)));
}

// Follows the cart puzzle in its required order: rope, hook, then the pull on the ring in the
// close-up. Each item changes two places at once, the forest picture and its counterpart in the
// close-up (53 and 1084 for the rope, 55 and 1085 for the hook), and these must stay in step.
TEST_F(cScene6Test, TheRopeAndTheHookGoOnTheCartAndTheRopeIsPulledTightInTheCloseUp)
{
    Profile().Used(cScene6::kCapturedFireflies).Found(cScene6::kRopeItem).Found(cScene6::kHook);
    EnterScene();
    ASSERT_TRUE(Enabled(kForest, 2));

    Profile().Held(cScene6::kRopeItem);
    Click(kForest, 2);
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_CONSUMED), 1);
    EXPECT_FLOAT_EQ(Component(kForest, 53)->GetAlpha(), 1.0f);
    EXPECT_TRUE(Component(kCartFront, 1084)->IsVisible());
    EXPECT_TRUE(Enabled(kCartFront, 1087));
    Profile().Used(cScene6::kRopeItem);

    // Without the hook the cart wobbles, sends the held object back and asks for it.
    Profile().Held(cScene6::kEmblemItem);
    Click(kForest, 2);
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_RETURN));
    // The held item comes back at once, while the comment is looked for 0.4 s later to leave time
    // for the wobble.
    Run(0.4);
    EXPECT_EQ(LastText(), L"need_hook");

    Profile().Held(cScene6::kHook);
    Click(kForest, 2);
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_CONSUMED), 2);
    Profile().Used(cScene6::kHook).Held(-1);
    EXPECT_FLOAT_EQ(Component(kForest, 55)->GetAlpha(), 1.0f);
    EXPECT_EQ(Component(kForest, 2)->GetHitPolygon().size(), 9u);
    EXPECT_TRUE(Component(kCartFront, 1085)->IsVisible());
    EXPECT_TRUE(Enabled(kCartFront, 1088));
    EXPECT_FALSE(Enabled(kCartFront, 1086));
    // Placing the hook switches 1086 off for a moment. It must be back within 1.1 s, or the
    // close-up could not answer the press made at the end of the test.
    Run(1.1);
    EXPECT_TRUE(Enabled(kCartFront, 1086));

    // Pulling before the rope is tight only wobbles.
    Click(kForest, 2);
    Run(0.4);
    EXPECT_EQ(LastText(), L"attach_hook_to_cart");
    EXPECT_FALSE(Bit(2));

    const int pressed = Recorder().GetFrame();
    Click(kCartFront, 1088);
    // Bit 1 records that the rope is tight. Bit 2, still clear above, is set only once the cart is
    // really pulled.
    EXPECT_TRUE(Bit(1));
    EXPECT_FALSE(Enabled(kCartFront, 1088));
    // The forest's rope is already in its tight place on the click itself, although the close-up
    // closes only 2.4 s later, so the forest is right when it comes back into view.
    EXPECT_NEAR(Pixel(*Component(kForest, 55)->GetPosition()).y, 78.0f, 0.5f);
    Run(2.6);
    const std::vector<double> closes = TimesOf(EVT_ZOOM_CLOSE, pressed);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_NEAR(closes[0], 2.4, 2 * kStep);
    Click(kCartFront, 1086);
    Run(0.1);
    EXPECT_EQ(LastText(), L"can_pull_cart_out");
}

TEST_F(cScene6Test, PullingTheCartTurnsTheWheelThreeTimesAndOpensTheCoverAtThreeSecondsSix)
{
    // Bit 1 is what makes the click on the cart pull it. With rope and hook placed but the bit
    // clear, the same click only wobbles, as the previous test shows.
    Profile().Used(cScene6::kCapturedFireflies).Used(cScene6::kRopeItem).Used(cScene6::kHook).Bit(6, 1);
    EnterScene();
    Run(1.2); // the rope ring's press is back
    ASSERT_FALSE(Enabled(kForest, 4));
    iGUIComponent* wheel = Component(kForest, 51);
    // Read before the click, because the pulls move the rope and the last check needs its starting
    // height.
    const float rope = Component(kForest, 55)->GetPosition()->y;

    const int start = Recorder().GetFrame();
    Click(kForest, 2);
    EXPECT_TRUE(Bit(2));
    EXPECT_FALSE(Enabled(kForest, 2));
    EXPECT_FALSE(Enabled(kForest, 3));
    std::vector<float> angles;
    for (double at : {1.1, 2.3, 3.5}) {
        // Waits until a time counted from the click instead of adding fixed waits, so frame
        // rounding does not build up. The samples at 1.1, 2.3 and 3.5 s fall 0.1 s before the next
        // step is due, when the turn in progress has finished.
        Run(at - (Recorder().GetFrame() - start) * kStep);
        angles.push_back(wheel->GetRotation());
    }
    Run(0.5);
    const std::vector<double> pulls = TimesOf(Step(cScene6::kPull), start);
    ASSERT_EQ(pulls.size(), 3u);
    // Half a frame of tolerance means the first pull must be dispatched on the very frame of the
    // click.
    EXPECT_NEAR(pulls[0], 0.0, kStep / 2);
    EXPECT_NEAR(pulls[1], 1.2, 2 * kStep);
    EXPECT_NEAR(pulls[2], 2.4, 2 * kStep);
    // Each pull adds a quarter turn, so the wheel stands at 90, 180 and 270 degrees after the
    // three pulls.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(angles[static_cast<size_t>(i)], (i + 1) * kPi / 2.0f, 1e-3f) << i;
    const std::vector<double> out = TimesOf(Step(cScene6::kCartOut), start);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0], 3.6, 2 * kStep);
    EXPECT_TRUE(Enabled(kForest, 4));
    EXPECT_NEAR(Component(kForest, 28)->GetAlpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(rope - Component(kForest, 55)->GetPosition()->y, -pixelSizeToWorld(0, 60).y, 1e-4f)
        << "three pulls raise the rope by 60 pixels";
}

TEST_F(cScene6Test, TheRisingFireflyFliesStraightFromTheBottleToTheHoverPoint)
{
    EnterScene();
    cScene6::CrystalFirefly& fly = m_scene.GetBottleFirefly(0);
    // BuildPath chooses the route from the current state, so the state has to be set first. The
    // same firefly is given a different end point below just by changing its state.
    fly.SetState(cScene6::CrystalFirefly::kRising);
    fly.BuildPath();
    const std::vector<Vec2>& path = fly.GetPath();
    ASSERT_EQ(path.size(), 9u);
    const Vec2 from = pixelToWorldF(931, 541);
    const Vec2 to = pixelToWorldF(931, 291);
    // The last point is compared exactly: the next leg starts from there, and even a small jitter
    // at the end would count as a failure.
    EXPECT_EQ(path[8].x, to.x);
    EXPECT_EQ(path[8].y, to.y);
    // Point i lies i/8 of the way along the line. For i = 4 that is halfway up the 250 pixel
    // climb, at height 541 - 125 = 416. Points 0 and 1 are left unchecked.
    for (int i = 2; i < 8; ++i) {
        const Vec2 on = from + (to - from) * (static_cast<float>(i) / 8.0f);
        const float jitter = i >= 5 ? 0.08f : 0.0f; // the column wavers only near its top
        EXPECT_NEAR(path[static_cast<size_t>(i)].x, on.x, jitter + 1e-6f) << i;
        EXPECT_NEAR(path[static_cast<size_t>(i)].y, on.y, jitter + 1e-6f) << i;
    }

    // Flying to the cluster ends on the cluster's centre.
    fly.SetState(cScene6::CrystalFirefly::kFlying);
    fly.BuildPath();
    const Vec2 target = pixelToWorldF(fly.GetTargetX(), fly.GetTargetY());
    EXPECT_EQ(fly.GetPath()[8].x, target.x);
    EXPECT_EQ(fly.GetPath()[8].y, target.y);
}

TEST_F(cScene6Test, ReleasedFirefliesRiseHoverAndSettleInTheirClusters)
{
    Profile().Held(cScene6::kCapturedFireflies);
    EnterScene();
    Click(kForest, 1);
    for (int i = 0; i < m_scene.GetBottleFireflyCount(); ++i)
        EXPECT_TRUE(m_scene.GetBottleFirefly(i).GetWindow()->IsVisible());
    cScene6::CrystalFirefly& first = m_scene.GetBottleFirefly(0);
    bool rose = false;
    bool hovered = false;
    // Up to 40 seconds of frames. Rising and hovering are passing states, so they are caught frame
    // by frame and remembered; looking only at the end would miss them. Only the first firefly is
    // followed this way, but all of them must be roaming afterwards.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        Frame(kStep);
        rose = rose || first.GetState() == cScene6::CrystalFirefly::kRising;
        hovered = hovered || first.GetState() == cScene6::CrystalFirefly::kHovering;
    }
    EXPECT_TRUE(rose);
    EXPECT_TRUE(hovered);
    for (int i = 0; i < m_scene.GetBottleFireflyCount(); ++i) {
        cScene6::CrystalFirefly& fly = m_scene.GetBottleFirefly(i);
        ASSERT_EQ(fly.GetState(), cScene6::CrystalFirefly::kRoaming) << i;
        const Vec2 c = Pixel(fly.GetWindow()->GetCentre());
        // The distance is measured in pixels from the cluster's centre. Six pixels beyond the
        // radius are allowed for fireflies that have been moving, against half a pixel in the next
        // test, where they have just been placed.
        EXPECT_LT(std::hypot(c.x - fly.GetTargetX(), c.y - fly.GetTargetY()), fly.GetTargetRadius() + 6.0f) << i;
    }
}

TEST_F(cScene6Test, EnteringAfterTheBottleWasOpenedPutsAllFirefliesInTheirCircles)
{
    Profile().Used(cScene6::kCapturedFireflies);
    EnterScene();
    ASSERT_EQ(m_scene.GetBottleFireflyCount(), cScene6::kBottleFireflyCount);
    for (int i = 0; i < cScene6::kBottleFireflyCount; ++i) {
        cScene6::CrystalFirefly& fly = m_scene.GetBottleFirefly(i);
        EXPECT_EQ(fly.GetState(), cScene6::CrystalFirefly::kRoaming) << i;
        EXPECT_TRUE(fly.GetWindow()->IsVisible()) << i;
        EXPECT_FALSE(fly.IsStuck()) << i;
        const Vec2 c = Pixel(fly.GetWindow()->GetCentre());
        EXPECT_LE(std::hypot(c.x - fly.GetTargetX(), c.y - fly.GetTargetY()), fly.GetTargetRadius() + 0.5f) << i;
    }
    // Lit at once: the dark layer gone, the lid open, no wait for the fade.
    EXPECT_EQ(Component(kForest, 60)->GetAlpha(), 0.0f);
    EXPECT_NEAR(Component(kForest, 77)->GetRotation(), -kPi / 2.0f, 1e-5f);
    EXPECT_TRUE(Enabled(kForest, 0));
    EXPECT_FALSE(Enabled(kForest, 1));
}

TEST_F(cScene6Test, MossRowsUpToTheirTopRowNeverMove)
{
    EnterScene();
    const struct {
        // Pairs a mesh's component id with the wave grid that drives it. The last four reuse grids
        // of earlier entries, so 13 and 14 share grid 0 and 18 and 19 share grid 4.
        int id, grid;
    } meshes[] = {{13, 0}, {15, 1}, {16, 2}, {17, 3}, {18, 4}, {20, 5}, {21, 6}, {22, 7}, {24, 8},
                  {14, 0}, {19, 4}, {23, 7}, {25, 8}};
    std::vector<std::vector<plat::Vec3>> rest;
    for (const auto& m : meshes) {
        // The rest shape is copied before time runs, row by row, so vertex (2, 3) is stored at 2 *
        // 16 + 3 = 35.
        cMesh* mesh = Component(kForest, m.id)->AsMesh();
        ASSERT_NE(mesh, nullptr);
        std::vector<plat::Vec3> v;
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j)
                v.push_back(mesh->GetVertex(i, j));
        rest.push_back(v);
    }
    Run(2.5);
    for (size_t n = 0; n < std::size(meshes); ++n) {
        SCOPED_TRACE(meshes[n].id);
        cMesh* mesh = Component(kForest, meshes[n].id)->AsMesh();
        const int r0 = cScene6MossWave::Row(meshes[n].grid).r0;
        bool lowerMoved = false;
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j) {
                const plat::Vec3 now = mesh->GetVertex(i, j);
                const plat::Vec3 was = rest[n][static_cast<size_t>(i * 16 + j)];
                // Exact comparison is intended: rows up to r0 must not be touched at all, as even
                // a tiny drift would show at the edge where the moss hangs.
                const bool same = now.x == was.x && now.y == was.y && now.z == was.z;
                if (i <= r0)
                    EXPECT_TRUE(same) << "row " << i;
                else
                    lowerMoved = lowerMoved || !same;
            }
        // Without this the test would also pass on a mesh that stands completely still.
        EXPECT_TRUE(lowerMoved);
    }
}

TEST_F(cScene6Test, TakingTheNetLeavesTheCoverReachableForTheMachete)
{
    Profile()
        .Used(cScene6::kCapturedFireflies)
        .Used(cScene6::kRopeItem)
        .Used(cScene6::kHook)
        .Used(cScene6::kEmblemItem)
        .Found(cScene6::kBarrelItem)
        .Bit(6, 1)
        .Bit(6, 2);
    EnterScene();
    ASSERT_TRUE(Enabled(kForest, 4));
    ASSERT_TRUE(Enabled(kCover, cScene6::kNetItem));

    Click(kForest, 4);
    Click(kCover, cScene6::kNetItem);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kCover, cScene6::kNetItem));
    Profile().Found(cScene6::kNetItem); // as the bag does
    EXPECT_FALSE(Enabled(kCover, cScene6::kNetItem));
    EXPECT_TRUE(Enabled(kForest, 4)) << "the machete is still in the close-up";
    // The close-up is closed and the record cleared before the second click, so the zoom request
    // found afterwards can only come from that click.
    cEventQueue::Instance().Post(EVT_ZOOM_CLOSE, nullptr, -1, 0.0f);
    Frame(kStep);

    Recorder().Clear();
    Click(kForest, 4);
    const sRecordedEvent* open = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Payload<ZoomRequest>()->groupId, kCover);
    ASSERT_TRUE(Enabled(kCover, cScene6::kMacheteItem));
    Click(kCover, cScene6::kMacheteItem);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kCover, cScene6::kMacheteItem));
    EXPECT_FALSE(Component(kCover, 1104)->IsVisible());
    // The machete has not been marked Found in the profile here, so the scene must close the entry
    // on the click itself.
    EXPECT_FALSE(Enabled(kForest, 4)) << "both taken: nothing is left in the cover";
}

TEST_F(cScene6Test, OnEnteringTheCoverStaysReachableUntilMacheteAndNetAreBothTaken)
{
    struct sCase {
        bool machete, net, reachable;
    };
    // All four combinations of the two items; only the last one closes the entry. In the trace, 01
    // means the machete is still there and the net is taken.
    const sCase cases[] = {{false, false, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.machete) + std::to_string(c.net));
        Profile()
            .Used(cScene6::kCapturedFireflies)
            .Used(cScene6::kEmblemItem)
            .Found(cScene6::kBarrelItem)
            .Bit(6, 2);
        if (c.machete)
            Profile().Found(cScene6::kMacheteItem);
        if (c.net)
            Profile().Found(cScene6::kNetItem);
        EnterScene();
        EXPECT_EQ(Enabled(kForest, 4), c.reachable);
        EXPECT_EQ(Enabled(kCover, cScene6::kMacheteItem), !c.machete);
        EXPECT_EQ(Enabled(kCover, cScene6::kNetItem), !c.net);
        LeaveScene();
        // The profile outlives the visit, so the two items that vary are removed again. The rest
        // is the same in each case and may stay.
        Profile().Get().RemoveItem(cScene6::kMacheteItem);
        Profile().Get().RemoveItem(cScene6::kNetItem);
    }
}

// The barrel and the net share one click area. Once taken, the barrel must switch itself off
// straight away, though the profile does not yet list it as found, or it would go on answering
// clicks meant for the net.
TEST_F(cScene6Test, TheBarrelTakenNoLongerAnswersTheSharedAreaOfTheNet)
{
    Profile().Used(cScene6::kCapturedFireflies).Bit(6, 2).Held(cScene6::kEmblemItem);
    EnterScene();
    Click(kCover, 1107);
    EXPECT_FALSE(Enabled(kCover, 1107));
    Profile().Used(cScene6::kEmblemItem).Held(-1);
    Run(1.9);
    ASSERT_TRUE(Enabled(kCover, cScene6::kBarrelItem));
    Click(kCover, cScene6::kBarrelItem);
    EXPECT_FALSE(Enabled(kCover, cScene6::kBarrelItem));
    EXPECT_TRUE(Enabled(kCover, cScene6::kNetItem));
}

TEST_F(cScene6Test, TheBagIsSearchedThreeTimesBeforeTheIngot)
{
    Profile().Used(cScene6::kCapturedFireflies);
    EnterScene();
    Click(kBag, cScene6::kRopeItem);
    EXPECT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    ASSERT_TRUE(Enabled(kBag, 1120));
    // The bits do not follow the order of the searches: the first sets 4, the second 5 and the
    // third 3. Bit 3 therefore marks the bag as fully searched, and only then does the ingot open
    // up.
    const int bits[3] = {4, 5, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Enabled(kBag, cScene6::kGoldenIngot)) << i;
        Click(kBag, 1120);
        EXPECT_TRUE(Bit(bits[i])) << i;
    }
    EXPECT_FALSE(Enabled(kBag, 1120)) << "no fourth search";
    EXPECT_TRUE(Enabled(kBag, cScene6::kGoldenIngot));
}

// A later visit shows the bag as it was left: searched, the rope and then the ingot taken.
TEST_F(cScene6Test, ALaterVisitShowsTheBagAsItWasLeft)
{
    struct sCase {
        const char* name;
        bool ingotTaken;
    };
    // The order of the cases matters. The second adds the ingot to the profile left by the first
    // and nothing is removed in between, so swapping them would leave the ingot taken in both.
    for (const sCase c : {sCase{"ingot waiting", false}, sCase{"ingot taken", true}}) {
        SCOPED_TRACE(c.name);
        Profile().Used(cScene6::kCapturedFireflies).Found(cScene6::kRopeItem).Bit(6, 4).Bit(6, 5).Bit(6, 3);
        if (c.ingotTaken)
            Profile().Found(cScene6::kGoldenIngot);
        EnterScene();
        EXPECT_FALSE(Enabled(kBag, cScene6::kRopeItem));
        EXPECT_FALSE(Component(kBag, 1111)->IsVisible());
        EXPECT_TRUE(Component(kBag, 1119)->IsVisible());
        EXPECT_FALSE(Enabled(kBag, 1120)) << "searched three times";
        // These pictures must be fully faded out and those in the next list fully shown, since
        // entering restores the end of the search without replaying it.
        for (int id : {1109, 1113, 1117})
            EXPECT_FLOAT_EQ(Component(kBag, id)->GetAlpha(), 0.0f) << id;
        for (int id : {1110, 1114, 1118})
            EXPECT_FLOAT_EQ(Component(kBag, id)->GetAlpha(), 1.0f) << id;
        EXPECT_EQ(Enabled(kBag, cScene6::kGoldenIngot), !c.ingotTaken);
        EXPECT_EQ(Component(kBag, 1115)->IsVisible(), !c.ingotTaken);
        EXPECT_EQ(Enabled(kForest, 5), !c.ingotTaken);
        LeaveScene();
    }
}

// The light of a lit forest comes back a frame after entering; it must not reopen the entries
// whose work was done, and the cart front's area, reopened, would lie over the cover's.
TEST_F(cScene6Test, OnALaterVisitTheLightReopensOnlyTheEntriesStillToBeUsed)
{
    struct sCase {
        const char* name;
        bool cartOut, ingotTaken, stoneTaken;
    };
    const sCase cases[] = {{"nothing done", false, false, false},
                           {"cart out", true, false, false},
                           {"bag emptied", false, true, false},
                           {"all done", true, true, true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is passed as the bit's value, so a case with the cart still in place also
        // clears what an earlier case set.
        Profile()
            .Used(cScene6::kCapturedFireflies)
            .Bit(6, cScene6::kBitRopePulledTight, c.cartOut)
            .Bit(6, cScene6::kBitCartOut, c.cartOut);
        if (c.cartOut)
            Profile().Used(cScene6::kRopeItem).Used(cScene6::kHook);
        if (c.ingotTaken)
            Profile().Found(cScene6::kGoldenIngot);
        if (c.stoneTaken)
            Profile().Found(cScene6::kMazeStoneItem);
        EnterScene();
        // Lets the delayed light arrive before anything is checked. Straight after entering, a
        // wrongly reopened entry would still look closed.
        Run(1.0);
        EXPECT_EQ(Enabled(kForest, 2), !c.cartOut) << "cart";
        EXPECT_EQ(Enabled(kForest, 3), !c.cartOut) << "cart front";
        // The cover opens exactly when the cart and its front close, so the overlapping areas are
        // not enabled together.
        EXPECT_EQ(Enabled(kForest, 4), c.cartOut) << "cover";
        EXPECT_EQ(Enabled(kForest, 5), !c.ingotTaken) << "bag";
        EXPECT_EQ(Enabled(kForest, 6), !c.stoneTaken) << "chest";
        LeaveScene();
        // Removes the items that vary between cases. The opened bottle stays, as each case needs a
        // lit forest.
        Profile().Get().RemoveItem(cScene6::kGoldenIngot);
        Profile().Get().RemoveItem(cScene6::kMazeStoneItem);
        Profile().Get().RemoveItem(cScene6::kRopeItem);
        Profile().Get().RemoveItem(cScene6::kHook);
    }
}

TEST_F(cScene6Test, HintsFollowTheFirstMatchingRowOfTheForest)
{
    struct sCase {
        const char* name;
        std::vector<int> found, used, bits;
        int event;
        float x, y;
    };
    // Each case lists items found, items used and scene bits, then the expected answer and its
    // place in pixels. The rows build on each other: with only the bottle used the hint points at
    // the bag, and once the ingot and the rope are found it moves on to the cart at 600, 305.
    const sCase cases[] = {
        {"no bottle yet", {}, {}, {}, EVT_HINT_NONE, 0, 0},
        {"bottle in the bag", {cScene6::kCapturedFireflies}, {}, {}, EVT_HINT_SHOW_POS, 547, 253},
        {"the bag", {}, {cScene6::kCapturedFireflies}, {}, EVT_HINT_SHOW_POS, 89, 439},
        {"rope on the cart",
         {cScene6::kRopeItem, cScene6::kGoldenIngot},
         {cScene6::kCapturedFireflies},
         {},
         EVT_HINT_SHOW_POS,
         600,
         305},
        {"pull the cart",
         {cScene6::kGoldenIngot},
         {cScene6::kCapturedFireflies, cScene6::kRopeItem, cScene6::kHook},
         {1},
         EVT_HINT_SHOW_POS,
         391,
         463},
        {"the chest",
         {cScene6::kGoldenIngot, cScene6::kStuccoItem},
         {cScene6::kCapturedFireflies, cScene6::kRopeItem, cScene6::kHook},
         {1, 2},
         EVT_HINT_SHOW_POS,
         563,
         535},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        for (int bit : c.bits)
            Profile().Bit(6, bit);
        EnterScene();
        Recorder().Clear();
        cEventQueue::Instance().Post(EVT_HINT_REQUEST, nullptr, -1, 0.0f);
        const sRecordedEvent* answer = Recorder().Last(c.event);
        ASSERT_NE(answer, nullptr);
        if (c.event == EVT_HINT_NONE) {
            // An answer without a hint carries the scene's number and no position, so the zeros in
            // that case's row are not compared.
            EXPECT_EQ(answer->param, 6);
        } else {
            const Vec2 p = pixelToWorldF(c.x, c.y);
            EXPECT_FLOAT_EQ(answer->Payload<cHintTarget>()->x, p.x);
            EXPECT_FLOAT_EQ(answer->Payload<cHintTarget>()->y, p.y);
        }
        LeaveScene();
        // Each item and bit the case set is undone, because a leftover could make an earlier row
        // match in the next case.
        for (int id : c.found)
            Profile().Get().RemoveItem(id);
        for (int id : c.used)
            Profile().Get().RemoveItem(id);
        for (int bit : c.bits)
            Profile().Bit(6, bit, false);
    }
}

TEST_F(cScene6Test, TheChestOpensByItselfOnceAfterItsPuzzleIsSolved)
{
    // The solved puzzle is recorded in bit 4 of record 55, not among this scene's own bits.
    Profile().Used(cScene6::kCapturedFireflies).Used(cScene6::kStuccoItem).Bit(55, 4);
    EnterScene();
    // Bit 6 is set on entering, a frame before the close-up is asked for. It keeps the chest from
    // opening by itself on the next visit.
    EXPECT_TRUE(Bit(6));
    EXPECT_FALSE(Recorder().Saw(EVT_OPEN_ZOOM));
    Frame(kStep);
    const sRecordedEvent* open = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Payload<ZoomRequest>()->groupId, kChest);
    EXPECT_FALSE(Enabled(kChest, cScene6::kMazeStoneItem));
    // The stone can be taken only after the chest has had time to open. On the later visit below
    // it is available at once.
    Run(1.3);
    EXPECT_TRUE(Enabled(kChest, cScene6::kMazeStoneItem));
    EXPECT_FALSE(Enabled(kChest, 1133));
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    Frame(kStep);
    EXPECT_FALSE(Recorder().Saw(EVT_OPEN_ZOOM)) << "later visits do not open it";
    EXPECT_TRUE(Enabled(kChest, cScene6::kMazeStoneItem));
}

TEST_F(cScene6Test, LeavingCancelsTheLightingAndTheRays)
{
    Profile().Held(cScene6::kCapturedFireflies);
    EnterScene();
    Click(kForest, 1);
    // Stops between the click and the first lighting step at 7 s, so both steps are still pending
    // when the scene is left. The 20 s that follow would be ample for them to arrive.
    Run(3.0);
    LeaveScene();
    const size_t first = Recorder().All().size();
    Run(20.0);
    int own = 0;
    const auto& all = Recorder().All();
    // Counts only events recorded after leaving: the scene's own steps, whose ids lie between
    // Step(0) and Step(kStepCount), and callbacks. Other events may still occur.
    for (size_t i = first; i < all.size(); ++i)
        own += (all[i].id >= Step(0) && all[i].id < Step(cScene6::kStepCount)) || all[i].id == EVT_CALLBACK;
    EXPECT_EQ(own, 0);
}

// The melody's end gives the music back, but a scene left before it never hears it.
TEST_F(cScene6Test, TheFirstVisitMelodyHoldsTheMusicUntilItEndsOrTheSceneIsLeft)
{
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "left mid-melody" : "stays");
        // Entering sets the bit again, so it is cleared in each round to make both of them first
        // visits.
        Profile().Bit(6, 0, false);
        WithSound();
        cSoundEngine& sound = cSoundEngine::Instance();
        EnterScene();
        EXPECT_TRUE(Bit(0));
        ASSERT_TRUE(sound.IsSceneMusicPlaying(cScene6::kMelody));
        // A product of 0 means the music is fully held down while the melody plays; it must return
        // to 1 whichever way the melody ends.
        ASSERT_EQ(sound.GetModifierProduct(0), 0.0f);
        RunWithSound(1.0);
        if (leave)
            LeaveScene();
        else
            sound.StopSceneMusic(cScene6::kMelody, 0.0f);
        // Gives the music time to come back gradually, which is also why the check below allows a
        // small tolerance.
        RunWithSound(1.2);
        EXPECT_FALSE(sound.IsSceneMusicPlaying(cScene6::kMelody));
        EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3);
        // The round that left in mid-melody is already out of the scene and must not leave twice.
        if (m_entered)
            LeaveScene();
    }
    // A later visit plays no melody and holds nothing.
    EnterScene();
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(cScene6::kMelody));
    EXPECT_EQ(cSoundEngine::Instance().GetModifierProduct(0), 1.0f);
}

} // namespace
