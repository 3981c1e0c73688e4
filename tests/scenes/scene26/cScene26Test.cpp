/*
 * Plays scene 26 without a player and checks what it shows, enables, sounds and records. A test
 * puts items and record bits in place, enters the scene, clicks or posts events, lets game time
 * run, then reads the windows, the record, the sound engine and the event recorder. The order
 * matters: the profile and the record must be ready before EnterScene, because the scene builds
 * itself from them, and the recorder is cleared just before the action whose events are counted.
 * Times are checked through the frame numbers of recorded events, at 60 frames a second. Tests
 * that loop over cases put the profile and the record back by hand between passes.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/FakeDialogues.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene26/cScene26.h"
#include "game/state/cSceneRecord.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 26;
// The main view is the scene's group without a second argument; the three close-ups are numbered 1
// to 3. Window ids are looked up within one of these groups, so a check needs both the group and
// the id.
constexpr int kMain = SceneGroupId(26);
constexpr int kGarden = SceneGroupId(26, 1);
constexpr int kBox = SceneGroupId(26, 2);
constexpr int kBar = SceneGroupId(26, 3);
// These two tell apart the steps of the lock: the first sound comes with a key going into its
// slot, the second with the box opening. A test can thus see that a key went in while the box
// stayed shut.
constexpr int kLockSound = 422;
constexpr int kOpenSound = 424;

// The scene is built in code; its fixture writes the scene folder's files (pictures, atlases,
// videos, sounds, texts and emitter paths) from the manifests, which Init reads through the
// real loaders.
class cScene26Test : public DataDrivenSceneTest<cScene26> {
protected:
    // The manifests' files must exist before any EnterScene, as Init loads from them. A count of 0
    // ends the set-up with a fatal failure, and gtest then skips the test body instead of running
    // it on an empty folder.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene26>::SetUp();
        ASSERT_GT(WriteManifestFiles("data/scene26/"), 0);
        // The handler state is reached through the class, not through a scene object, so it would
        // carry over from one test to the next. It is cleared at both ends of a test.
        cScene26::HandlerState() = {};
    }
    // The fake dialogues are destroyed after the base class has finished, so whatever it still
    // does with the scene finds them alive.
    void TearDown() override
    {
        // PointerAt installs a cursor source for the whole program; taking it away keeps a later
        // test from reading this test's point.
        plat::SetCursorPosSource(nullptr);
        DataDrivenSceneTest<cScene26>::TearDown();
        m_dialogues.reset();
        cScene26::HandlerState() = {};
    }

    // The cut-scene's two dialogues, before the scene binds its videos to them.
    void WithDialogues()
    {
        // Has to be called before EnterScene. A second call would destroy the first set of fakes
        // and start with a fresh one.
        m_dialogues.emplace();
        m_dialogues->Add(cScene26::kShadowDialogue);
        m_dialogues->Add(cScene26::kFeyDialogue);
    }
    // In a test that did not call WithDialogues the optional is empty; the first operand then
    // gives false and the empty optional is not dereferenced.
    bool Talking(int dialogue) { return m_dialogues && m_dialogues->IsPlaying(dialogue); }
    // Probes the centre and a point near one corner and answers true when neither takes input. If
    // the centre is closed but the corner open, the answer is false, so a partly open screen
    // counts as open.
    bool InputBlocked() { return !Gui().IsPointInInputRects(0.0f, 0.0f) && !Gui().IsPointInInputRects(-0.99f, 0.99f); }
    // The pointer on the world point.
    void PointerAt(Vec2 p)
    {
        // The cursor works in whole pixels, so the world point is rounded on the way. Reading the
        // pointer back can differ by a fraction of a pixel, which is why the pot test compares it
        // with a tolerance of 0.005.
        const Vec2 screen = worldToScreen(p);
        const int x = static_cast<int>(std::lround(screen.x));
        const int y = static_cast<int>(std::lround(screen.y));
        // The lambda outlives this call, so it keeps its own copies of x and y; references would
        // dangle.
        plat::SetCursorPosSource([x, y] { return plat::ScreenPoint{x, y}; });
    }
    // The scene entered with the record's bits set, after a settling moment.
    void EnterWithBits(std::initializer_list<int> bits, double settle = 0.1)
    {
        // The bits go in before EnterScene, because the scene decides from the record at entry
        // which windows are visible and enabled. The settling time is in seconds; 0.1 is six
        // frames.
        for (int bit : bits)
            Profile().Bit(kScene, bit);
        EnterScene();
        Run(settle);
    }
    // The pot picked up, carried to the point and let go there.
    void DropPotAt(Vec2 p)
    {
        // Sends the pot's own press event to start the drag, moves the pointer, and gives the drag
        // 0.1 s to follow before the button is released. The scene must have been entered, since
        // the pot is used without a null check.
        iGUIComponent* pot = Component(kGarden, 226);
        Post(pot->GetPressEvent(0.0f, 0.0f), pot, -1);
        PointerAt(p);
        Run(0.1);
        // The last argument tells where the button was released: 0 stands for inside the scene
        // area. The test of a pot released below that area posts 2 and gets no pouring.
        Post(EVT_MOUSE_LEFT_UP, nullptr, 0);
    }
    std::optional<FakeDialogues> m_dialogues;

    // Dereferences the component at once, so the id must exist in the present state of the scene;
    // the barrel's ids, for one, come and go with the keys and the cut-scene.
    Vec2 Position(int group, int id) { return *Component(group, id)->GetPosition(); }
    // Marks the keys as found but not as used or placed: the slots of the lock follow the record's
    // bits, which this leaves alone.
    void FindKeys() { Profile().Found(cScene26::kWagonKey).Found(cScene26::kMetalTulip).Found(cScene26::kWoodenRose); }
    // The frame (1/60 s) of the first dispatch of the event since the recorder was cleared.
    int FirstFrame(int id)
    {
        // The recorder lists events in the order of dispatch, so the first match is the earliest.
        // An event that did not come gives -1, which is no frame number; callers subtract two
        // frames and divide by 60 to get seconds.
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == id)
                return e.frame;
        return -1;
    }
    // Holds one entry for each dispatch, so its size is the number of dispatches and the gaps
    // between neighbours are the timing. An event that did not come gives an empty list, hence the
    // size checks before front() or back() is read.
    std::vector<int> Frames(int id)
    {
        std::vector<int> frames;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == id)
                frames.push_back(e.frame);
        return frames;
    }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    // An object used on a spot as the HUD does it: held, the click, then marked used.
    void UseOn(int item, int group, int spot)
    {
        // The item is marked used after the click whether the scene took it or not. A test that
        // wants to use a refused item again has to remove and find it first, as the bug test does
        // with the rake.
        Profile().Found(item).Held(item);
        Click(group, spot);
        Profile().Held(-1).Used(item);
    }
};

// What the barrel, the videos and the ids after them look like for each state of the keys and
// the cut-scene.
TEST_F(cScene26Test, TheBarrelIdsAndTheVideosFollowTheKeysAndTheCutScene)
{
    struct sCase {
        const char* name;
        bool keys;
        bool played;
        bool first;     // 138
        bool middle;    // 139, 140
        bool last;      // 141
        bool videos;    // 3045, 3046
    };
    // The rows cover the four combinations of two flags. Id 138 is there while the cut-scene has
    // not played, 141 when the keys are found, and 139, 140 and both videos need the keys found
    // and the cut-scene unplayed. With keys and unplayed, for example, all six ids exist.
    const sCase cases[] = {
        {"no keys, not played", false, false, true, false, false, false},
        {"keys, not played", true, false, true, true, true, true},
        {"keys, played", true, true, false, false, true, false},
        {"no keys, played", false, true, false, false, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the bit or clears it, so a pass does not inherit the value of the pass before. The
        // keys need the clean-up at the end of the loop, because FindKeys can only add.
        Record().SetBit(cScene26::kBitCutScenePlayed, c.played);
        if (c.keys)
            FindKeys();
        EnterScene();
        EXPECT_EQ(Component(kMain, 138) != nullptr, c.first);
        EXPECT_EQ(Component(kMain, 139) != nullptr, c.middle);
        EXPECT_EQ(Component(kMain, 140) != nullptr, c.middle);
        EXPECT_EQ(Component(kMain, 141) != nullptr, c.last);
        EXPECT_EQ(Component(kMain, 3045) != nullptr, c.videos);
        EXPECT_EQ(Component(kMain, 3046) != nullptr, c.videos);
        EXPECT_EQ(m_scene.GetShadowVideo() != nullptr, c.videos);
        EXPECT_EQ(m_scene.GetFeyVideo() != nullptr, c.videos);
        // The ids after the barrel are the same in every case.
        ASSERT_NE(Component(kMain, 142), nullptr);
        // Window 142 is created after the barrel, so its exact position also shows that a changing
        // number of barrel windows does not shift the ones that follow.
        const Vec2 mask = pixelToWorld(-179, 516);
        EXPECT_FLOAT_EQ(Position(kMain, 142).x, mask.x);
        EXPECT_FLOAT_EQ(Position(kMain, 142).y, mask.y);
        EXPECT_EQ(Component(kMain, 143)->GetPressEvent(0.0f, 0.0f), Step(cScene26::kFirstFigure));
        EXPECT_TRUE(Visible(kMain, 144));
        EXPECT_FALSE(Visible(kMain, 145));
        EXPECT_TRUE(Enabled(kMain, 145)) << "hidden but pressable";
        EXPECT_EQ(Component(kMain, 145)->GetPressEvent(0.0f, 0.0f), Step(cScene26::kSecondFigure));
        // True for one row only, keys found and cut-scene played. There the barrel has already
        // rolled, so its animation has a duration of 0 and stands on its last frame.
        if (c.played && c.last) {
            cAnimatedWindowUV2* barrel = Component(kMain, 141)->AsAnimatedWindowUV2();
            ASSERT_NE(barrel, nullptr);
            Run(0.05);
            EXPECT_TRUE(Visible(kMain, 141));
            EXPECT_FLOAT_EQ(barrel->GetDuration(), 0.0f);
            EXPECT_EQ(barrel->GetCurrentFrame(), barrel->GetFrameCount() - 1) << "its last frame at once";
        }
        LeaveScene();
        // Without this the keys found in the third pass would still be there in the fourth, which
        // expects the barrel's last window to be missing.
        Profile().Get().RemoveItem(cScene26::kWagonKey);
        Profile().Get().RemoveItem(cScene26::kMetalTulip);
        Profile().Get().RemoveItem(cScene26::kWoodenRose);
    }
}

TEST_F(cScene26Test, TheLockKeysAndTheBugsFrameTimes)
{
    EXPECT_FALSE(cScene26::HasLockKeys());
    // Two keys of three are not enough. The third is then marked found and used at once, which
    // shows that the check asks for found and does not mind used.
    Profile().Found(cScene26::kWagonKey).Found(cScene26::kMetalTulip);
    EXPECT_FALSE(cScene26::HasLockKeys());
    Profile().Found(cScene26::kWoodenRose).Used(cScene26::kWoodenRose);
    EXPECT_TRUE(cScene26::HasLockKeys()) << "used keys stay found";

    // The time grows in proportion to the first argument, and each window has its own full length:
    // 41 for 228 and 37 for 229 both give 4.5. For 228 a value of 10 gives 10 / 41 * 4.5, about
    // 1.10. Window 230 has no such length and gives 0.
    EXPECT_FLOAT_EQ(cScene26::BugFrameTime(41.0f, 228), 4.5f);
    EXPECT_FLOAT_EQ(cScene26::BugFrameTime(37.0f, 229), 4.5f);
    EXPECT_FLOAT_EQ(cScene26::BugFrameTime(10.0f, 228), 10.0f / 41.0f * 4.5f);
    EXPECT_FLOAT_EQ(cScene26::BugFrameTime(10.0f, 230), 0.0f);
}

TEST_F(cScene26Test, TheWagonKeyFreesItsArmButTheBoxWaitsForTheSickle)
{
    OpenSound();
    HearSoundEvents();
    EnterScene();
    // The positions are taken before the key goes in, as the checks below measure how far an arm
    // has moved. Arm 302 belongs to another slot and serves as the control.
    const Vec2 arm = Position(kBox, 304);
    const Vec2 otherArm = Position(kBox, 302);
    Recorder().Clear();
    UseOn(cScene26::kWagonKey, kBox, 4808);
    EXPECT_TRUE(Bit(cScene26::kBitWagonKeyIn));
    EXPECT_TRUE(Playing(kLockSound));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Visible(kBox, 310));
    EXPECT_FALSE(Enabled(kBox, 4809)) << "its slot's sparkle anchor";
    EXPECT_TRUE(Enabled(kBox, 4808)) << "two slots are still empty";
    // The 0.45 s here and the 0.4 s below make 0.85 s, just past the lock test that comes 0.8 s
    // after the key. By then the arm has finished its slide too.
    Run(0.45);
    EXPECT_NEAR(Alpha(kBox, 310), 1.0f, 1e-4f);
    Run(0.4);
    // Converts a size, not a point, so the result is an offset that can be added to any start
    // position; pixelToWorld would bring the origin of the screen into it.
    const Vec2 step = pixelSizeToWorld(11, -25);
    EXPECT_NEAR(Position(kBox, 304).x, arm.x + step.x, 1e-5f);
    EXPECT_NEAR(Position(kBox, 304).y, arm.y + step.y, 1e-5f);
    EXPECT_FLOAT_EQ(Position(kBox, 302).x, otherArm.x) << "only its own arm moves";
    // The lock is tested even when it cannot open. The test runs once, finds no sickle taken, and
    // neither the opening sound nor the door follows.
    EXPECT_EQ(Recorder().Count(Step(cScene26::kLockTest)), 1);
    EXPECT_FALSE(Playing(kOpenSound));
    EXPECT_FALSE(Visible(kBox, 309)) << "no sickle taken: the box stays shut";
}

TEST_F(cScene26Test, TheArmSlidesItsStepInSevenTenthsOfASecond)
{
    EnterScene();
    const Vec2 arm = Position(kBox, 304);
    Recorder().Clear();
    UseOn(cScene26::kWagonKey, kBox, 4808);
    const Vec2 step = pixelSizeToWorld(11, -25);
    // The slide begins 0.1 s after the key and lasts 0.7 s, so 0.1 + 0.35 is its midpoint. The
    // wide window from 0.2 to 0.8 of the step allows for a slide that is not linear. Another 0.36
    // s brings the total to 0.81 s, one hundredth past the end.
    Run(0.1 + 0.35);
    const float halfway = Position(kBox, 304).x - arm.x;
    EXPECT_GT(halfway, 0.2f * step.x);
    EXPECT_LT(halfway, 0.8f * step.x);
    Run(0.36);
    EXPECT_NEAR(Position(kBox, 304).x - arm.x, step.x, 1e-5f);
}

// Sickle taken first: the last key opens the box 0.8 s later, with the sound, the glow and the door.
TEST_F(cScene26Test, WithTheSickleTakenTheLastKeyOpensTheBox)
{
    OpenSound();
    HearSoundEvents();
    Profile().Used(cScene26::kMetalTulip).Used(cScene26::kWoodenRose);
    // The tulip and the rose are already in their slots when the scene is built, so the wagon key
    // used below is the third and last one.
    Profile().Bit(kScene, cScene26::kBitTulipIn).Bit(kScene, cScene26::kBitRoseIn);
    EnterScene();
    Click(kBox, cScene26::kSickle);
    EXPECT_TRUE(Bit(cScene26::kBitSickleTaken));
    EXPECT_FALSE(Visible(kMain, 119));
    // The click has set the record's bit, and the test adds the sickle to the profile itself. Both
    // then agree that it is taken before the last key goes in.
    Profile().Found(cScene26::kSickle);
    Recorder().Clear();
    UseOn(cScene26::kWagonKey, kBox, 4808);
    // The reference for the opening times. The lock test is due 0.8 s later, which is 48 frames,
    // and the tolerance of 0.02 s allows a single frame either way.
    const int keyFrame = Recorder().GetFrame();
    EXPECT_FALSE(Enabled(kBox, 4808)) << "all three slots filled";
    // The two runs bracket the 0.8 s: no opening sound at 0.75 s, the sound at 0.85 s.
    Run(0.75);
    EXPECT_FALSE(Playing(kOpenSound));
    Run(0.1);
    EXPECT_NEAR((FirstFrame(Step(cScene26::kFlowersGlow)) - keyFrame) / 60.0, 0.8, 0.02);
    EXPECT_TRUE(Playing(kOpenSound));
    // Now 1.45 s after the key, or 0.65 s after the lock test: the glow is strong while the door,
    // due 1.2 s after the test, is still hidden. The next 0.8 s reach 1.45 s after the test, past
    // the door and the end of the glow.
    Run(0.6);
    EXPECT_GT(Alpha(kBox, 313), 0.5f) << "the flowers glow";
    EXPECT_FALSE(Visible(kBox, 309));
    Run(0.8);
    EXPECT_TRUE(Visible(kBox, 309)) << "the door opens 1.2 s after the test";
    EXPECT_LT(Alpha(kBox, 313), 0.05f) << "the glow is over";
    Run(0.3);
    EXPECT_TRUE(Enabled(kBox, cScene26::kGauge));
    EXPECT_TRUE(Visible(kMain, 120));
    EXPECT_TRUE(Visible(kMain, 121));
    EXPECT_EQ(Recorder().Count(Step(cScene26::kDoorOpens)), 1);

    // A close-button click afterwards finds the box open already.
    Recorder().Clear();
    Post(EVT_BACK);
    Run(2.0);
    EXPECT_EQ(Recorder().Count(Step(cScene26::kFlowersGlow)), 0);

    // The interest is set by hand so that its clearing can be seen. Taking the gauge finishes the
    // box: the close-up shuts, its spot in the main view goes off and the interest leaves the map.
    Record().SetMapInterest(cScene26::kInterestBox);
    Click(kBox, cScene26::kGauge);
    EXPECT_TRUE(Bit(cScene26::kBitGaugeTaken));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(Enabled(kMain, 4807));
    EXPECT_FALSE(Visible(kMain, 121));
    EXPECT_FALSE((Record().map_sceneDiscoveredInterests >> cScene26::kInterestBox) & 1);
}

// Keys first: taking the sickle does not open the box by itself; the next close-button click does.
TEST_F(cScene26Test, KeysFirstThenTheSickleOpensTheBoxAtTheNextCloseButton)
{
    OpenSound();
    HearSoundEvents();
    FindKeys();
    Profile().Used(cScene26::kWagonKey).Used(cScene26::kMetalTulip).Used(cScene26::kWoodenRose);
    // Bits 13, 14 and 15 put the three keys in their slots from the start, so the sickle is the
    // one thing still lacking.
    EnterWithBits({13, 14, 15});
    EXPECT_FALSE(Visible(kBox, 309));
    Recorder().Clear();
    Click(kBox, cScene26::kSickle);
    // As long as the 0.8 s before a lock test and the 1.2 s before the door taken together, so an
    // opening started by the sickle itself would have been heard by now.
    Run(2.0);
    EXPECT_FALSE(Visible(kBox, 309));
    EXPECT_FALSE(Playing(kOpenSound));
    Post(EVT_BACK);
    // The sound plays right after the click with no time run in between. The close button opens
    // the box at once, unlike a key, which waits 0.8 s.
    EXPECT_TRUE(Playing(kOpenSound));
    EXPECT_EQ(Recorder().Count(Step(cScene26::kFlowersGlow)), 1);
    Run(1.5);
    EXPECT_TRUE(Visible(kBox, 309));
    Recorder().Clear();
    // Taking the sickle left one request for the close button and the click above consumed it.
    // This second click must not test the lock again.
    Post(EVT_BACK);
    Run(0.1);
    EXPECT_EQ(Recorder().Count(Step(cScene26::kLockTest)), 0) << "the request was used up";
}

TEST_F(cScene26Test, TheWrongObjectOnTheLockOnlyComments)
{
    EnterScene();
    UseOn(cScene26::kCoral, kBox, 4808);
    EXPECT_EQ(LastText(), L"The lock has three flower-shaped slots.");
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    Click(kBox, 4808);
    // One comment from the coral and one from the empty hand: UseOn lets go of the item after its
    // click, so the second click holds nothing.
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 2);
}

// Re-entering after the box was opened: the door stands open at once, without the glow or the
// sound, and the gauge shows only while it is not taken.
TEST_F(cScene26Test, ASecondVisitShowsTheOpenedBoxWithoutGlowOrSound)
{
    OpenSound();
    HearSoundEvents();
    FindKeys();
    Profile().Found(cScene26::kSickle);
    for (int item : {cScene26::kWagonKey, cScene26::kMetalTulip, cScene26::kWoodenRose})
        Profile().Used(item);
    // The four bits stand for the sickle taken and the three keys in place. Together they are what
    // the scene needs to show the box open at entry.
    for (int bit : {12, 13, 14, 15})
        Profile().Bit(kScene, bit);
    for (bool gaugeTaken : {false, true}) {
        SCOPED_TRACE(gaugeTaken ? "gauge taken" : "gauge in the box");
        Record().SetBit(cScene26::kBitGaugeTaken, gaugeTaken);
        // Cleared before EnterScene, not after it, so that a glow step sent during the entry
        // itself would be counted below.
        Recorder().Clear();
        EnterScene();
        Run(0.05);
        EXPECT_TRUE(Visible(kBox, 309));
        EXPECT_NEAR(Alpha(kBox, 309), 1.0f, 1e-4f);
        // Windows 308 and 309 are the shut and the open look of the box. When it is open 308 has
        // faded to 0 and 309 stands at 1; with the box shut 308 is at 1 and 309 is hidden.
        EXPECT_NEAR(Alpha(kBox, 308), 0.0f, 1e-4f);
        for (int id : {313, 314, 315})
            EXPECT_NEAR(Alpha(kBox, id), 0.0f, 1e-4f) << id;
        for (int id : {310, 311, 312})
            EXPECT_NEAR(Alpha(kBox, id), 1.0f, 1e-4f) << id;
        EXPECT_FALSE(Enabled(kBox, 4808));
        EXPECT_FALSE(Playing(kOpenSound));
        EXPECT_EQ(Recorder().Count(Step(cScene26::kFlowersGlow)), 0);
        EXPECT_FALSE(Visible(kBox, cScene26::kSickle));
        EXPECT_FALSE(Visible(kMain, 119));
        EXPECT_TRUE(Visible(kMain, 120));
        // The two main-view windows differ here: 120 stays for as long as the box is open, while
        // 121 belongs to the gauge and goes with it.
        EXPECT_EQ(Visible(kMain, 121), !gaugeTaken);
        EXPECT_EQ(Enabled(kBox, cScene26::kGauge), !gaugeTaken);
        EXPECT_EQ(Visible(kBox, cScene26::kGauge), !gaugeTaken);
        EXPECT_EQ(Enabled(kMain, 4807), !gaugeTaken);
        LeaveScene();
    }
}

TEST_F(cScene26Test, BitsThirteenToFifteenWithoutTheSickleLeaveTheBoxShut)
{
    EnterWithBits({13, 14, 15}, 0.05);
    for (int id : {310, 311, 312})
        EXPECT_NEAR(Alpha(kBox, id), 1.0f, 1e-4f) << id;
    EXPECT_FALSE(Visible(kBox, 309));
    EXPECT_NEAR(Alpha(kBox, 308), 1.0f, 1e-4f);
    EXPECT_FALSE(Enabled(kBox, cScene26::kGauge));
}

TEST_F(cScene26Test, TheCoralIsGroundInTenStrokePairsAndTheDustIsReadySevenTenthsLater)
{
    EnterScene();
    EXPECT_TRUE(Enabled(kGarden, 4801));
    EXPECT_FALSE(Enabled(kGarden, 211));
    // The coral swaps the spots: the mortar itself goes off, and the pestle and its spot come on.
    // Grinding is therefore impossible before the coral is in.
    UseOn(cScene26::kCoral, kGarden, 4801);
    EXPECT_TRUE(Bit(cScene26::kBitCoralInMortar));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Visible(kGarden, 215));
    EXPECT_TRUE(Enabled(kGarden, 211));
    EXPECT_TRUE(Enabled(kGarden, 4803));
    EXPECT_FALSE(Enabled(kGarden, 4801));
    Run(0.2);

    Recorder().Clear();
    Click(kGarden, 4803);
    EXPECT_TRUE(Bit(cScene26::kBitCoralGround));
    EXPECT_FALSE(Visible(kGarden, 211));
    EXPECT_FALSE(Enabled(kGarden, 211));
    EXPECT_FALSE(Enabled(kGarden, 4803)) << "the pestle cannot be taken twice";
    EXPECT_TRUE(Visible(kGarden, 212));
    // Long enough for the whole chain: 6 s of strokes and 0.7 s until the dust is ready leave
    // about 2 s for the start and the last fade.
    Run(9.0);

    const std::vector<int> outs = Frames(Step(cScene26::kStrokeOut));
    const std::vector<int> backs = Frames(Step(cScene26::kStrokeBack));
    ASSERT_EQ(outs.size(), 10u);
    ASSERT_EQ(backs.size(), 10u);
    // A pair takes 0.6 s, out and then back 0.3 s later. Ten outward strokes have nine gaps
    // between them, 9 * 0.6 = 5.4 s, and the pestle goes away after the tenth full pair, at 10 *
    // 0.6 = 6 s.
    EXPECT_NEAR((outs.back() - outs.front()) / 60.0, 5.4, 0.05);
    EXPECT_NEAR((backs.front() - outs.front()) / 60.0, 0.3, 0.02);
    const int away = FirstFrame(Step(cScene26::kPestleAway));
    EXPECT_NEAR((away - outs.front()) / 60.0, 6.0, 0.05) << "ten pairs take 6 s";
    const int ready = FirstFrame(Step(cScene26::kCoralDustReady));
    EXPECT_NEAR((ready - away) / 60.0, 0.7, 0.03);
    EXPECT_TRUE(Enabled(kGarden, cScene26::kCoralDust));
    EXPECT_TRUE(Visible(kGarden, cScene26::kCoralDust));
    EXPECT_NEAR(Alpha(kGarden, 215), 0.0f, 1e-3f);
    EXPECT_NEAR(Alpha(kGarden, 216), 0.0f, 1e-3f);
    EXPECT_NEAR(Alpha(kGarden, cScene26::kCoralDust), 1.0f, 1e-3f);
    EXPECT_NEAR(Alpha(kGarden, 212), 0.0f, 1e-3f);
    // The mortar goes through three pictures, 215, 216 and then the dust, which takes two fades.
    // At the end the first two are at 0 and the dust at 1.
    EXPECT_EQ(Frames(Step(cScene26::kCoralFadeIn)).size(), 2u) << "two cross-fades";

    Click(kGarden, cScene26::kCoralDust);
    EXPECT_TRUE(Bit(cScene26::kBitCoralDustTaken));
    ASSERT_NE(Recorder().Last(EVT_COLLECT_ITEM), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kGarden, cScene26::kCoralDust));
}

TEST_F(cScene26Test, TheMortarWithoutCoralComments)
{
    EnterScene();
    Click(kGarden, 4801);
    EXPECT_EQ(LastText(), L"The mortar is empty. Something could be ground in it.");
    // The recipe was not set in this test, so a wrong object gets the same comment as the empty
    // hand, which makes two texts in all.
    UseOn(cScene26::kRake, kGarden, 4801);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 2) << "no recipe known: the comment";
    EXPECT_FALSE(Bit(cScene26::kBitCoralInMortar));
}

// The recipe area under the whole bed: which held object opens the garden recipe.
TEST_F(cScene26Test, TheRecipeShortcut)
{
    struct sCase {
        const char* name;
        bool recipe;
        int held;
        std::vector<int> bits;
        bool opens;
    };
    // Each object has its own window in the record. The rake opens the recipe until bit 1 is set,
    // the coral once bit 0 is set, the bean while bit 1 is set and bit 4 is not, and the dust
    // after bit 10. Bit 9, the watered bed, closes the area even for the rake, which would open it
    // with no bits set.
    const sCase cases[] = {
        {"rake before the bug toy", true, cScene26::kRake, {}, true},
        {"coral before the mortar", true, cScene26::kCoral, {}, false},
        {"coral after the mortar", true, cScene26::kCoral, {0}, true},
        {"bug toy before the bed", true, cScene26::kBugToy, {}, false},
        {"rake on the toy", true, cScene26::kRake, {1}, false},
        {"bean before the rake", true, cScene26::kMagicBean, {1}, true},
        {"bean after the rake", true, cScene26::kMagicBean, {1, 4}, false},
        {"dust after the bean", true, cScene26::kCoralDust, {1, 4, 8}, false},
        {"dust after the dusting", true, cScene26::kCoralDust, {1, 4, 8, 10}, true},
        {"the bed watered", true, cScene26::kRake, {9}, false},
        {"recipe unknown", false, cScene26::kRake, {}, false},
        {"nothing held", true, -1, {}, false},
    };
    EnterScene();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is entered once, before the loop, and the record changes under it. The cases
        // work because the recipe area looks at the record, the recipes and the held item at the
        // moment of the click.
        Record().bits = 0;
        for (int bit : c.bits)
            Record().SetBit(bit, true);
        Profile().Get().ClearDiscoveredRecipes();
        if (c.recipe)
            Profile().Get().SetRecipeFlag(cScene26::kRecipe, 0);
        Profile().Held(-1);
        if (c.held >= 0)
            Profile().Found(c.held).Held(c.held);
        Recorder().Clear();
        Click(kGarden, 4815);
        EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_CLEAR), c.opens ? 1 : 0);
        EXPECT_EQ(Recorder().Count(EVT_OPEN_RECIPES), c.opens ? 1 : 0);
        if (c.opens) {
            // The held object must be let go before the recipe opens. Counts alone would not
            // notice the two events in the wrong order, so the recorded sequence is compared as
            // well.
            const std::vector<int> order = Recorder().Ids({EVT_HELD_ITEM_CLEAR, EVT_OPEN_RECIPES});
            EXPECT_EQ(order, (std::vector<int>{EVT_HELD_ITEM_CLEAR, EVT_OPEN_RECIPES}));
            EXPECT_EQ(Recorder().Last(EVT_OPEN_RECIPES)->param, cScene26::kRecipe);
        }
    }
}

// A wrong object on the mortar with the recipe known opens the recipe instead of the comment.
TEST_F(cScene26Test, WithTheRecipeKnownTheMortarLeavesTheWrongObjectToTheRecipe)
{
    Profile().Get().SetRecipeFlag(cScene26::kRecipe, 0);
    EnterScene();
    // UseOn would empty the hand after the first click. Here the rake has to stay held over both
    // clicks, so it is put in the hand directly.
    Profile().Found(cScene26::kRake).Held(cScene26::kRake);
    // The click reaches every spot under the pointer: the mortar, then the recipe area.
    Click(kGarden, 4801);
    Click(kGarden, 4815);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_EQ(Recorder().Count(EVT_OPEN_RECIPES), 1);
}

// A second visit rebuilds the garden's mortar and the box from the record alone.
TEST_F(cScene26Test, ASecondVisitRestoresTheGroundCoral)
{
    EnterScene();
    UseOn(cScene26::kCoral, kGarden, 4801);
    Click(kGarden, 4803);
    // Covers the 6 s of strokes and the 0.7 s until the dust is ready, so the visit ends with the
    // coral ground and the dust not yet taken.
    Run(7.0);
    LeaveScene();

    EnterScene();
    Run(0.05);
    EXPECT_FALSE(Visible(kGarden, 211));
    EXPECT_FALSE(Enabled(kGarden, 211));
    EXPECT_FALSE(Visible(kGarden, 215));
    EXPECT_FALSE(Enabled(kGarden, 4801));
    EXPECT_FALSE(Enabled(kGarden, 4803));
    EXPECT_TRUE(Visible(kGarden, cScene26::kCoralDust));
    EXPECT_TRUE(Enabled(kGarden, cScene26::kCoralDust));
    Click(kGarden, cScene26::kCoralDust);
    // The item is put into the profile by hand after the click has set the record's bit, so the
    // third visit finds the dust taken in both places.
    Profile().Found(cScene26::kCoralDust);
    LeaveScene();

    EnterScene();
    EXPECT_FALSE(Visible(kGarden, cScene26::kCoralDust));
    EXPECT_FALSE(Enabled(kGarden, cScene26::kCoralDust));
}

TEST_F(cScene26Test, StartSetsUpTheHudAndTheFigureStaysGone)
{
    Profile().Bit(kScene, cScene26::kBitSecondFigure).Bit(kScene, cScene26::kBitTapHandleTaken);
    EnterScene();
    EXPECT_TRUE(Gui().IsGroupShown(kMain));
    for (int group : {kGarden, kBox, kBar})
        EXPECT_FALSE(Gui().IsGroupShown(group)) << group;
    ASSERT_NE(Recorder().Last(EVT_SET_BACK_TARGET), nullptr);
    // The event carries the step that a click on back shall send. That step is posted by hand
    // further down and must lead to scene 23.
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, Step(cScene26::kBackClick));
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, kScene);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_POPUP), 3) << "the three close-ups' frames";
    EXPECT_FALSE(Visible(kMain, 144));
    EXPECT_FALSE(Enabled(kMain, 144));
    EXPECT_FALSE(Enabled(kMain, 145));
    EXPECT_FALSE(Enabled(kMain, 4812));
    EXPECT_EQ(Component(kMain, 5250) != nullptr, true) << "the dust's first mote";

    Recorder().Clear();
    Post(Step(cScene26::kBackClick));
    EXPECT_EQ(Recorder().Count(GotoSceneEvent(23)), 1);
}

namespace {
// A second receiver of EVT_CALLBACK. It shows that leaving the scene cancels the scene's own
// callbacks and not the whole queue; the counter ignores which callback came.
struct sOtherTarget : CallbackTarget {
    int calls = 0;
    void OnCallback(int) override { ++calls; }
};
} // namespace

// Leaving while the pestle grinds, the lock is about to be tested and the lights cycle:
// nothing of the visit fires in the next scene, another cartridge's callback does, and the
// videos, the builders and the fey's sound are gone.
TEST_F(cScene26Test, ReleaseLeavesNothingOfTheVisitPending)
{
    OpenSound();
    sOtherTarget other;
    // Three visits in a row would show anything that a visit leaves behind and the next one adds
    // to. The other target lives outside the loop, so its count is expected to grow by one for
    // each visit.
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        FindKeys();
        Record().bits = 0;
        Profile().Found(cScene26::kSickle).Bit(kScene, cScene26::kBitSickleTaken);
        EnterScene();
        EXPECT_NE(m_scene.GetShadowVideo(), nullptr);
        UseOn(cScene26::kCoral, kGarden, 4801);
        Click(kGarden, 4803);
        UseOn(cScene26::kWagonKey, kBox, 4808);
        Run(1.0);
        // Due 1 s from now, which falls after the scene has been left and inside the long run that
        // follows.
        other.Schedule(0, 1.0f);
        LeaveScene();
        EXPECT_EQ(m_scene.GetShadowVideo(), nullptr);
        EXPECT_EQ(m_scene.GetFeyVideo(), nullptr);
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
        for (int group : {kMain, kGarden, kBox, kBar})
            EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
        EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "another target's callback lives on";
        Recorder().Clear();
        // Longer than any timer seen in these tests: the 6 s of grinding, the light cycle of 2.4 s
        // and the light toggle, which comes 18 s after entry at the latest.
        Run(20.0);
        // Every step the scene sends itself lies between Step(0) and Step(101), so one range check
        // covers them all. The other target's callback has a different id and passes.
        for (const sRecordedEvent& e : Recorder().All())
            ASSERT_FALSE(e.id >= Step(0) && e.id <= Step(101)) << e.id;
        EXPECT_EQ(other.calls, visit + 1);
        // The sparkles belong to the scene object and outlive the visit, while the windows they
        // point at are gone with their groups. A target left set would dangle.
        for (cSparkleInfo* s : {&m_scene.Sparkle(cScene26::kSparklePestle), &m_scene.Sparkle(cScene26::kSparkleBook)})
            EXPECT_EQ(s->target, nullptr);
        Profile().Get().RemoveItem(cScene26::kCoral);
        Profile().Get().RemoveItem(cScene26::kWagonKey);
    }
}

// Keys and book found, cut-scene to come: it starts inside Start and holds the input until the
// barrel has rolled away, 7.95 s later; then the bar spot opens with its sparkle.
TEST_F(cScene26Test, TheCutSceneStartsInStartAndHoldsTheInputUntilTheBarrelHasRolled)
{
    OpenSound();
    HearSoundEvents();
    WithDialogues();
    FindKeys();
    Profile().Found(cScene26::kBook);
    EnterScene();
    // Taken right after the entry, because the cut-scene begins inside Start; all the barrel's
    // times below count from this frame.
    const int start = Recorder().GetFrame();
    // The bit is set at the start of the cut-scene and not at its end. A player who leaves halfway
    // does not see it again, which the next test relies on.
    EXPECT_TRUE(Bit(cScene26::kBitCutScenePlayed));
    EXPECT_TRUE(Talking(cScene26::kShadowDialogue));
    EXPECT_TRUE(Talking(cScene26::kFeyDialogue));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, cScene26::kFeyDialogue);
    ASSERT_NE(avatar->Payload<std::wstring>(), nullptr);
    EXPECT_EQ(*avatar->Payload<std::wstring>(), L"scene26_fey_video");
    cSoundEngine& sound = cSoundEngine::Instance();
    EXPECT_TRUE(sound.IsSceneMusicPlaying(cScene26::kMelody));
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f) << "the soundtrack held under the melody";
    EXPECT_TRUE(InputBlocked());
    EXPECT_FALSE(Enabled(kMain, 4812));

    // The barrel's steps come at 6.0, 6.6, 7.05 and 7.65 s, and the last one ends 0.3 s later, at
    // 7.95 s. The input opens and the bar spot comes on with that final step, not with the start
    // of the roll.
    const double done = RunUntil(Step(cScene26::kBarrelDone), 9.0);
    EXPECT_NEAR(done, 7.95, 0.05);
    const std::vector<int> barrels = {Step(cScene26::kBarrel1), Step(cScene26::kBarrel2),
                                      Step(cScene26::kBarrel3), Step(cScene26::kBarrel4)};
    const double steps[] = {6.0, 6.6, 7.05, 7.65};
    for (size_t i = 0; i < barrels.size(); ++i)
        EXPECT_NEAR((FirstFrame(barrels[i]) - start) / 60.0, steps[i], 0.05) << i;
    EXPECT_FALSE(InputBlocked());
    EXPECT_TRUE(Enabled(kMain, 4812));
    EXPECT_TRUE(Visible(kMain, 141));
    EXPECT_FALSE(Visible(kMain, 140));
    const sRecordedEvent* sparkle = Recorder().Last(EVT_SHOW_SPARKLE);
    ASSERT_NE(sparkle, nullptr);
    // Compares addresses: the event must carry the scene's own sparkle, not a copy of it.
    EXPECT_EQ(sparkle->data, &m_scene.Sparkle(cScene26::kSparkleBarSpot));
}

// Leaving 4 s into the cut-scene: the input opens, the soundtrack's modifier goes and the
// dialogues stop; the next visit shows the rolled barrel and the bar spot at once.
TEST_F(cScene26Test, LeavingMidCutSceneGivesEverythingBack)
{
    OpenSound();
    HearSoundEvents();
    WithDialogues();
    FindKeys();
    Profile().Found(cScene26::kBook);
    EnterScene();
    // Two seconds before the barrel's first step, so the dialogues, the melody, the held
    // soundtrack and the blocked input are all still in force when the scene is left.
    Run(4.0);
    ASSERT_TRUE(InputBlocked());
    LeaveScene();
    EXPECT_FALSE(InputBlocked());
    // InputBlocked answers false as soon as one of its two points is open. Two opposite corners
    // are probed as well, to show that the whole screen takes input again.
    EXPECT_TRUE(Gui().IsPointInInputRects(-0.99f, 0.99f) && Gui().IsPointInInputRects(0.99f, -0.99f));
    EXPECT_EQ(cSoundEngine::Instance().GetModifierProduct(0), 1.0f) << "owner 1's modifier is gone";
    EXPECT_FALSE(Talking(cScene26::kShadowDialogue));
    EXPECT_FALSE(Talking(cScene26::kFeyDialogue));
    Recorder().Clear();
    // With the 4 s before leaving this makes 9 s, past the 7.95 s at which the barrel would have
    // finished and opened the input a second time.
    Run(5.0);
    EXPECT_EQ(Recorder().Count(Step(cScene26::kBarrelDone)), 0);
    EXPECT_FALSE(InputBlocked());

    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Component(kMain, 138), nullptr);
    EXPECT_EQ(Component(kMain, 3046), nullptr) << "no videos once played";
    EXPECT_EQ(Recorder().Count(Step(cScene26::kCutScene)), 0);
    EXPECT_TRUE(Enabled(kMain, 4812));
    EXPECT_TRUE(Visible(kMain, 141));
    cAnimatedWindowUV2* barrel = Component(kMain, 141)->AsAnimatedWindowUV2();
    Run(0.05);
    EXPECT_EQ(barrel->GetCurrentFrame(), barrel->GetFrameCount() - 1);
    EXPECT_FALSE(InputBlocked());
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(cScene26::kMelody));
}

// The book taken in this visit starts the cut-scene at the next close-button click only, and
// only with the three keys found.
TEST_F(cScene26Test, TheBookTakenStartsTheCutSceneAtTheCloseButton)
{
    WithDialogues();
    for (bool keys : {false, true}) {
        SCOPED_TRACE(keys ? "keys found" : "keys missing");
        // Also clears the bit of the book taken in the pass before; the book must be there to be
        // clicked again.
        Record().bits = 0;
        if (keys)
            FindKeys();
        EnterScene();
        EXPECT_EQ(Recorder().Count(Step(cScene26::kCutScene)), 0);
        Click(kMain, cScene26::kBook);
        EXPECT_TRUE(Bit(cScene26::kBitBookTaken));
        ASSERT_NE(Recorder().Last(EVT_COLLECT_ITEM), nullptr);
        EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kMain, cScene26::kBook));
        Profile().Found(cScene26::kBook);
        EXPECT_FALSE(Bit(cScene26::kBitCutScenePlayed));
        // The first close click uses up the request that the book left. With the keys it starts
        // the cut-scene and blocks the input; without them nothing happens, and the second click
        // must not add another start.
        Post(EVT_BACK);
        EXPECT_EQ(Bit(cScene26::kBitCutScenePlayed), keys);
        EXPECT_EQ(InputBlocked(), keys);
        Post(EVT_BACK);
        EXPECT_EQ(Recorder().Count(Step(cScene26::kCutScene)), keys ? 1 : 0) << "once";
        LeaveScene();
        // A book still in the profile would start the cut-scene inside the next EnterScene, as the
        // keys are found in that pass, before the click that this test is about.
        Profile().Get().RemoveItem(cScene26::kBook);
        Recorder().Clear();
    }
}

TEST_F(cScene26Test, TheLightsCycleEveryTwoPointFourSecondsAndTheOthersToggle)
{
    EnterScene();
    Recorder().Clear();
    // Four steps 2.4 s apart are over by 9.6 s at the latest, so 10 s always holds the four that
    // are compared.
    Run(10.0);
    std::vector<int> lights;
    std::vector<int> frames;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == Step(cScene26::kLightCycle)) {
            lights.push_back(e.param);
            frames.push_back(e.frame);
        }
    ASSERT_GE(lights.size(), 4u);
    // The parameter is the id of a light window. The order is fixed and not ascending, so the list
    // is compared as a whole.
    EXPECT_EQ(std::vector<int>(lights.begin(), lights.begin() + 4), (std::vector<int>{124, 123, 125, 122}));
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_NEAR((frames[i] - frames[i - 1]) / 60.0, 2.4, 0.02);
    LeaveScene();

    // Started with 122: light 123 fades in, 122 out.
    Recorder().Clear();
    EnterScene();
    // Half of the 2.4 s cycle, where the fading-in light must already be above 0.35 and the
    // fading-out one below it.
    Run(1.2);
    EXPECT_GT(Alpha(kMain, 123), 0.35f);
    EXPECT_LT(Alpha(kMain, 122), 0.35f);
    const double toggle = RunUntil(Step(cScene26::kLightToggle), 20.0);
    // The toggle is due between 12 and 18 s after entry. As 1.2 s have already run, the wait
    // measured here lies between 10.8 and 16.8 s; the lower bound gives a further 0.1 s of slack.
    EXPECT_GE(toggle, 12.0 - 1.3);
    EXPECT_LE(toggle, 18.0 - 1.2);
    Run(6.1);
    for (int id = 129; id <= 136; ++id)
        EXPECT_NEAR(Alpha(kMain, id), 0.0f, 1e-3f) << id;
}

TEST_F(cScene26Test, TheMainViewsSpotsFiguresAndTapHandle)
{
    EnterScene();
    struct sSpot {
        int id;
        int group;
        int interest;
    };
    for (const sSpot& s : {sSpot{4800, kGarden, cScene26::kInterestGarden}, sSpot{4807, kBox, cScene26::kInterestBox}}) {
        Recorder().Clear();
        Click(kMain, s.id);
        const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
        ASSERT_NE(zoom, nullptr) << s.id;
        ASSERT_NE(zoom->Payload<ZoomRequest>(), nullptr);
        // A click on a spot does two things at once: it asks for the close-up with the matching
        // group, and it marks the spot's interest on the map as discovered.
        EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, s.group);
        EXPECT_TRUE((Record().map_sceneDiscoveredInterests >> s.interest) & 1);
    }
    Click(kMain, 4813);
    EXPECT_EQ(LastText(), L"The awnings flap in the wind.");
    Click(kMain, 4814);
    EXPECT_EQ(LastText(), L"Old trees shade the garden.");

    Recorder().Clear();
    Post(Step(cScene26::kFirstFigure));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Component(kMain, 143));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 31);
    // The first figure leaves no trace in this bit; it belongs to the second one, whose step also
    // switches off the hidden pressable window 145 and hides 144.
    EXPECT_FALSE(Bit(cScene26::kBitSecondFigure));
    Post(Step(cScene26::kSecondFigure));
    found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Component(kMain, 145));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 11);
    EXPECT_TRUE(Bit(cScene26::kBitSecondFigure));
    EXPECT_FALSE(Enabled(kMain, 145));
    EXPECT_FALSE(Visible(kMain, 144));

    // Set by hand because the bar spot was not clicked in this test. Taking the tap handle has to
    // clear the interest again, along with the spot 4812.
    Record().SetMapInterest(cScene26::kInterestBar);
    Recorder().Clear();
    Click(kBar, cScene26::kTapHandle);
    EXPECT_TRUE(Bit(cScene26::kBitTapHandleTaken));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_FALSE(Enabled(kMain, 4812));
    EXPECT_FALSE((Record().map_sceneDiscoveredInterests >> cScene26::kInterestBar) & 1);
}

// The first active view decides; no rule or no view answers "nothing" with the scene.
TEST_F(cScene26Test, TheHintFollowsTheFirstActiveView)
{
    struct sCase {
        const char* name;
        int view;
        std::vector<int> found;
        std::vector<int> used;
        std::vector<int> bits;
        sHintAnswer answer;
    };
    // Found and used are given separately, because a key that is found but not yet used still
    // earns a hint toward the box, while the same key marked used does not.
    const std::vector<int> keys = {cScene26::kWagonKey, cScene26::kMetalTulip, cScene26::kWoodenRose};
    const std::vector<int> boxDone = {cScene26::kBook, cScene26::kSickle, cScene26::kGauge, cScene26::kWagonKey,
                                      cScene26::kMetalTulip, cScene26::kWoodenRose};
    // Takes the list by value, so the shared boxDone stays unchanged and each case gets its own
    // longer copy.
    auto with = [](std::vector<int> a, std::initializer_list<int> more) {
        a.insert(a.end(), more);
        return a;
    };
    // The main view's rows show an order: with bit 17 the bar spot comes first even though the
    // sickle is still missing, and without it the book comes before the sickle. HintKeptAt stands
    // in the rows that point at a way into a close-up, HintAt in those that point at the thing
    // itself.
    const sCase cases[] = {
        {"bar spot after the cut-scene", kMain, {cScene26::kBook}, {}, {17}, HintKeptAt(-0.0654f, -0.2428f)},
        {"the book", kMain, {}, {}, {}, HintAt(0.0173f, -0.2263f)},
        {"the sickle", kMain, {cScene26::kBook}, {}, {}, HintKeptAt(0.5616f, -0.1436f)},
        {"a key for the box", kMain, {cScene26::kBook, cScene26::kSickle, cScene26::kWagonKey}, {}, {},
         HintKeptAt(0.5616f, -0.1436f)},
        {"coral for the garden", kMain, with(boxDone, {cScene26::kCoral}), keys, {12, 13, 14, 15},
         HintKeptAt(-0.3345f, -0.2082f)},
        {"nothing left", kMain, with(boxDone, {cScene26::kTapHandle}), keys, {9, 11, 12, 13, 14, 15, 17},
         NoHint(kScene)},
        {"garden: coral", kGarden, {cScene26::kCoral}, {}, {}, HintAt(-0.0143f, 0.3556f)},
        {"garden: the pot", kGarden, {}, {}, {10}, HintAt(-0.3466f, 0.4052f)},
        {"garden: the fruits", kGarden, {}, {}, {9}, HintAt(0.0203f, 0.306f)},
        {"garden: nothing", kGarden, {}, {}, {}, NoHint(kScene)},
        {"box: the sickle", kBox, {}, {}, {}, HintAt(-0.1421f, 0.2488f)},
        {"box: the gauge", kBox, {cScene26::kSickle}, {}, {12, 13, 14, 15}, HintAt(-0.118f, 0.1496f)},
        {"bar: the tap handle", kBar, {cScene26::kBook, cScene26::kWagonKey}, {}, {}, HintAt(0.3811f, 0.124f)},
        {"bar: nothing", kBar, {cScene26::kBook}, {}, {}, NoHint(kScene)},
    };
    EnterScene();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is entered once and its state changed under it, so the answers show that the
        // hint reads the record and the profile when it is asked.
        Record().bits = 0;
        for (int bit : c.bits)
            Record().SetBit(bit, true);
        for (int item : {cScene26::kBook, cScene26::kSickle, cScene26::kGauge, cScene26::kWagonKey,
                         cScene26::kMetalTulip, cScene26::kWoodenRose, cScene26::kCoral, cScene26::kTapHandle})
            Profile().Get().RemoveItem(item);
        for (int item : c.found)
            Profile().Found(item);
        for (int item : c.used)
            Profile().Used(item);
        // The close-ups are hidden and the wanted one is shown over the main view, which stays up.
        // A shown close-up is therefore asked before the main view; with all four groups hidden,
        // below, the answer is no hint.
        for (int group : {kGarden, kBox, kBar})
            Gui().HideGroup(group);
        if (c.view != kMain)
            Gui().ShowGroup(c.view, false, false);
        AskHint();
        ExpectHintAnswer(Recorder(), c.answer);
    }
    for (int group : {kMain, kGarden, kBox, kBar})
        Gui().HideGroup(group);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
}

// The bug toy, the rake and the start: the start animation plays five times, then the walk
// bares the wing 7.6 s later.
TEST_F(cScene26Test, TheBugStartsFiveTimesThenWalksAndBaresTheWing)
{
    OpenSound();
    HearSoundEvents();
    Profile().Found(cScene26::kBugToy).Found(cScene26::kRake);
    EnterScene();
    Click(kGarden, 4802);
    EXPECT_EQ(LastText(), L"A garden bed. Something could work this soil.");
    UseOn(cScene26::kMagicBean, kGarden, 4802);
    EXPECT_EQ(LastText(), L"The bean should go into a hole, not onto the bed.");
    Recorder().Clear();
    // The rake comes too early, before the bug toy, so it is returned to the bag and its bit stays
    // clear. The right order follows below: first the toy on the bed, then the rake on the bug.
    UseOn(cScene26::kRake, kGarden, 4802);
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_RETURN), 1) << "the rake goes back to the bag";
    EXPECT_FALSE(Bit(cScene26::kBitRake));
    // UseOn has marked the refused rake as used; it is taken out of the profile and found again
    // before its real use.
    Profile().Get().RemoveItem(cScene26::kRake);
    Profile().Found(cScene26::kRake);

    UseOn(cScene26::kBugToy, kGarden, 4802);
    EXPECT_TRUE(Bit(cScene26::kBitBugToy));
    EXPECT_TRUE(Playing(425));
    Run(0.2);
    EXPECT_TRUE(Visible(kGarden, 231));
    EXPECT_TRUE(Enabled(kGarden, 231));
    EXPECT_TRUE(Visible(kMain, 117));
    EXPECT_FALSE(Enabled(kGarden, 4802));
    UseOn(cScene26::kRake, kGarden, 231);
    EXPECT_TRUE(Bit(cScene26::kBitRake));
    EXPECT_FALSE(Visible(kGarden, 231));
    EXPECT_TRUE(Visible(kMain, 118));
    EXPECT_TRUE(Enabled(kGarden, 230));

    Recorder().Clear();
    Click(kGarden, 230);
    // The bit is set with the click, long before the walk ends. The wing becomes pressable only
    // when the walk is over.
    EXPECT_TRUE(Bit(cScene26::kBitBugWalked));
    EXPECT_TRUE(Playing(427));
    EXPECT_FALSE(Enabled(kGarden, 230));
    ASSERT_GE(RunUntil(Step(cScene26::kWalkBegins), 5.0), 0.0);
    const std::vector<int> starts = Frames(Step(cScene26::kBugStartAnimation));
    // Five plays of 0.55 s each take 2.75 s. The sixth dispatch plays nothing: it ends the series
    // and lets the walk begin 0.1 s later, well inside the 5 s allowed.
    ASSERT_EQ(starts.size(), 6u) << "five plays and the step that ends them";
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR((starts[i] - starts[i - 1]) / 60.0, 0.55, 0.02);
    EXPECT_NEAR((FirstFrame(Step(cScene26::kWalkBegins)) - starts.back()) / 60.0, 0.1, 0.02);
    EXPECT_FALSE(Visible(kGarden, 230));
    EXPECT_TRUE(Visible(kGarden, 229));

    const double wing = RunUntil(Step(cScene26::kBugWalked), 9.0);
    EXPECT_NEAR(wing, 7.6, 0.05);
    EXPECT_TRUE(Enabled(kGarden, cScene26::kWing));
    // The trail counts its puffs from -1 to 6, which makes eight. The ninth dispatch carries 7 and
    // stops it, so the count stays at nine afterwards.
    EXPECT_EQ(Recorder().Count(Step(cScene26::kSmokeTrail)), 8) << "the puffs -1 to 6";
    Run(2.0);
    EXPECT_EQ(Recorder().Count(Step(cScene26::kSmokeTrail)), 9) << "7 ends the trail";
    EXPECT_TRUE(Visible(kGarden, 228));
    EXPECT_NEAR(Alpha(kGarden, 201), 0.0f, 1e-3f);
    EXPECT_NEAR(Alpha(kMain, 116), 1.0f, 1e-3f);
    for (int id = 202; id <= 207; ++id)
        EXPECT_NEAR(Alpha(kGarden, id), 0.0f, 1e-3f) << id;
}

// The hole, the bean and the dust; the pot dropped on the bed before the dust only comments and
// flies home; after it the bed is watered and the tree grows through twelve frames in 5.5 s.
TEST_F(cScene26Test, ThePotWatersTheBedOnlyAfterTheDust)
{
    OpenSound();
    HearSoundEvents();
    // Bits 1, 4, 5 and 6 put the bed in the state after the bug's walk, where the closed hole is
    // the next thing to click.
    EnterWithBits({1, 4, 5, 6});
    EXPECT_TRUE(Enabled(kGarden, 4804));
    Click(kGarden, 4804);
    EXPECT_TRUE(Bit(cScene26::kBitHoleOpen));
    EXPECT_TRUE(Playing(428));
    Run(0.5);
    EXPECT_TRUE(Enabled(kGarden, 4805));
    UseOn(cScene26::kMagicBean, kGarden, 4805);
    EXPECT_TRUE(Bit(cScene26::kBitBeanPlanted));
    Run(0.5);
    EXPECT_TRUE(Visible(kGarden, 218));
    EXPECT_TRUE(Enabled(kGarden, 4806));

    const Vec2 bed = {0.0f, 0.05f};
    PointerAt(bed);
    // Makes sure that the rounding to a whole pixel did not move the pointer off the bed;
    // otherwise the pot's refusal below could have the wrong cause.
    ASSERT_NEAR(getMouseWorldPos().x, bed.x, 0.005f);
    ASSERT_NEAR(getMouseWorldPos().y, bed.y, 0.005f);
    Recorder().Clear();
    DropPotAt(bed);
    EXPECT_EQ(LastText(), L"Water alone will not make this seed grow.");
    EXPECT_FALSE(Bit(cScene26::kBitWatered));
    EXPECT_FALSE(Enabled(kGarden, 4806)) << "the bed spot is off while the pot flies";
    ASSERT_GE(RunUntil(Step(cScene26::kPotHome), 3.0), 0.0);
    const Vec2 home = Component(kGarden, 226)->GetCentre();
    // The pot's home is compared with the centre of the window, not with its position, and must be
    // reached within 0.0001.
    EXPECT_NEAR(home.x, m_scene.GetPotHome().x, 1e-4f);
    EXPECT_NEAR(home.y, m_scene.GetPotHome().y, 1e-4f);
    Run(0.05);
    EXPECT_TRUE(Enabled(kGarden, 226));
    EXPECT_TRUE(Enabled(kGarden, 4806)) << "and on again";

    UseOn(cScene26::kCoralDust, kGarden, 4806);
    EXPECT_TRUE(Bit(cScene26::kBitDusted));
    EXPECT_TRUE(Playing(432));
    // The pot cannot be taken while the dust falls. It is checked again after 4.1 s, when the
    // dusting is over and window 214 is fully shown.
    EXPECT_FALSE(Enabled(kGarden, 226));
    Run(4.1);
    EXPECT_TRUE(Enabled(kGarden, 226));
    EXPECT_NEAR(Alpha(kGarden, 214), 1.0f, 1e-3f);

    Recorder().Clear();
    DropPotAt(bed);
    EXPECT_TRUE(Bit(cScene26::kBitWatered));
    EXPECT_TRUE(Playing(434));
    ASSERT_GE(RunUntil(Step(cScene26::kFruitsReady), 12.0), 0.0);
    const int watered = FirstFrame(Step(cScene26::kBedWatered));
    const std::vector<int> frames = Frames(Step(cScene26::kTreeFrame));
    // Twelve frames share 5.5 s, about 0.46 s each. The first comes one frame time after the
    // initial 2.5 s, at about 2.96 s, the last at 8 s, so eleven gaps make about 5.04 s. The
    // fruits are ready half a second after the last frame, at 8.5 s.
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_NEAR((frames.back() - frames.front()) / 60.0, 5.5 * 11.0 / 12.0, 0.05);
    EXPECT_NEAR((frames.front() - watered) / 60.0, 2.5 + 5.5 / 12.0, 0.05);
    EXPECT_NEAR((FirstFrame(Step(cScene26::kFruitsReady)) - watered) / 60.0, 5.5 + 3.0, 0.05);
    EXPECT_EQ(Recorder().Count(EVT_MOUSE_LEFT_UP), 1) << "no drag left over";
    EXPECT_TRUE(Enabled(kGarden, cScene26::kMagicFruits));
    cAnimatedWindowUV2* tree = Component(kGarden, 221)->AsAnimatedWindowUV2();
    // When the growth is over the tree window holds a single frame, so nothing in it is left to
    // animate.
    EXPECT_EQ(tree->GetFrameCount(), 1);
    EXPECT_TRUE(Visible(kMain, 115));

    Record().SetMapInterest(cScene26::kInterestGarden);
    Recorder().Clear();
    Click(kGarden, cScene26::kMagicFruits);
    EXPECT_TRUE(Bit(cScene26::kBitFruitsTaken));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE((Record().map_sceneDiscoveredInterests >> cScene26::kInterestGarden) & 1);
    EXPECT_FALSE(Enabled(kMain, 4800));
    EXPECT_TRUE(Visible(kMain, 114));
    EXPECT_FALSE(Visible(kMain, 115));
}

// A second visit after the whole bed: the bare tree in the main view, the watered bed, no
// sparkle of a spot already used and no tree timer.
TEST_F(cScene26Test, ASecondVisitRestoresTheFinishedBed)
{
    Profile().Found(cScene26::kBugToy).Found(cScene26::kRake);
    // Sets each of the first twelve bits, the fruits taken included, so the garden has nothing
    // left to do and its spot in the main view is off.
    for (int bit = 0; bit <= 11; ++bit)
        Profile().Bit(kScene, bit);
    EnterScene();
    Run(0.5);
    EXPECT_TRUE(Visible(kMain, 114));
    EXPECT_FALSE(Visible(kMain, 115));
    EXPECT_TRUE(Visible(kMain, 112));
    EXPECT_FALSE(Visible(kMain, 116));
    EXPECT_FALSE(Enabled(kMain, 4800));
    EXPECT_TRUE(Visible(kGarden, 221));
    EXPECT_TRUE(Visible(kGarden, 220));
    EXPECT_TRUE(Visible(kGarden, 214));
    for (int id : {4802, 4804, 4805, 4806, 226, 230, 231, cScene26::kWing, cScene26::kMagicFruits})
        EXPECT_FALSE(Enabled(kGarden, id)) << id;
    // The recorder was not cleared after the entry, so this covers the entry as well. The 8 s that
    // follow would include the first tree frame, which comes about 3 s after a watering.
    EXPECT_EQ(Recorder().Count(Step(cScene26::kTreeFrame)), 0);
    Run(8.0);
    EXPECT_EQ(Recorder().Count(Step(cScene26::kTreeFrame)), 0);
}

// Leaving while the tree grows and the pot is carried: the tree timer stops and the drag ends
// with the visit.
TEST_F(cScene26Test, ReleaseStopsTheTreeTimer)
{
    // The bed is planted and dusted but not watered, bit 9 being absent, so the pot pours on the
    // first drop.
    EnterWithBits({1, 4, 5, 6, 7, 8, 10});
    const Vec2 bed = {0.0f, 0.05f};
    DropPotAt(bed);
    ASSERT_TRUE(Bit(cScene26::kBitWatered));
    // Waits for the first frame, due about 3 s after the watering, so that the scene is left with
    // eleven frames still to come. The 8 s afterwards are longer than they would need.
    ASSERT_GE(RunUntil(Step(cScene26::kTreeFrame), 4.0), 0.0);
    LeaveScene();
    Recorder().Clear();
    Run(8.0);
    EXPECT_EQ(Recorder().Count(Step(cScene26::kTreeFrame)), 0);
    for (const sRecordedEvent& e : Recorder().All())
        ASSERT_FALSE(e.id >= Step(0) && e.id <= Step(101)) << e.id;
}

// The bed's spots with a wrong object or none: the comment while the garden recipe is unknown;
// once it is known a wrong object is left to the recipe area, even one the area keeps closed
// (the coral before the mortar), and only an empty hand hears the comment.
TEST_F(cScene26Test, TheBedsSpotsCommentOnAWrongObjectOnlyWhileTheRecipeIsUnknown)
{
    struct sCase {
        const char* name;
        int spot;
        std::vector<int> bits;
        int held;
        bool recipe;
        // A null text means that no comment may come; the loop then expects a count of 0 and skips
        // the comparison.
        const wchar_t* text;
    };
    const wchar_t* bugSpot = L"A garden bed. Something could work this soil.";
    const wchar_t* bug = L"The bug needs something to rake with.";
    const wchar_t* bean = L"Something could be planted in this hole.";
    const wchar_t* dusted = L"The seed has its magic dust. Now it needs water.";
    const wchar_t* undusted = L"The seed needs something magical first.";
    // The cases come in groups by spot. An empty hand gets the comment even with the recipe known,
    // a wrong object gets it while the recipe is unknown, and the same object gets silence once
    // the recipe is known. The bed has two comments, chosen by bit 10, the dusting.
    const sCase cases[] = {
        {"bug spot, empty hand", 4802, {}, -1, true, bugSpot},
        {"bug spot, coral, recipe unknown", 4802, {}, cScene26::kCoral, false, bugSpot},
        {"bug spot, coral, recipe known", 4802, {}, cScene26::kCoral, true, nullptr},
        {"bug spot, dust, recipe known", 4802, {}, cScene26::kCoralDust, true, nullptr},
        {"bug, empty hand", 231, {1}, -1, true, bug},
        {"bug, coral, recipe unknown", 231, {1}, cScene26::kCoral, false, bug},
        {"bug, coral, recipe known", 231, {1}, cScene26::kCoral, true, nullptr},
        {"bean spot, empty hand", 4805, {1, 4, 5, 6, 7}, -1, true, bean},
        {"bean spot, coral, recipe unknown", 4805, {1, 4, 5, 6, 7}, cScene26::kCoral, false, bean},
        {"bean spot, coral, recipe known", 4805, {1, 4, 5, 6, 7}, cScene26::kCoral, true, nullptr},
        {"bean spot, rake, recipe known", 4805, {1, 4, 5, 6, 7}, cScene26::kRake, true, nullptr},
        {"bed, empty hand", 4806, {1, 4, 5, 6, 7, 8}, -1, true, undusted},
        {"bed, rake, recipe unknown", 4806, {1, 4, 5, 6, 7, 8}, cScene26::kRake, false, undusted},
        {"bed, rake, recipe known", 4806, {1, 4, 5, 6, 7, 8}, cScene26::kRake, true, nullptr},
        {"dusted bed, empty hand", 4806, {1, 4, 5, 6, 7, 8, 10}, -1, true, dusted},
        {"dusted bed, coral, recipe unknown", 4806, {1, 4, 5, 6, 7, 8, 10}, cScene26::kCoral, false, dusted},
        {"dusted bed, coral, recipe known", 4806, {1, 4, 5, 6, 7, 8, 10}, cScene26::kCoral, true, nullptr},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Get().ClearDiscoveredRecipes();
        if (c.recipe)
            Profile().Get().SetRecipeFlag(cScene26::kRecipe, 0);
        Record().bits = 0;
        for (int bit : c.bits)
            Record().SetBit(bit, true);
        Profile().Held(-1);
        // Each case enters the scene anew, since the spots are switched on at entry from the bits.
        // Window 4806, for example, needs the planted bean of bit 8.
        EnterScene();
        Run(0.1);
        if (c.held >= 0)
            Profile().Found(c.held).Held(c.held);
        Recorder().Clear();
        // Clicks this one spot and not the recipe area beneath it, so the silence of a known
        // recipe is seen here without the recipe opening.
        Click(kGarden, c.spot);
        EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), c.text ? 1 : 0);
        if (c.text) {
            EXPECT_EQ(LastText(), c.text);
        }
        EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0) << "the object stays held";
        EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_RETURN), 0);
        LeaveScene();
    }
}

// The coral on the hole or on the bed is the coral on the mortar.
TEST_F(cScene26Test, TheCoralOnTheHoleOrTheBedGoesIntoTheMortar)
{
    struct sCase {
        const char* name;
        int spot;
        std::vector<int> bits;
    };
    const sCase cases[] = {
        {"the closed hole", 4804, {1, 4, 5, 6}},
        {"the bed before the dust", 4806, {1, 4, 5, 6, 7, 8}},
    };
    OpenSound();
    HearSoundEvents();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Record().bits = 0;
        for (int bit : c.bits)
            Record().SetBit(bit, true);
        EnterScene();
        Run(0.1);
        ASSERT_TRUE(Enabled(kGarden, c.spot));
        Recorder().Clear();
        UseOn(cScene26::kCoral, kGarden, c.spot);
        // The coral finds its way to the mortar from either spot, with the same bit, the same
        // sound and the same pestle as when it is used there directly.
        EXPECT_TRUE(Bit(cScene26::kBitCoralInMortar));
        EXPECT_TRUE(Playing(430));
        EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
        EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
        if (c.spot == 4804) {
            EXPECT_FALSE(Bit(cScene26::kBitHoleOpen)) << "the hole stays shut";
        }
        EXPECT_FALSE(Bit(cScene26::kBitDusted));
        Run(0.3);
        EXPECT_TRUE(Visible(kGarden, 215));
        EXPECT_TRUE(Enabled(kGarden, 211)) << "the pestle can be taken";
        EXPECT_FALSE(Enabled(kGarden, 4801));
        // The spot still has its own work to do, opening the hole or taking the dust, so the coral
        // must not switch it off.
        EXPECT_TRUE(Enabled(kGarden, c.spot)) << "the spot stays open";
        LeaveScene();
        Profile().Get().RemoveItem(cScene26::kCoral);
    }
}

// The bean used on the closed hole opens it and plants the bean at once: no bean spot between.
TEST_F(cScene26Test, TheBeanStraightIntoTheClosedHole)
{
    OpenSound();
    HearSoundEvents();
    EnterWithBits({1, 4, 5, 6});
    ASSERT_TRUE(Enabled(kGarden, 4804));
    Recorder().Clear();
    UseOn(cScene26::kMagicBean, kGarden, 4804);
    EXPECT_TRUE(Bit(cScene26::kBitHoleOpen));
    EXPECT_TRUE(Bit(cScene26::kBitBeanPlanted));
    EXPECT_TRUE(Playing(429));
    EXPECT_FALSE(Playing(428)) << "not the sound of the empty hand";
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_FALSE(Enabled(kGarden, 4804));
    EXPECT_TRUE(Visible(kGarden, 217));
    // The bean is planted 0.4 s after the click, when the open hole has faded in fully. The step
    // that would make the bean spot ready is not sent, so 4805 stays off and the bed spot comes on
    // directly.
    const double planted = RunUntil(Step(cScene26::kBeanPlanted), 1.0);
    EXPECT_NEAR(planted, 0.4, 0.03);
    EXPECT_NEAR(Alpha(kGarden, 217), 1.0f, 1e-3f);
    Run(0.3);
    EXPECT_EQ(Recorder().Count(Step(cScene26::kBeanSpotReady)), 0);
    EXPECT_FALSE(Enabled(kGarden, 4805)) << "the bean spot is skipped";
    EXPECT_TRUE(Visible(kGarden, 218));
    EXPECT_TRUE(Visible(kMain, 113));
    EXPECT_TRUE(Enabled(kGarden, 4806)) << "the bed waits for the dust";
}

// The pot let go over the dusted bed after the drag has left the scene area does not pour: it
// flies home, and the bed spot comes back.
TEST_F(cScene26Test, APotReleasedBelowTheSceneAreaFliesHome)
{
    EnterWithBits({1, 4, 5, 6, 7, 8, 10});
    // Noted before the drag begins, because the bed spot goes off while the pot is on its way and
    // has to return to whatever it was.
    const bool bedWasEnabled = Enabled(kGarden, 4806);
    const Vec2 bed = {0.0f, 0.05f};
    iGUIComponent* pot = Component(kGarden, 226);
    Post(pot->GetPressEvent(0.0f, 0.0f), pot, -1);
    PointerAt(bed);
    Run(0.1);
    Recorder().Clear();
    // The pot hangs over the dusted bed, where a release would normally pour, and 2 instead of 0
    // is the sole difference from DropPotAt. The drop must neither water the bed nor give a
    // comment.
    Post(EVT_MOUSE_LEFT_UP, nullptr, 2);
    EXPECT_FALSE(Bit(cScene26::kBitWatered));
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    ASSERT_GE(RunUntil(Step(cScene26::kPotHome), 3.0), 0.0);
    EXPECT_EQ(Recorder().Count(Step(cScene26::kPotPour)), 0);
    const Vec2 home = Component(kGarden, 226)->GetCentre();
    EXPECT_NEAR(home.x, m_scene.GetPotHome().x, 1e-4f);
    EXPECT_NEAR(home.y, m_scene.GetPotHome().y, 1e-4f);
    Run(0.05);
    EXPECT_TRUE(Enabled(kGarden, 226));
    EXPECT_EQ(Enabled(kGarden, 4806), bedWasEnabled);

    // The same drop inside the scene area pours.
    DropPotAt(bed);
    // Shows that the bed was ready all along and the pot still works after its flight home: the
    // refusal above came from the release and not from the state of the garden.
    EXPECT_TRUE(Bit(cScene26::kBitWatered));
}

} // namespace
