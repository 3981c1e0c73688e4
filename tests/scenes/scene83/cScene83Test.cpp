/*
 * Drives the real scene through its GUI groups, a profile and a recorder of posted events, and
 * checks what shows, sounds and is enabled at given times. A case fills the profile, enters the
 * scene, clicks components by id, steps the clock with Frame or Run and then reads the state back.
 * The profile outlives LeaveScene, so entering again plays a later visit, while NextCase swaps it
 * for an empty one. What the HUD would record, such as an item found or used, the cases write into
 * the profile themselves, so the order of those calls against clicks and frames matters.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/Utf16Bytes.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenes/scene83/cScene83.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene83;
// Group 0 of scene 83 is the location and group 1 the fire's close-up; the component ids used
// below are looked up within one of the two.
constexpr int kLocation = SceneGroupId(83, 0);
constexpr int kFire = SceneGroupId(83, 1);

// Builds the scene's data in a test tree and offers the shortcuts shared by the cases. Each case
// enters the scene itself, because the profile has to be filled before entry for the scene to
// restore from it.
class cScene83Test : public HandBuiltSceneTest<cScene83> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/CE/Scene83/");
        WriteManifestPictures("data/Scene52/");
        // The comment texts are short distinct words, so a failed LastText check shows at once
        // which key the scene chose.
        Tree().Write("data/CE/Scene83/text.txt", Utf16LeWithBom(u"gnome_comment_0=plain\r\n"
                                                                u"gnome_comment_1=water\r\n"
                                                                u"gnome_comment_2=all\r\n"
                                                                u"need_bowl=bowl\r\n"
                                                                u"need_snow_0=snow 0\r\n"
                                                                u"need_snow_1=snow 1\r\n"));
        std::string atlas = "<?xml version=\"1.0\"?>\n<root>\n";
        // Eight frames of 128 by 128 in rows of four: frame 5 gets x = 5 % 4 * 128 = 128 and y = 5
        // / 4 * 128 = 128. The flame test counts on exactly these eight.
        for (int i = 0; i < 8; ++i)
            atlas += "<sprite file=\"f" + std::to_string(i) + ".png\" index=\"" + std::to_string(i) + "\" rect=\"" +
                     std::to_string(i % 4 * 128) + "," + std::to_string(i / 4 * 128) +
                     ",128,128\" origsize=\"128,128\" cut_offset=\"0,0\"/>\n";
        Tree().Write("data/CE/Scene83/zf_anim_flame.xml", atlas + "</root>\n");
    }
    // A fresh start for the next case of a table: the scene left, a new profile.
    void NextCase()
    {
        if (m_entered)
            LeaveScene();
        Recorder().Clear();
        // The old builder is destroyed before the new one is made on the same folder; a plain
        // assignment would construct the new one while the old one still existed.
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
    }
    // Leaving drops the scene's steps; the queue lets go of them at its next step.
    bool LeftNothingPending()
    {
        Frame(kFrameStep);
        return NothingOfTheScenePending();
    }
    void WithSound()
    {
        OpenSound();
        WriteTones("data/ce/Scene83/", {542, 543, 544, 545}, 1);
    }
    bool Started(int group, int id)
    {
        // A missing component or one that is no emitter counts as not started, so a wrong id fails
        // the check instead of crashing.
        iGUIComponent* c = Component(group, id);
        cEmitter* e = c ? c->AsEmitter() : nullptr;
        return e && e->IsStarted();
    }
    bool MapInterest(int n) { return getBit(Profile().Get().GetSceneRecord(83).map_sceneDiscoveredInterests, n) != 0; }
    // The boiled water set ready on entry: bowl and snow used before.
    void BoilingOnEntry() { Profile().Found(S::kBowl).Used(S::kBowl).Found(S::kShovelOfSnow).Used(S::kShovelOfSnow); }
};

// Seconds from the shovel's click to each moment the shovel leaves its resting point downwards.
TEST_F(cScene83Test, TheShovelOfSnowBoilsInTheBowlOnTimeAndOnlyAnOpenCloseUpHearsIt)
{
    // The same boiling is played twice, and the two runs differ in whether the close-up is still
    // shown; just the boiling sound may depend on that.
    struct sCase {
        const char* name;
        bool closeUpShown;
    };
    for (const sCase& c : {sCase{"close-up open", true}, sCase{"close-up left", false}}) {
        SCOPED_TRACE(c.name);
        WithSound();
        Profile().Found(S::kBowl).Used(S::kBowl).Found(S::kShovelOfSnow).Held(S::kShovelOfSnow);
        EnterScene();
        Gui().ShowGroup(kFire);
        ASSERT_TRUE(Enabled(kFire, 1039));
        Click(kFire, 1039);
        // One frame after the click the snow is out of the player's hand and its spot is off, so a
        // second click cannot pour it again.
        Frame(kFrameStep);
        cSoundEngine& sound = cSoundEngine::Instance();
        EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundSnow));
        EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
        EXPECT_FALSE(Enabled(kFire, 1039));
        // Hidden after the snow has been used: the sequence has to go on to its end without the
        // close-up, but the boiling must then stay silent.
        if (!c.closeUpShown)
            Gui().HideGroup(kFire);

        iGUIComponent* shovel = Component(kFire, 1049);
        iGUIComponent* snow = Component(kFire, 1050);
        ASSERT_NE(shovel, nullptr);
        ASSERT_NE(snow, nullptr);
        const Vec2 rest = pixelToWorldF(260.0f, 0.0f);
        // A shake is 30 pixels high. The sign is dropped because the value serves below as a
        // distance to compare with.
        const float shake = std::fabs(pixelSizeToWorldF(0.0f, 30.0f).y);
        std::vector<double> shakes;
        // Starts false, so a departure counts only after the shovel has been seen at its resting
        // point inside the measured window.
        bool atRest = false;
        // Begins at one step because a frame has already run since the click. Inside the loop t is
        // the time before the frame just run, so recorded moments lag by one step, which the
        // tolerance of 0.05 s has to cover.
        double t = kFrameStep;
        bool boilHeardEarly = false;
        bool waterEarly = false;
        for (; t < 7.5; t += kFrameStep) {
            Frame(kFrameStep);
            cSoundEngine::Instance().Update();
            const Vec2 corner = *shovel->GetPosition();
            const float off = std::hypot(corner.x - rest.x, corner.y - rest.y);
            const Vec2 centre = shovel->GetCentre();
            // The window leaves out the shovel's movements before 1.0 s and after 2.4 s, which
            // would otherwise be counted as shakes.
            if (t > 1.0 && t < 2.4) {
                // Records the change from rest to more than 3 pixels away (a tenth of 30). The
                // next frame finds atRest false, so one shake gives one entry however many frames
                // it lasts.
                if (atRest && off > 0.1f * shake)
                    shakes.push_back(t);
                atRest = off < 0.1f * shake;
            }
            // The snow on the shovel keeps the shovel's centre, angle and size every frame.
            EXPECT_NEAR(snow->GetCentre().x, centre.x, 1e-5f);
            EXPECT_NEAR(snow->GetCentre().y, centre.y, 1e-5f);
            EXPECT_NEAR(snow->GetRotation(), shovel->GetRotation(), 1e-5f);
            EXPECT_NEAR(snow->GetSize()->x, shovel->GetSize()->x, 1e-5f);
            // The boil is due between 6.9 and 6.97 s: heard earlier it is a fault, and from 6.97 s
            // it has to sound exactly when the close-up is shown. The gap between the two checks
            // leaves room for the frame grid.
            if (t < 6.9 && sound.IsSfxPlaying(S::kSoundBoil))
                boilHeardEarly = true;
            // The water must not be clickable before 7.5 s; the Run(0.1) after the loop carries
            // the clock past 7.55 s, when it is armed.
            if (t > 7.0 && t < 7.5 && Enabled(kFire, S::kBoiledWater))
                waterEarly = true;
            if (t > 6.97 && t < 7.0) {
                EXPECT_EQ(sound.IsSfxPlaying(S::kSoundBoil), c.closeUpShown) << t;
            }
        }
        EXPECT_FALSE(boilHeardEarly);
        EXPECT_FALSE(waterEarly);
        // Asserted rather than expected, since the three elements are indexed next. The shakes are
        // 0.45 s apart: 1.1, 1.55 and 2.0 s.
        ASSERT_EQ(shakes.size(), 3u);
        EXPECT_NEAR(shakes[0], 1.1, 0.05);
        EXPECT_NEAR(shakes[1], 1.55, 0.05);
        EXPECT_NEAR(shakes[2], 2.0, 0.05);
        EXPECT_TRUE(Started(kFire, 1052));
        EXPECT_TRUE(Started(kLocation, 16));
        EXPECT_TRUE(Started(kFire, 1053));
        Run(0.1);
        EXPECT_TRUE(Enabled(kFire, S::kBoiledWater)) << "armed at 7.55 s";

        // Leaving has to stop the boil, which is still sounding in the open close-up's case, and
        // to take both groups out of the GUI.
        LeaveScene();
        EXPECT_FALSE(sound.IsSfxPlaying(S::kSoundBoil));
        EXPECT_EQ(Gui().FindGroup(kLocation), nullptr);
        EXPECT_EQ(Gui().FindGroup(kFire), nullptr);
        EXPECT_TRUE(LeftNothingPending());
        CloseSound();
        NextCase();
    }
}

// The hat and the fire place overlap, so one press can reach both. The first spot to answer must
// win for that frame, or a player holding the bowl would take the hat and lay the bowl at once.
TEST_F(cScene83Test, AHatClickOverTheFirePlaceTakesOnlyTheHatUntilTheNextFrame)
{
    Profile().Found(S::kBowl).Held(S::kBowl);
    EnterScene();
    Gui().ShowGroup(kFire);
    Click(kFire, S::kHatPart);
    // No frame runs between the two clicks, so both belong to the same one. The bowl stays in
    // hand: no consumed event, and its picture 1048 stays hidden.
    Click(kFire, 1038);
    Frame(kFrameStep);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Visible(kFire, 1048));
    EXPECT_FALSE(Visible(kFire, 1054));
    EXPECT_FALSE(MapInterest(S::kInterestHat));

    // A further frame ends the block, and the same click now lays the bowl. Its spot 1038 goes off
    // and the one for the snow, 1039, comes on.
    Frame(kFrameStep);
    Click(kFire, 1038);
    Frame(kFrameStep);
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(Visible(kFire, 1048));
    EXPECT_TRUE(Visible(kLocation, 17));
    EXPECT_TRUE(Enabled(kFire, 1039));
    EXPECT_FALSE(Enabled(kFire, 1038));
}

// The flame plays its frames in a changing order. Each order must hold every frame once, and its
// first frame must differ from the last one of the order before, or the flame would stand still
// for two frames in a row.
TEST_F(cScene83Test, EveryFlamePassIsAPermutationThatNeverRepeatsAFrameAcrossTheSeam)
{
    std::vector<int> previous;
    // Each order is built from the one before. A plain shuffle of eight would repeat at the seam
    // in about one pass of eight, so a thousand passes would show it.
    for (int pass = 0; pass < 1000; ++pass) {
        const std::vector<int> order = S::NextFlameOrder(previous, 8);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})) << pass;
        // The first pass has no predecessor, and back() on an empty vector is undefined.
        if (!previous.empty()) {
            ASSERT_NE(order.front(), previous.back()) << pass;
        }
        previous = order;
    }

    EnterScene();
    Frame(kFrameStep);
    EXPECT_EQ(S::FlameOrder().size(), 8u) << "the atlas's frames, once each";
    // A copy taken before the run, so this pass's last frame is still known once the scene has
    // moved on to another order.
    const std::vector<int> first = S::FlameOrder();
    Run(0.7);
    ASSERT_EQ(S::FlameOrder().size(), 8u);
    EXPECT_NE(S::FlameOrder().front(), first.back());
}

TEST_F(cScene83Test, TheGnomeCommentsOnWhatWasFoundAndOnTheWaterOfThisStay)
{
    struct sCase {
        const char* name;
        std::vector<int> found;
        bool takeWater;
        const wchar_t* text;
    };
    // The "all" text needs the three finds together; two of them still give "plain". Water taken
    // during the present stay gives "water" even though the profile was empty of finds on entry.
    const sCase cases[] = {
        {"all three found", {S::kBoiledWater, S::kHatPart, S::kCarrot}, false, L"all"},
        {"water taken this stay", {}, true, L"water"},
        {"nothing yet", {}, false, L"plain"},
        {"hat and carrot only", {S::kHatPart, S::kCarrot}, false, L"plain"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This bit of scene 81's record is what brings the gnome here: it is set in all four
        // cases, and without it the remark test below finds him absent.
        Profile().Bit(81, 5);
        for (int id : c.found)
            Profile().Found(id);
        if (c.takeWater)
            BoilingOnEntry();
        EnterScene();
        Frame(kFrameStep);
        EXPECT_TRUE(Visible(kLocation, 31));
        EXPECT_TRUE(Bit(S::kBitGnomeHere));
        if (c.takeWater) {
            ASSERT_TRUE(Enabled(kFire, S::kBoiledWater));
            Click(kFire, S::kBoiledWater);
            Frame(kFrameStep);
            // The test records the find itself, after the click has been handled, as the scene
            // posts the pick-up but the profile here is filled by hand.
            Profile().Found(S::kBoiledWater);
        }
        Click(kLocation, 31);
        Frame(kFrameStep);
        EXPECT_EQ(LastText(), c.text);
        LeaveScene();
        if (c.takeWater) {
            // Water taken on an earlier stay: the plain comment again.
            Profile().Found(S::kBoiledWater);
            EnterScene();
            Click(kLocation, 31);
            Frame(kFrameStep);
            EXPECT_EQ(LastText(), L"plain");
        }
        NextCase();
    }
}

// The remark is due at 1 s, bracketed by the checks at 0.9 and 1.1 s. The second entry keeps the
// profile, whose kBitRemark must hold the remark back.
TEST_F(cScene83Test, TheRemarkPlaysOnceAfterASecondAndTheGnomeStaysAwayUntilSent)
{
    EnterScene();
    EXPECT_FALSE(Visible(kLocation, 31));
    EXPECT_FALSE(Enabled(kLocation, 31));
    EXPECT_FALSE(Bit(S::kBitGnomeHere));
    Run(0.9);
    EXPECT_FALSE(Recorder().Saw(EVT_DIALOG_AVATAR));
    Run(0.2);
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, S::kDialogue);
    EXPECT_TRUE(Bit(S::kBitRemark));
    LeaveScene();

    // Only the recorder is emptied. NextCase would also replace the profile and with it the bit
    // that this second visit depends on.
    Recorder().Clear();
    EnterScene();
    Run(1.5);
    EXPECT_FALSE(Recorder().Saw(EVT_DIALOG_AVATAR));
}

// The glow's alpha stays between 0.8 and 1 and the shadow takes the rest, 0 to 0.2, so the two add
// up to 1 in each frame.
TEST_F(cScene83Test, GlowAndShadowAddUpLeavesBendAtMostThreePixelsAndAFrozenClockHoldsAll)
{
    EnterScene();
    iGUIComponent* glow = Component(kFire, 1041);
    iGUIComponent* shadow = Component(kFire, 1042);
    auto* leaf = dynamic_cast<cMesh*>(Component(kLocation, 20));
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(leaf, nullptr);
    // The leaf's undisturbed shape, from the same grid function. Vertex (2, 10) is measured
    // against it because it belongs to a cell that swings.
    const plat::Vec3 rest = S::LeafGrid(0).GetVertex(2, 10);
    const float threePixels = pixelSizeToWorldF(3.0f, 0.0f).x;
    float largest = 0.0f;
    for (int frame = 0; frame < 400; ++frame) {
        Frame(kFrameStep);
        EXPECT_NEAR(glow->GetAlpha() + shadow->GetAlpha(), 1.0f, 1e-5f);
        EXPECT_GE(glow->GetAlpha(), 0.8f - 1e-5f);
        EXPECT_LE(glow->GetAlpha(), 1.0f + 1e-5f);
        const plat::Vec3 v = leaf->GetVertex(2, 10);
        largest = std::max(largest, std::hypot(v.x - rest.x, v.y - rest.y));
    }
    // The upper bound alone would pass for a leaf that never moves, so the largest swing must also
    // exceed 1.5 pixels.
    EXPECT_LE(largest, threePixels * 1.001f);
    EXPECT_GT(largest, 0.5f * threePixels) << "the centre cell swings";

    const plat::Vec3 before = leaf->GetVertex(2, 10);
    const float glowBefore = glow->GetAlpha();
    const float bushAngle = Component(kLocation, 6)->GetRotation();
    // A step of zero seconds must leave the values bit for bit as they were, hence the exact
    // comparisons: motion has to come from the scene's clock and not from the number of frames.
    Frame(0.0);
    EXPECT_EQ(leaf->GetVertex(2, 10).x, before.x);
    EXPECT_EQ(leaf->GetVertex(2, 10).y, before.y);
    EXPECT_EQ(glow->GetAlpha(), glowBefore);
    EXPECT_EQ(Component(kLocation, 6)->GetRotation(), bushAngle);
}

// Two visits on one profile. With bowl and snow used the water boils at once, without the shovel's
// seven seconds; with water and hat taken the fire close-up has nothing left, so its spot 1 in the
// location is off.
TEST_F(cScene83Test, ASecondVisitRestoresBoilingWaterOrTheEmptiedFire)
{
    BoilingOnEntry();
    EnterScene();
    EXPECT_TRUE(Visible(kFire, 1047));
    EXPECT_FALSE(Visible(kFire, 1046));
    EXPECT_TRUE(Started(kFire, 1052));
    EXPECT_TRUE(Started(kLocation, 16));
    EXPECT_TRUE(Started(kFire, 1053));
    EXPECT_TRUE(Visible(kLocation, 17));
    // The pictures and emitters are right straight after entry, whereas the water's spot is read
    // after the first frame.
    Frame(kFrameStep);
    EXPECT_TRUE(Enabled(kFire, S::kBoiledWater));
    LeaveScene();
    EXPECT_TRUE(LeftNothingPending());

    Profile().Found(S::kBoiledWater).Found(S::kHatPart);
    EnterScene();
    EXPECT_FALSE(Enabled(kLocation, 1));
    EXPECT_FALSE(Enabled(kFire, S::kBoiledWater));
    EXPECT_FALSE(Visible(kLocation, 17));
    EXPECT_FALSE(Visible(kFire, 1054));
    EXPECT_TRUE(Started(kLocation, 15));
    iGUIComponent* video = Component(kFire, S::kFlameVideo);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetAlpha(), 0.0f) << "no flame video once both are taken";
}

// The hint: in the location the carrot first, then the fire close-up's spot while it has
// something to do; in the close-up its next step; nothing once all is done.
TEST_F(cScene83Test, TheHintFollowsTheCarrotAndTheFiresSteps)
{
    // The expected answer takes one of three forms: on names a component, otherwise pixel names a
    // point, and with neither there must be no hint. keep tells apart the two kinds of answer,
    // kept and plain.
    struct sCase {
        const char* name;
        std::vector<int> found;
        std::vector<int> used;
        bool closeUp;
        std::optional<std::pair<int, int>> pixel; // none: no hint (unless on)
        bool keep;
        int on = -1; // the spot or item the hint lies on; -1: at the pixel (the fire's spots fill the close-up)
    };
    const int zoomSpot = 1;
    const std::vector<int> allFound = {S::kCarrot, S::kHatPart, S::kBowl, S::kShovelOfSnow, S::kBoiledWater};
    // The rows follow the order of the steps. With carrot, hat and bowl found but the bowl unused,
    // the location still points at the close-up's spot; once everything is found and used, neither
    // view gives a hint.
    const sCase cases[] = {
        {"the carrot first", {S::kBowl}, {}, false, std::nullopt, false, S::kCarrot},
        {"then the hat, through the close-up", {S::kCarrot}, {}, false, std::nullopt, true, zoomSpot},
        {"then the bowl, through the close-up", {S::kCarrot, S::kHatPart, S::kBowl}, {}, false, std::nullopt, true, zoomSpot},
        {"all done in the location", allFound, {S::kBowl, S::kShovelOfSnow}, false, std::nullopt, false},
        {"close-up: the hat", {S::kCarrot}, {}, true, std::nullopt, false, S::kHatPart},
        {"close-up: the bowl on the fire", {S::kHatPart, S::kBowl}, {}, true, std::pair{515, 359}, false},
        {"close-up: the snow in the bowl", {S::kHatPart, S::kBowl}, {S::kBowl}, true, std::pair{521, 214}, false},
        {"close-up: the boiled water", {S::kHatPart, S::kBowl, S::kShovelOfSnow}, {S::kBowl, S::kShovelOfSnow}, true,
         std::nullopt, false, S::kBoiledWater},
        {"close-up: nothing left", allFound, {S::kBowl, S::kShovelOfSnow}, true, std::nullopt, false},
        {"close-up: a bowl not yet found", {S::kHatPart}, {}, true, std::nullopt, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        for (int item : c.found)
            Profile().Found(item);
        for (int item : c.used)
            Profile().Used(item);
        EnterScene();
        if (c.closeUp)
            Gui().ShowGroup(kFire);
        // Emptied after entry, so that just the events following the request can be taken for the
        // answer.
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        if (c.on >= 0) {
            const int group = c.closeUp ? kFire : kLocation;
            ExpectHintAnswer(Recorder(), c.keep ? HintKeptOn(group, c.on) : HintOn(group, c.on));
            continue;
        }
        if (!c.pixel) {
            ExpectHintAnswer(Recorder(), NoHint(83));
            continue;
        }
        const Vec2 at = pixelToWorld(static_cast<float>(c.pixel->first), static_cast<float>(c.pixel->second));
        ExpectHintAnswer(Recorder(), c.keep ? HintKeptAt(at.x, at.y) : HintAt(at.x, at.y));
    }
}

// On entry the snail sleeps once it has had both the carrot and the comb, and the door shows
// its ice until the boiled water is used and its lock open once scene 84 opened it as well.
TEST_F(cScene83Test, TheSnailAndTheDoorAreRestoredOnEntry)
{
    // Two pairs of rules: the snail sleeps only with both items used, and the open lock shows only
    // when the water is used and bit 11 of scene 84 is set. In the row "the lock opened, the ice
    // still there" the bit alone therefore leaves the closed lock in view.
    struct sCase {
        const char* name;
        std::vector<int> used;
        bool lockOpened;
        bool asleep;
        bool ice;
        bool lockOpen;
    };
    const sCase cases[] = {
        {"nothing", {}, false, false, true, false},
        {"the carrot alone", {S::kCarrot}, false, false, true, false},
        {"the comb alone", {S::kComb}, false, false, true, false},
        {"carrot and comb", {S::kCarrot, S::kComb}, false, true, true, false},
        {"the lock opened, the ice still there", {}, true, false, true, false},
        {"the water used", {S::kBoiledWater}, false, false, false, false},
        {"the water used and the lock opened", {S::kBoiledWater}, true, false, false, true},
        {"everything", {S::kCarrot, S::kComb, S::kBoiledWater}, true, true, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        for (int item : c.used)
            Profile().Found(item).Used(item);
        if (c.lockOpened)
            Profile().Bit(84, 11);
        // No frame follows, so the pictures must already be right when entry is finished, with no
        // moment of the wrong snail or door.
        EnterScene();
        EXPECT_EQ(Visible(kLocation, 24), !c.asleep) << "the snail awake";
        EXPECT_EQ(Visible(kLocation, 23), c.asleep) << "the snail asleep";
        EXPECT_EQ(Visible(kLocation, 9), c.ice) << "the ice";
        EXPECT_EQ(Visible(kLocation, 10), !c.lockOpen) << "the closed lock";
        EXPECT_EQ(Visible(kLocation, 11), c.lockOpen) << "the open lock";
    }
}

} // namespace
