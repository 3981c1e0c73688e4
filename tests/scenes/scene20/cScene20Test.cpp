/*
 * Drives cScene20 through the test kit's event recorder, profile builder and simulated frames, and
 * checks what each click, wait or re-entry leaves behind. A test first sets up the saved progress,
 * then enters the scene, since the scene's starting state is read from that progress. It then
 * clicks windows by id and runs frames, and compares windows, record bits, dialogues and recorded
 * events with the expected ones. The HUD's part, such as showing the close-up or marking an object
 * as used, is played by the tests themselves. Timings are checked to within two and a half frames,
 * because steps are dispatched only on frame boundaries.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenes/scene20/cScene20.h"
#include "game/state/cSceneRecord.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene20;
constexpr int kLocation = SceneGroupId(20, 0);
constexpr int kCloseUp = SceneGroupId(20, 1);

// Fixture for scene 20, built on hand-written files: its helpers set up progress, stand in for the
// HUD and measure when the scene's private steps run. A test that does not call Returning() gets a
// first visit, with the intro and its input lock.
class cScene20Test : public HandBuiltSceneTest<cScene20> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        for (const char* folder : {"data/Scene20/", "data/Common/", "data/Inventory/"})
            WriteManifestPictures(folder);
        // Only these two comments have a text here, so a test can tell by LastText() which one was
        // shown: "scarf" for the egg clicked without the scarf.
        Tree().Write("data/Scene20/text.txt", Utf16LeWithBom(u"need_wool_scarf=scarf\r\n"
                                                             u"need_can_of_worms=worms\r\n"));
        for (int id : {S::kIntroDialogue, S::kGrownDialogue, S::kEggDialogue})
            Dialogues().Add(id);
        for (const char* atlas : {"anim_gear", "anim_gryphon_flight"})
            Tree().Write(std::string("data/Scene20/") + atlas + ".xml", Atlas(atlas));
    }
    // Four cells of the 1024 x 256 atlas.
    static std::string Atlas(const std::string& name)
    {
        std::string xml = "<?xml version=\"1.0\"?>\n<root>\n";
        // Cell i starts at x = 256 * i, so the four cells lie at 0, 256, 512 and 768 and fill the
        // width of 1024 exactly.
        for (int i = 0; i < 4; ++i)
            xml += "  <sprite file=\"" + name + std::to_string(i) + ".png\" index=\"" + std::to_string(i) +
                   "\" rect=\"" + std::to_string(256 * i) + ",0,256,256\"/>\n";
        return xml + "</root>\n";
    }
    // The intro has been.
    void Returning() { Profile().Bit(20, S::kBitIntro); }
    // The egg has hatched and the baby has eaten, as the HUD records the objects used.
    void Fed() { Profile().Found(S::kScarf).Used(S::kScarf).Found(S::kWorms).Used(S::kWorms); }
    // The nest's close-up opened, as the HUD shows it on top.
    void OpenNest()
    {
        // The click alone does not bring the close-up to the front; the group has to be shown
        // here, and one frame then lets the scene update with it open.
        Click(kLocation, 1);
        Gui().ShowGroup(kCloseUp);
        Frame(kFrameStep);
    }
    // Probes the point (0, 0): while the scene has input locked, no input rectangle contains it.
    bool InputOpen() { return Gui().IsPointInInputRects(0.0f, 0.0f); }
    bool MapInterest(int n) { return getBit(Profile().Get().GetSceneRecord(20).map_sceneDiscoveredInterests, n) != 0; }
    // Seconds from now until the private step k is dispatched, or -1.
    double Until(int k, double limit) { return RunUntil(Step(k), limit); }
    // Nothing of the scene waits any more: no step of its block, no locked input.
    void ExpectNothingPending()
    {
        Frame(kFrameStep); // cancelled events leave the queue's list on its next update
        // Covers the whole block of step ids, so a step added later is checked too. An ASSERT in a
        // helper ends only the helper, and the calling test goes on.
        for (int id = Step(0); id <= Step(999); ++id)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(id)) << id;
        EXPECT_TRUE(InputOpen());
    }
};

// --- The egg ---

TEST_F(cScene20Test, TheEggWithoutTheScarfFirstTalksThenComments)
{
    Returning();
    EnterScene();
    OpenNest();
    Click(kCloseUp, 1166);
    Frame(kFrameStep);
    EXPECT_TRUE(Bit(S::kBitEggSaid));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kEggDialogue));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, S::kEggDialogue);
    EXPECT_EQ(LastText(), L"");

    // The first dialogue has to be over before the second click. The recorder is not cleared in
    // between, so a count of 1 below proves that the second click brought the text and no further
    // dialogue.
    Dialogues().End(S::kEggDialogue);
    Click(kCloseUp, 1166);
    Frame(kFrameStep);
    EXPECT_EQ(LastText(), L"scarf");
    EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), 1);
}

TEST_F(cScene20Test, TheScarfCracksTheEggOneCrackAtATimeAndTheBabyHatchesAtTwoSeconds)
{
    Returning();
    Profile().Found(S::kScarf).Held(S::kScarf);
    EnterScene();
    OpenNest();
    // Drops the events of entering and opening, so that the consumed count belongs to the click
    // and the last event's frame can serve as time zero for the cracks.
    Recorder().Clear();
    Click(kCloseUp, 1166);
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_CONSUMED), 1);
    EXPECT_TRUE(Visible(kLocation, 134));
    EXPECT_TRUE(Visible(kCloseUp, 1183));
    const int start = Recorder().All().empty() ? 0 : Recorder().All().back().frame;

    // The cracks start at 0.8, 1.1, 1.4 and 1.7 s. At 1.9 s the first three are fully shown, the
    // fourth has had 0.2 s to fade in, and the hatching at 2.0 s is still to come.
    Run(1.9);
    for (int id = 1185; id <= 1187; ++id)
        EXPECT_FLOAT_EQ(Alpha(kCloseUp, id), 1.0f) << id;
    EXPECT_GT(Alpha(kCloseUp, 1188), 0.5f) << "the last crack still fading in";
    Run(0.3);
    // A crack that is never dispatched keeps -1, which gives a time at or before zero and fails
    // the comparison below.
    std::vector<int> crackFrames(4, -1);
    int hatchFrame = -1;
    for (const sRecordedEvent& e : Recorder().All()) {
        // The param is the crack's number from 0 to 3; the range check keeps any other value from
        // indexing outside the vector.
        if (e.id == Step(S::kCrack) && e.param >= 0 && e.param < 4)
            crackFrames[static_cast<size_t>(e.param)] = e.frame;
        if (e.id == Step(S::kHatch))
            hatchFrame = e.frame;
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR((crackFrames[static_cast<size_t>(k)] - start) * kFrameStep, 0.8 + 0.3 * k, 2.5 * kFrameStep) << k;
    EXPECT_NEAR((hatchFrame - start) * kFrameStep, 2.0, 2.5 * kFrameStep);

    EXPECT_FALSE(Component(kCloseUp, 1166)->IsEnabled());
    EXPECT_TRUE(Component(kCloseUp, 1167)->IsEnabled());
    EXPECT_TRUE(Visible(kCloseUp, 1169));
    EXPECT_TRUE(Visible(kLocation, 125));
    EXPECT_FALSE(Visible(kLocation, 133));
    const sRecordedEvent* sparkle = Recorder().Last(EVT_SHOW_SPARKLE);
    ASSERT_NE(sparkle, nullptr);
    const cSparkleInfo* info = sparkle->Payload<cSparkleInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->target, Component(kCloseUp, 1167));
    const Vec2 at = pixelToWorld(473, 385);
    EXPECT_FLOAT_EQ(info->x, at.x);
    EXPECT_FLOAT_EQ(info->y, at.y);
}

TEST_F(cScene20Test, TheBabyTakesClicksOnItsRectangleOnly)
{
    Returning();
    EnterScene();
    ExpectHitRectAtPixels(Component(kCloseUp, 1167), S::kBabyRect[0], S::kBabyRect[1], S::kBabyRect[2],
                          S::kBabyRect[3]);
    EXPECT_FALSE(Component(kCloseUp, 1167)->IsEnabled());
}

// --- Feeding and the departure ---

TEST_F(cScene20Test, TheWormsFeedTheBabyAndTheGrownGryphonFliesAway)
{
    Returning();
    Profile().Found(S::kScarf).Used(S::kScarf).Found(S::kWorms).Held(S::kWorms);
    EnterScene();
    OpenNest();
    EXPECT_TRUE(MapInterest(0));
    Click(kCloseUp, 1167);
    // Records the use as the HUD would; the click itself only sets the scene's fed bit and posts
    // the consumed event.
    Profile().Used(S::kWorms).Held(-1);
    EXPECT_TRUE(Bit(S::kBitFed));
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_CONSUMED), 1);

    const double closes = RunUntil(EVT_ZOOM_CLOSE, 4.0);
    EXPECT_NEAR(closes, 2.5, 2.5 * kFrameStep);
    EXPECT_FLOAT_EQ(Alpha(kLocation, 136), 0.0f);
    // Half of the 0.9 s fade, so window 136 should be at about 0.5.
    Run(0.45);
    EXPECT_NEAR(Alpha(kLocation, 136), 0.5f, 0.05f);
    // Until() counts from now, and 0.45 s have already run since the close-up closed. Adding them
    // back gives the time from the closing, which should be 1.5 s.
    const double departs = Until(S::kDepart, 2.0) + 0.45;
    EXPECT_NEAR(departs, 1.5, 2.5 * kFrameStep);
    const sRecordedEvent* depart = Recorder().Last(Step(S::kDepart));
    ASSERT_NE(depart, nullptr);
    EXPECT_FLOAT_EQ(S::ParamToFloat(depart->param), 0.2f);
    EXPECT_FLOAT_EQ(Alpha(kLocation, 136), 1.0f) << "faded in over 0.9 s";
    // The param just checked is a fade of 0.2 s, so 0.1 s later the adult in window 129 is about
    // half visible.
    Run(0.1);
    EXPECT_NEAR(Alpha(kLocation, 129), 0.5f, 0.1f);

    // RunUntil gives -1 when the limit passes without the event, so a result of zero or more means
    // that the step did run.
    EXPECT_GE(Until(S::kFlyAway, 2.0), 0.0);
    EXPECT_TRUE(Bit(S::kBitFlown));
    EXPECT_FALSE(MapInterest(0));
    EXPECT_FALSE(Visible(kLocation, 129));
    EXPECT_TRUE(Visible(kLocation, 138));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kGrownDialogue));
    EXPECT_TRUE(Bit(S::kBitGrownSaid));

    EXPECT_NEAR(Until(S::kFlown, 6.0), 4.5, 2.5 * kFrameStep);
    EXPECT_TRUE(InputOpen());
}

TEST_F(cScene20Test, TheDepartureParamCarriesTheFloatsBitPattern)
{
    // An event carries an int, so the seconds travel as raw bits: 1.5f must arrive as 0x3FC00000,
    // not as 1. The negative value sets the top bit and shows that the sign survives the round
    // trip.
    for (float seconds : {0.0f, 0.2f, 1.5f, -2.25f}) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &seconds, sizeof bits);
        EXPECT_EQ(static_cast<std::uint32_t>(S::FloatToParam(seconds)), bits);
        EXPECT_EQ(S::ParamToFloat(S::FloatToParam(seconds)), seconds);
    }
}

TEST_F(cScene20Test, ReEnteringAfterTheFeedingLocksInputAndPlaysTheDepartureAtOnce)
{
    WriteTones("data/Scene20/", {393, 394, 395, 396});
    OpenSound();
    Returning();
    Fed();
    EnterScene();
    EXPECT_FALSE(InputOpen());
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(396));
    const sRecordedEvent* depart = Recorder().Last(Step(S::kDepart));
    ASSERT_NE(depart, nullptr);
    // A fade time of zero, unlike the 0.2 s after a live feeding: the adult is fully opaque after
    // a single frame.
    EXPECT_FLOAT_EQ(S::ParamToFloat(depart->param), 0.0f);
    Frame(kFrameStep);
    EXPECT_TRUE(Visible(kLocation, 129));
    EXPECT_FLOAT_EQ(Alpha(kLocation, 129), 1.0f);
    EXPECT_FALSE(Visible(kLocation, 125));

    // Left mid-way: input opens and the departure waits for the next entry.
    Run(1.0);
    // Leaves before the fly-away step, which is what sets kBitFlown. With the bit still clear, the
    // next entry has to start the departure over.
    LeaveScene();
    ExpectNothingPending();
    EXPECT_FALSE(Bit(S::kBitFlown));

    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Recorder().Count(Step(S::kDepart)), 1);
    EXPECT_FALSE(InputOpen());
    Run(1.6);
    EXPECT_TRUE(Bit(S::kBitFlown));
    EXPECT_FALSE(InputOpen()) << "locked until the flight has played";
    Run(4.5);
    EXPECT_TRUE(InputOpen());

    // Gone: a later entry shows no gryphon and plays nothing.
    LeaveScene();
    Recorder().Clear();
    EnterScene();
    Run(2.0);
    EXPECT_EQ(Recorder().Count(Step(S::kDepart)), 0);
    EXPECT_FALSE(Visible(kLocation, 129));
    EXPECT_TRUE(InputOpen());
}

TEST_F(cScene20Test, OnceTheGriffonReachedScene32TheAdultIsNeverShown)
{
    Returning();
    Fed();
    // Progress in scene 32 alone settles it: on entry the scene sets its own flown bit, although
    // the departure was never played here.
    Profile().Bit(32, 2);
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitFlown));
    EXPECT_TRUE(InputOpen());
    // Looks after each of the 120 frames, because a look at the end would miss an adult that
    // appeared for a moment.
    for (int i = 0; i < 120; ++i) {
        Frame(kFrameStep);
        for (int id = 129; id <= 132; ++id)
            ASSERT_FALSE(Visible(kLocation, id)) << id;
    }
    EXPECT_EQ(Recorder().Count(Step(S::kDepart)), 0);
}

// --- The intro ---

TEST_F(cScene20Test, AFirstEntryLocksInputForASecondThenTheIntroTalks)
{
    EnterScene();
    EXPECT_FALSE(InputOpen());
    EXPECT_NEAR(Until(S::kIntro, 2.0), 1.0, 2.5 * kFrameStep);
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(Bit(S::kBitIntro));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kIntroDialogue));

    LeaveScene();
    Recorder().Clear();
    EnterScene();
    Run(2.0);
    EXPECT_EQ(Recorder().Count(Step(S::kIntro)), 0);
}

TEST_F(cScene20Test, LeavingDuringTheIntroOpensInputAndTheIntroPlaysNextTime)
{
    EnterScene();
    // Half of the one-second wait. The intro bit is set only when the step is dispatched, so
    // leaving now must keep the intro for the next visit.
    Run(0.5);
    LeaveScene();
    ExpectNothingPending();
    EXPECT_FALSE(Bit(S::kBitIntro));
    EnterScene();
    EXPECT_GE(Until(S::kIntro, 2.0), 0.0);
    EXPECT_TRUE(Bit(S::kBitIntro));
}

// --- The tree ---

TEST_F(cScene20Test, TheTreeSwaysFromRestWithTheRibbonsSwingingThreeTimesAsFar)
{
    Returning();
    EnterScene();
    S::Tree& tree = m_scene.GetTree();
    ASSERT_EQ(tree.GetSegmentCount(), 10);
    // At t = 0 the trunk and the first ribbon rest; the branches and the other ribbons are
    // a fifth of a period ahead or behind.
    tree.Animate(0.0f);
    // f is about -0.0095 and g about 0.0095. Segments 0 to 2 rest, 3 to 5 are the branches and 6
    // to 9 the ribbons, which swing three times as far and the opposite way: -3 * g is about
    // -0.0285.
    const float f = 0.01f * std::sin(-2.0f * 3.14159265f / 5.0f);
    const float g = -f;
    const float expected[10] = {0, 0, 0, f, g, g, 0, -3 * g, -3 * g, -3 * f};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(tree.GetAngle(i), expected[i], 1e-6f) << i;
    tree.Animate(0.75f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(tree.GetAngle(i), 0.01f, 1e-6f) << i;
    EXPECT_NEAR(tree.GetAngle(6), -0.03f, 1e-6f);
    // Animate also turns the window itself, here window 14, without a frame having to run.
    EXPECT_NEAR(Component(kLocation, 14)->GetRotation(), -0.03f, 1e-6f);
}

TEST_F(cScene20Test, TheDustTakesTheWindowsFrom165On)
{
    Returning();
    EnterScene();
    // The dust takes 60 ids, 165 to 224; 225 must stay free, which pins the count as well as the
    // start.
    for (int id = 165; id < 165 + 60; ++id)
        EXPECT_NE(Component(kLocation, id), nullptr) << id;
    EXPECT_EQ(Component(kLocation, 165 + 60), nullptr);
    LeaveScene();
    EnterScene();
    EXPECT_NE(Component(kLocation, 165 + 59), nullptr) << "a second visit makes its dust again";
}

// --- Hints ---

TEST_F(cScene20Test, HintsPointAtTheNestWhileSomethingIsLeftToUse)
{
    struct sCase {
        const char* name;
        std::vector<int> found;
        std::vector<int> used;
        bool closeUp;
        sHintAnswer answer;
    };
    const Vec2 nest = pixelToWorldF(907.0f, 390.0f);
    const int eggSpot = 1166, babySpot = 1167;
    // An object that is found but not used counts as in the bag. In the close-up the scarf points
    // to the egg, the worms to the baby, and with neither the hint falls to the key until that is
    // found.
    const std::vector<sCase> cases = {
        {"scarf in the bag", {S::kScarf}, {}, false, HintKeptAt(nest.x, nest.y)},
        {"worms in the bag", {S::kScarf, S::kWorms}, {S::kScarf}, false, HintKeptAt(nest.x, nest.y)},
        {"nothing yet", {}, {}, false, HintAt(nest.x, nest.y)},
        {"key found, nothing left", {S::kKey}, {}, false, NoHint(20)},
        {"close-up, scarf", {S::kScarf}, {}, true, HintOn(kCloseUp, eggSpot)},
        {"close-up, worms", {S::kScarf, S::kWorms}, {S::kScarf}, true, HintOn(kCloseUp, babySpot)},
        {"close-up, the key", {}, {}, true, HintOn(kCloseUp, S::kKey)},
        {"close-up, key found", {S::kKey}, {}, true, NoHint(20)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene has to be left while the profile it was entered with still exists; the first
        // case has no visit to leave.
        if (m_entered)
            LeaveScene();
        // Destroys the old builder before the new one is made. Assignment alone would construct
        // the second while the first was still alive, both on the same profiles folder.
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
        Returning();
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        EnterScene();
        if (c.closeUp)
            OpenNest();
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
    }
}

// --- Restoring and leaving ---

TEST_F(cScene20Test, ASecondVisitShowsTheHatchedBabyAndStartsItsIdleLoop)
{
    Returning();
    Profile().Found(S::kScarf).Found(S::kKey);
    EnterScene();
    OpenNest();
    // The hatching is played live instead of being set in the profile, so the second visit
    // restores what the scene itself recorded. The 2.2 s run past the hatching at 2.0 s.
    Profile().Held(S::kScarf);
    Click(kCloseUp, 1166);
    Profile().Used(S::kScarf).Held(-1);
    Run(2.2);
    LeaveScene();
    ExpectNothingPending();

    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Visible(kLocation, 133));
    EXPECT_TRUE(Visible(kLocation, 125));
    EXPECT_FALSE(Visible(kLocation, 124));
    EXPECT_FALSE(Visible(kCloseUp, S::kKey));
    EXPECT_FALSE(Visible(kCloseUp, 1184));
    EXPECT_TRUE(Visible(kCloseUp, 1169));
    EXPECT_TRUE(Component(kCloseUp, 1167)->IsEnabled());
    EXPECT_NEAR(Until(S::kIdle, 1.5), 0.8, 2.5 * kFrameStep);
}

TEST_F(cScene20Test, WithTheShieldDownNoLightningRuns)
{
    Returning();
    Profile().Bit(27, 0);
    EnterScene();
    Run(6.0);
    EXPECT_EQ(Recorder().Count(Step(S::kLightning)), 0);
    EXPECT_FALSE(Visible(kLocation, 4));
    EXPECT_FALSE(Visible(kLocation, 6));
}

TEST_F(cScene20Test, LightningFlashesTwoOrThreeTimesPerBurst)
{
    Returning();
    EnterScene();
    Run(8.0);
    EXPECT_GE(Recorder().Count(Step(S::kLightning)), 4);
    // At least four bursts with at least two flashes each make eight flashes or more.
    EXPECT_GE(Recorder().Count(Step(S::kFlash)), 2 * 4);
    LeaveScene();
    ExpectNothingPending();
}

TEST_F(cScene20Test, TheAuraIsAsVisibleAsItsCarrier)
{
    Returning();
    EnterScene();
    Frame(kFrameStep);
    iGUIComponent* aura = Component(kLocation, 135);
    EXPECT_FLOAT_EQ(aura->GetAlphaMultiplier(0), 0.0f);
    // The aura takes its multiplier from window 136 on the next frame: 0 while the carrier is
    // invisible, and between 0.45 and 0.5 once its alpha is 0.5.
    Component(kLocation, 136)->SetAlpha(0.5f);
    Frame(kFrameStep);
    EXPECT_GE(aura->GetAlphaMultiplier(0), 0.45f);
    EXPECT_LE(aura->GetAlphaMultiplier(0), 0.5f);
}

} // namespace
