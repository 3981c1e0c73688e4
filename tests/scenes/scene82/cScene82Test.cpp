#include "support/LogCapture.h"
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene81/cScene81.h"
#include "game/scenes/scene82/cScene82.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene82;
// The scene consists of three component groups: the location itself and two close-ups, the lamp
// and the wheel. Component ids are looked up per group, so an id is always paired with one of
// these.
constexpr int kLocation = SceneGroupId(82);
constexpr int kLamp = SceneGroupId(82, 1);
constexpr int kWheel = SceneGroupId(82, 2);

// Adds the files and dialogues scene 82 needs to the shared scene fixture, plus typed lookups for
// its emitters and meshes. The tests reach the scene through m_scene and its groups through Gui().
class cScene82Test : public DataDrivenSceneTest<cScene82> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest::SetUp();
        // The two spellings of this folder differ in case and are separate folders on a
        // case-sensitive file system, so the manifest files are written under both.
        WriteManifestFiles("data/CE/Scene82/");
        WriteManifestFiles("data/ce/Scene82/");
        WriteManifestFiles("data/Common/");
        WriteManifestFiles("data/UI/tolv_");
        Dialogues().Add(S::kIdleDialogue);
        // The talk is registered together with the gate step: ending the dialogue is what opens
        // the gate, which the first-talk test relies on.
        Dialogues().Add(S::kTalkDialogue, Step(S::kGateOpens));
    }
    // The blanket bit belongs to scene 81's record, not this scene's. Scene 82 reads it on entry
    // to decide whether the gnome is present, so call this before EnterScene().
    void GnomeCame() { Profile().Bit(81, cScene81::kBitBlanket); }
    bool Revealed(int scene) { return Profile().Get().GetSceneRecord(scene).IsOnMap(); }
    // The map interests 0-3 as bits.
    int Interests() { return Record().map_sceneDiscoveredInterests & 0xF; }
    // The component must exist, since the lookup is dereferenced unchecked; Emitter() and Mesh()
    // below return null instead.
    float Y(int group, int id) { return Component(group, id)->GetPosition()->y; }
    void ShowView(int group) { Gui().ShowGroup(group); }
    cEmitter* Emitter(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c ? c->AsEmitter() : nullptr;
    }
    cMesh* Mesh(int id)
    {
        iGUIComponent* c = Component(kWheel, id);
        return c ? c->AsMesh() : nullptr;
    }
    // The vertices of the vine mesh's 16 x 16 grid plus its last row and column.
    std::vector<plat::Vec3> Vertices(int id)
    {
        // Row by row, 17 x 17 = 289 points, so row r, column c is at index r * 17 + c. If the mesh
        // is missing the loop never starts and the result is empty, so check the size before
        // indexing.
        std::vector<plat::Vec3> out;
        cMesh* mesh = Mesh(id);
        for (int r = 0; mesh && r <= 16; ++r)
            for (int c = 0; c <= 16; ++c)
                out.push_back(mesh->GetVertex(r, c));
        return out;
    }
    // Compares exactly, with no tolerance: a vertex that is meant to stay must not drift even by a
    // rounding error.
    static bool Same(const plat::Vec3& a, const plat::Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    // Release left nothing of the scene behind.
    void ExpectNothingLeft()
    {
        Frame(kFrameStep); // cancelled steps leave the queue with the next update
        EXPECT_TRUE(NothingOfTheScenePending());
        EXPECT_FALSE(m_scene.IsInputLocked());
        EXPECT_EQ(Gui().FindGroup(kLocation), nullptr);
        EXPECT_EQ(Gui().FindGroup(kLamp), nullptr);
        EXPECT_EQ(Gui().FindGroup(kWheel), nullptr);
    }
};

// Without the blanket bit of scene 81 the scene must stay idle: no gnome, no input lock, no talk
// and no new scene on the map.
TEST_F(cScene82Test, WithoutTheGnomeTheGateStaysLockedAndNoThemePlays)
{
    EnterScene();
    Frame(kFrameStep);
    EXPECT_FALSE(Visible(kLocation, S::kGnomeBody));
    EXPECT_FALSE(m_scene.IsInputLocked());
    EXPECT_FALSE(Enabled(kLocation, S::kGnomeSpot));
    Click(kLocation, S::kGateSpot);
    Frame(kFrameStep);
    EXPECT_EQ(LastText(), L"The gate is locked.");
    // Longer than the one second after which the talk starts when the gnome is there, so a talk
    // begun by mistake would show up here.
    Run(1.5);
    EXPECT_FALSE(Bit(S::kBitTalked));
    EXPECT_FALSE(Recorder().Saw(Step(S::kTalkStarts)));
    EXPECT_FALSE(Recorder().Saw(EVT_MAP_REVEAL));
    LeaveScene();
    ExpectNothingLeft();
}

TEST_F(cScene82Test, TheGnomesFirstTalkLocksInputForASecondThenOpensTheGateAndASecondVisitFindsItOpen)
{
    GnomeCame();
    EnterScene();
    Frame(kFrameStep);
    EXPECT_TRUE(Visible(kLocation, S::kGnomeBody));
    EXPECT_TRUE(Recorder().Saw(EVT_MAP_REVEAL));
    EXPECT_TRUE(m_scene.IsInputLocked());
    Run(0.9);
    EXPECT_FALSE(Bit(S::kBitTalked));
    EXPECT_TRUE(m_scene.IsInputLocked());
    // Together with the 0.9 seconds above this crosses the one-second mark. Checking on both sides
    // of it pins the delay to within 0.2 seconds.
    Run(0.2);
    EXPECT_TRUE(Bit(S::kBitTalked));
    EXPECT_FALSE(m_scene.IsInputLocked());
    EXPECT_TRUE(Dialogues().IsPlaying(S::kTalkDialogue));
    EXPECT_TRUE(Visible(kLocation, S::kGateClosed));

    Dialogues().End(S::kTalkDialogue);
    Run(0.3);
    EXPECT_TRUE(Visible(kLocation, S::kGateOpenL));
    EXPECT_TRUE(Visible(kLocation, S::kGateOpenR));
    // On the first visit the closed gate fades out, so its alpha is checked; on the second visit
    // below it is not visible from the start.
    EXPECT_NEAR(Component(kLocation, S::kGateClosed)->GetAlpha(), 0.0f, 1e-4f);
    // The same spot serves both states of the gate. Once open, its click event leads to scene 83
    // and its hover event shows the direction cursor, where the locked gate answered with a text.
    EXPECT_EQ(Component(kLocation, S::kGateSpot)->GetClickEvent(0.0f, 0.0f), S::kGotoScene83);
    EXPECT_EQ(Component(kLocation, S::kGateSpot)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_NORTHWEST);
    EXPECT_TRUE(Enabled(kLocation, S::kGnomeSpot));
    EXPECT_TRUE(Revealed(83));
    EXPECT_TRUE(Revealed(84));
    LeaveScene();
    ExpectNothingLeft();

    EnterScene();
    Frame(kFrameStep);
    EXPECT_FALSE(m_scene.IsInputLocked());
    EXPECT_FALSE(Visible(kLocation, S::kGateClosed));
    EXPECT_TRUE(Visible(kLocation, S::kGateOpenL));
    EXPECT_EQ(Component(kLocation, S::kGateSpot)->GetClickEvent(0.0f, 0.0f), S::kGotoScene83);
    Run(1.5);
    EXPECT_FALSE(Dialogues().IsPlaying(S::kTalkDialogue));
}

// Scene 83 can be reached by travel before the gate opens: its first visit unregisters the
// talk's theme, so the talk must come without it rather than play a sound it never loaded.
TEST_F(cScene82Test, AFirstTalkAfterAVisitToScene83RunsWithoutTheTheme)
{
    // Created before the scene is entered so that it also catches messages written during loading
    // and the first frames.
    LogCapture log;
    OpenSound();
    GnomeCame();
    // Stands for an earlier visit to scene 83, which is what this scene takes as the sign that the
    // theme is no longer available.
    Profile().Bit(83, cScene83::kBitRemark);
    EnterScene();
    Run(1.1);
    EXPECT_TRUE(Bit(S::kBitTalked));
    EXPECT_FALSE(m_scene.IsInputLocked());
    EXPECT_TRUE(Dialogues().IsPlaying(S::kTalkDialogue));
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kTheme));
    // The scene-theme player's report of a sound it has no path for.
    EXPECT_FALSE(log.Contains("--->Error in file: cSoundEngine, on line:1559")) << log.Text();
    LeaveScene();
    ExpectNothingLeft();
}

// The slot and the shovel overlap, and the hovered pick-up takes precedence: the click must
// neither consume the held figurine nor show the slot's text.
TEST_F(cScene82Test, ASlotClickOverTheShovelDoesNothingEvenWithTheFigurineHeld)
{
    Profile().Found(S::kBirdFigurine).Held(S::kBirdFigurine);
    EnterScene();
    ShowView(kLamp);
    Post(Step(S::kShovelEnter), Component(kLamp, S::kShovel)); // the pointer over the shovel
    Frame(kFrameStep);
    // Drops what entering the scene and the hover step recorded, so the checks below see events
    // from the click alone.
    Recorder().Clear();
    EXPECT_EQ(m_scene.GetHoveredPickUp(), S::kShovel);
    Click(kLamp, S::kSlot);
    Frame(kFrameStep);
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));
    EXPECT_FALSE(Visible(kLamp, S::kFigurineIn));
}

// Samples the sequence at about 0.35, 1.1, 1.55 and 1.85 seconds after the click: rods still at
// rest, rods moving, lever offered, rods fully down. The lever is thus enabled shortly before the
// last check of the rods.
TEST_F(cScene82Test, TheFigurineSinksTheRodsAndOffersTheLeverAfterOneAndAHalfSeconds)
{
    Profile().Found(S::kBirdFigurine).Held(S::kBirdFigurine);
    EnterScene();
    ShowView(kLamp);
    const float rest = Y(kLamp, S::kRods);
    // Subtracting the two converted points cancels the origin of the pixel-to-world mapping and
    // leaves the 30 pixel shift with its sign, whichever way the world's y axis points.
    const float down = rest + pixelToWorld(0, 30).y - pixelToWorld(0, 0).y;
    Click(kLamp, S::kSlot);
    Frame(kFrameStep);
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(Visible(kLamp, S::kFigurineIn));
    EXPECT_FALSE(Enabled(kLamp, S::kSlot));
    Run(0.35);
    EXPECT_FLOAT_EQ(Y(kLamp, S::kRods), rest);
    Run(0.75);
    EXPECT_GT(std::fabs(Y(kLamp, S::kRods) - rest), 0.0f);
    EXPECT_FALSE(Enabled(kLamp, S::kLever));
    Run(0.45);
    EXPECT_TRUE(Enabled(kLamp, S::kLever));
    // The chest is shown twice, small in the location and large in the close-up, and both pictures
    // have to open together.
    EXPECT_TRUE(Visible(kLocation, S::kChestOpen));
    EXPECT_TRUE(Visible(kLamp, S::kLidOpen));
    Run(0.3);
    EXPECT_NEAR(Y(kLamp, S::kRods), down, 1e-4f);
    LeaveScene();
    ExpectNothingLeft();

    Profile().Used(S::kBirdFigurine); // as the HUD records the consumed item
    EnterScene(); // the rods are already down, the lid open
    Frame(kFrameStep);
    EXPECT_NEAR(Y(kLamp, S::kRods), down, 1e-4f);
    EXPECT_FALSE(Visible(kLamp, S::kLidClosed));
    EXPECT_TRUE(Enabled(kLamp, S::kLever));
}

TEST_F(cScene82Test, AnyOtherSlotClickAsksForTheFigurine)
{
    Profile().Found(S::kBlanket).Held(S::kBlanket);
    EnterScene();
    ShowView(kLamp);
    Click(kLamp, S::kSlot);
    Frame(kFrameStep);
    EXPECT_EQ(LastText(), L"Something shaped like a bird belongs in this slot.");
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
}

// The zoom spot goes dead only once nothing is left to take in the lamp close-up: shovel found,
// figurine used and lever found.
TEST_F(cScene82Test, ClosingTheEmptiedLampCloseUpDisablesItsZoomSpot)
{
    Profile().Found(S::kShovel).Found(S::kBirdFigurine).Used(S::kBirdFigurine);
    EnterScene();
    ShowView(kLamp);
    EXPECT_TRUE(Enabled(kLocation, S::kLampSpot));
    Post(EVT_BACK);
    Run(1.0);
    EXPECT_TRUE(Enabled(kLocation, S::kLampSpot)) << "the lever is still to take";
    // Added while the scene is running: the check for what is left is made when the close-up is
    // closed, not when the scene is entered.
    Profile().Found(S::kLever);
    Post(EVT_BACK);
    Run(0.65);
    // The recorder is not cleared after the first EVT_BACK, so this also shows that closing with
    // the lever left produced no such event. For the emptied lamp it comes between 0.65 and 0.75
    // seconds after the second EVT_BACK.
    EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
    Run(0.1);
    EXPECT_TRUE(Recorder().Saw(EVT_ZOOM_CLOSE));
    EXPECT_FALSE(Enabled(kLocation, S::kLampSpot));
}

TEST_F(cScene82Test, TheWheelLetsTheLadderDownTurningTwiceAndOneShortStep)
{
    Profile().Found(S::kRopeLadder).Held(S::kRopeLadder);
    EnterScene();
    ShowView(kWheel);
    Click(kWheel, S::kLadderSpot);
    Frame(kFrameStep);
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(Enabled(kWheel, S::kWheelHotspot));
    EXPECT_FALSE(Enabled(kWheel, S::kLadderSpot));
    // Records the ladder as used, which the click itself does not do in this test; the second
    // visit below depends on it too.
    Profile().Used(S::kRopeLadder);

    Click(kWheel, S::kWheelHotspot);
    Frame(kFrameStep);
    // The bit and the map are updated as soon as the wheel is clicked, before the animation ends,
    // so leaving midway does not lose the progress. The ways to scene 85 wait for the ladder to
    // arrive.
    EXPECT_TRUE(Bit(S::kBitLadderDown));
    for (int n : {85, 86, 87, 88})
        EXPECT_TRUE(Revealed(n)) << n;
    EXPECT_FALSE(Enabled(kLocation, S::kWheelSpot));
    Run(1.9);
    EXPECT_FALSE(Enabled(kWheel, S::kWayTo85));
    // The turning step repeats itself: two have run by 1.9 seconds and the third by 2.1. That
    // third one is the short step.
    EXPECT_EQ(Recorder().Count(Step(S::kWheelTurn)), 2);
    Run(0.2);
    EXPECT_EQ(Recorder().Count(Step(S::kWheelTurn)), 3);
    EXPECT_TRUE(Enabled(kWheel, S::kWayTo85));
    EXPECT_TRUE(Enabled(kLocation, S::kExit85Spot));
    cAnimatedWindowUV2* wheel = Component(kWheel, S::kWheelAnim)->AsAnimatedWindowUV2();
    // The short step plays just two frames, and the wheel later rests on frame 1.
    EXPECT_EQ(wheel->GetFrameCount(), 2);
    Run(2.0);
    EXPECT_EQ(Recorder().Count(Step(S::kWheelTurn)), 3) << "the wheel stops";
    EXPECT_EQ(wheel->GetCurrentFrame(), 1);
    LeaveScene();
    ExpectNothingLeft();

    EnterScene();
    Frame(kFrameStep);
    cAnimatedWindowUV2* ladder = Component(kWheel, S::kLadderAnim)->AsAnimatedWindowUV2();
    // On a return visit the ladder is already down, so its animation is cut to a single frame and
    // shows a still picture.
    EXPECT_EQ(ladder->GetFrameCount(), 1);
    EXPECT_FALSE(Enabled(kLocation, S::kWheelSpot));
    EXPECT_TRUE(Enabled(kLocation, S::kExit85Spot));
    EXPECT_FALSE(Enabled(kWheel, S::kWheelHotspot));
}

// Lights flicker within fixed bands below full alpha, and nothing may depend on how often Update()
// is called, only on the clock.
TEST_F(cScene82Test, WithTheClockFrozenNothingMovesAndTheLightsStayInTheirBands)
{
    EnterScene();
    Frame(kFrameStep);
    Run(0.7);
    for (int i = 0; i < 60; ++i) {
        Frame(kFrameStep);
        // The third value is how far the light may dim: 0.08 allows alpha from 0.92 to 1, 0.3 from
        // 0.7 to 1. Only the first entry names std::tuple; the others are converted to the type
        // deduced from it.
        for (auto [group, id, depth] : {std::tuple{kLocation, 30, 0.08f}, {kLocation, 35, 0.2f}, {kWheel, 1086, 0.3f}}) {
            const float a = Component(group, id)->GetAlpha();
            EXPECT_GE(a, 1.0f - depth - 1e-5f);
            EXPECT_LE(a, 1.0f + 1e-5f);
        }
        for (int glow : {1072, 1073, S::kLeverGlow}) {
            const float a = Component(kLamp, glow)->GetAlpha();
            EXPECT_GE(a, 0.8f - 1e-5f);
            EXPECT_LE(a, 1.0f + 1e-5f);
        }
        // Component 31 has to turn in step with 30, and 33 with 32, so the pairs are compared on
        // each of the 60 frames.
        EXPECT_FLOAT_EQ(Component(kLocation, 31)->GetRotation(), Component(kLocation, 30)->GetRotation());
        EXPECT_FLOAT_EQ(Component(kLocation, 33)->GetRotation(), Component(kLocation, 32)->GetRotation());
    }
    const float angle = Component(kLocation, 15)->GetRotation();
    const float alpha = Component(kLocation, 34)->GetAlpha();
    // Calls the scene directly instead of through Frame(), so no time passes between the updates.
    m_scene.Update();
    m_scene.Update();
    EXPECT_FLOAT_EQ(Component(kLocation, 15)->GetRotation(), angle);
    EXPECT_FLOAT_EQ(Component(kLocation, 34)->GetAlpha(), alpha);
}

// Each case builds a fresh profile, enters the scene, opens one view and compares the answer to a
// hint request. The table shows the priorities: with shovel, lever and ladder found, the location
// hints at the wheel's zoom spot although the blanket is still there; without the ladder the same
// view hints at the blanket.
TEST_F(cScene82Test, HintsFollowTheStepsOfTheScene)
{
    struct Case {
        const char* name;
        std::function<void(ProfileBuilder&)> profile;
        int view;
        sHintAnswer expected;
    };
    // The ladder's spot fills the wheel's close-up: the hint is its point.
    const Vec2 ladder = pixelToWorld(564, 522);
    const Vec2 slot = pixelToWorld(529, 412);
    // While the gnome's talk is due there is nothing to click, and the expected answer is the
    // point of pixel (0, 0).
    const Vec2 corner = pixelToWorld(0, 0);
    // Not a group id: it marks the case where the location is hidden and no close-up is shown in
    // its place.
    constexpr int kLocationHidden = -1;
    const Case cases[] = {
        {"the gnome's talk is due", [](ProfileBuilder& p) { p.Bit(81, cScene81::kBitBlanket); }, kLocationHidden,
         HintKeptAt(corner.x, corner.y)},
        {"shovel in the close-up", [](ProfileBuilder&) {}, kLamp, HintOn(kLamp, S::kShovel)},
        {"lamp slot", [](ProfileBuilder& p) { p.Found(S::kShovel).Found(S::kBirdFigurine); }, kLamp,
         HintAt(slot.x, slot.y)},
        {"lever", [](ProfileBuilder& p) { p.Found(S::kShovel).Found(S::kBirdFigurine).Used(S::kBirdFigurine); },
         kLamp, HintOn(kLamp, S::kLever)},
        {"wheel", [](ProfileBuilder& p) { p.Found(S::kShovel).Found(S::kLever).Found(S::kRopeLadder).Used(S::kRopeLadder); },
         kWheel, HintOn(kWheel, S::kWheelHotspot)},
        {"lamp zoom from the location", [](ProfileBuilder&) {}, kLocation, HintKeptOn(kLocation, S::kLampSpot)},
        {"ladder spot", [](ProfileBuilder& p) { p.Found(S::kShovel).Found(S::kLever).Found(S::kRopeLadder); }, kWheel,
         HintAt(ladder.x, ladder.y)},
        {"wheel zoom", [](ProfileBuilder& p) { p.Found(S::kShovel).Found(S::kLever).Found(S::kRopeLadder); },
         kLocation, HintKeptOn(kLocation, S::kWheelSpot)},
        {"blanket", [](ProfileBuilder& p) { p.Found(S::kShovel).Found(S::kLever); }, kLocation,
         HintOn(kLocation, S::kBlanket)},
        {"nothing", [](ProfileBuilder& p) { p.Found(S::kShovel).Found(S::kLever).Found(S::kBlanket); }, kLocation,
         NoHint(82)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's scene is left before its profile is destroyed. On the first pass
        // nothing has been entered yet.
        if (m_entered)
            LeaveScene();
        Recorder().Clear();
        // Destroys the old profile first. Assigning the new one directly would construct it while
        // the old one still exists, and both use the same folder.
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
        c.profile(Profile());
        EnterScene();
        Frame(kFrameStep);
        if (c.view == kLocationHidden)
            Gui().HideGroup(kLocation);
        else if (c.view != kLocation)
            ShowView(c.view);
        Post(EVT_HINT_REQUEST);
        Frame(kFrameStep);
        ExpectHintAnswer(Recorder(), c.expected);
    }
}

// The parameter depends on which view is open at the moment of leaving. The recorder is not
// cleared between the visits, so Last() picks out the newer event.
TEST_F(cScene82Test, LeavingPostsFootstepsTenFromTheWheelCloseUpElseEight)
{
    EnterScene();
    LeaveScene();
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 8);
    EnterScene();
    ShowView(kWheel);
    LeaveScene();
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 10);
    ExpectNothingLeft();
}

// Where a component sits in its group's drawing order (-1: absent).
int DrawIndex(cGUIMenu* group, int id)
{
    // A null group ends the loop at once and gives -1 as well.
    for (int i = 0; group && i < group->GetComponentCount(); ++i)
        if (group->GetComponentAt(i)->GetId() == id)
            return i;
    return -1;
}

TEST_F(cScene82Test, TheCloseUpsEmittersRunFromTheStartWithTheirMotesAlreadySpread)
{
    // Here after and before are the components the emitter must be drawn between, and the pairs
    // vx, vy and life hold the lowest and the highest allowed value in that order. For negative
    // speeds the larger magnitude therefore comes first, as in -0.05 to -1/60.
    struct Case {
        const char* name;
        int group, id, after, before;
        int prefilled; // particles right after Init
        float vx[2], vy[2], life[2];
    };
    const Case cases[] = {
        {"lamp sparkles", kLamp, S::kLampSparkles, 1062, S::kRods, 0, {0, 0}, {0, 0}, {0.8f, 2.0f}},
        {"lamp motes", kLamp, S::kLampMotes, S::kShovelPicture, S::kShovel, 70, {1.0f / 150, 1.0f / 60},
         {-0.05f, -1.0f / 60}, {5.7f, 6.3f}},
        {"wheel motes", kWheel, S::kWheelMotes, 1095, S::kLadderSpot, 70, {-0.09f, -0.04f}, {-0.12f, -0.08f},
         {1.9f, 2.1f}},
    };
    // No frame is run before the checks, so the particle counts are those the emitters were
    // created with.
    EnterScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cEmitter* e = Emitter(c.group, c.id);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->IsStarted());
        EXPECT_TRUE(e->HasSpawnPolygon());
        EXPECT_FLOAT_EQ(e->GetAlpha(), 1.0f);
        cGUIMenu* group = Gui().FindGroup(c.group);
        EXPECT_LT(DrawIndex(group, c.after), DrawIndex(group, c.id));
        EXPECT_LT(DrawIndex(group, c.id), DrawIndex(group, c.before));
        ASSERT_EQ(e->GetParticleCount(), c.prefilled);
        bool spread = false;
        for (int i = 0; i < e->GetParticleCount(); ++i) {
            const cParticle& p = e->GetParticle(i);
            EXPECT_GE(p.vx, c.vx[0] - 1e-6f);
            EXPECT_LE(p.vx, c.vx[1] + 1e-6f);
            EXPECT_GE(p.vy, c.vy[0] - 1e-6f);
            EXPECT_LE(p.vy, c.vy[1] + 1e-6f);
            EXPECT_GE(p.lifetime, c.life[0]);
            EXPECT_LE(p.lifetime, c.life[1]);
            // A positive pendingAge means the particle begins part-way through its life. The
            // sparkles have no particles yet, so for them the flag stays false and matches a
            // prefilled count of 0.
            spread = spread || p.pendingAge > 0.0f;
        }
        EXPECT_EQ(spread, c.prefilled > 0) << "only the motes start part-way through their lives";
    }
    ShowView(kLamp);
    // The sparkles started out empty, so particles found now must have been spawned during this
    // time.
    Run(0.2);
    EXPECT_GT(Emitter(kLamp, S::kLampSparkles)->GetParticleCount(), 0);
    LeaveScene();
    ExpectNothingLeft();
}

// The motes take the mean alpha of components 1051 and 1052: with 0.9 and 0.7 they would be at
// 0.8.
TEST_F(cScene82Test, TheLampMotesFollowTheTwoLightsOfTheCloseUp)
{
    EnterScene();
    // The steps add up, so the samples fall at 0.4, 1.3 and 3.0 seconds, at different phases of
    // the lights.
    for (double t : {0.4, 0.9, 1.7}) {
        Run(t);
        const float ambient = Component(kLamp, 1051)->GetAlpha();
        const float back = Component(kLamp, 1052)->GetAlpha();
        EXPECT_NEAR(Emitter(kLamp, S::kLampMotes)->GetAlpha(), (ambient + back) / 2.0f, 1e-5f) << t;
    }
}

TEST_F(cScene82Test, TheVinesWaveFromTheirTopRowWhichStaysAndStopWithTheClock)
{
    // The second visit shows that the waving starts again from a proper rest shape after the scene
    // was released.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit == 0 ? "first visit" : "second visit");
        EnterScene();
        // Taken before any time runs, as the rest shape that the moved vertices are measured
        // against.
        const std::vector<plat::Vec3> rests[2] = {Vertices(S::kVinesLeft), Vertices(S::kVinesRight)};
        Run(0.8);
        for (int id : {S::kVinesLeft, S::kVinesRight}) {
            SCOPED_TRACE(id);
            ASSERT_NE(Mesh(id), nullptr);
            EXPECT_EQ(Mesh(id)->GetQuad(0).filter, 2);
            // Uses the id as an index, which requires the right vine's id to follow directly after
            // the left one's.
            const std::vector<plat::Vec3>& rest = rests[id - S::kVinesLeft];
            ASSERT_EQ(rest.size(), 17u * 17u);
            const std::vector<plat::Vec3> moved = Vertices(id);
            int movedInRow15 = 0;
            for (int r = 0; r <= 16; ++r)
                for (int c = 0; c <= 16; ++c) {
                    const plat::Vec3& a = rest[static_cast<size_t>(r * 17 + c)];
                    const plat::Vec3& b = moved[static_cast<size_t>(r * 17 + c)];
                    EXPECT_FLOAT_EQ(a.y, b.y);
                    // Row 0 is where the vines hang, so it stays put. The last row and column, 16,
                    // keep their rest position too, which leaves rows 1 to 15 and columns 0 to 15
                    // free to move.
                    if (r == 0 || r == 16 || c == 16) {
                        EXPECT_TRUE(Same(a, b)) << "row " << r << " column " << c;
                    }
                    if (r == 15) {
                        movedInRow15 += !Same(a, b);
                        // The sway goes one way: x never rises above its rest value and z never
                        // falls below it, while y is unchanged throughout.
                        EXPECT_LE(b.x, a.x);
                        EXPECT_GE(b.z, a.z);
                    }
                }
            // Column 16 stays still, so 16 of the row's 17 vertices must have moved.
            EXPECT_EQ(movedInRow15, 16);
            m_scene.Update(); // the clock stands still
            m_scene.Update();
            const std::vector<plat::Vec3> frozen = Vertices(id);
            for (std::size_t i = 0; i < frozen.size(); ++i)
                EXPECT_TRUE(Same(frozen[i], moved[i])) << i;
        }
        LeaveScene();
        ExpectNothingLeft();
    }
}

TEST_F(cScene82Test, TheWheelBackgroundFillsItsSquareWithTheSmoothFilterOfItsNeighbours)
{
    EnterScene();
    iGUIComponent* back = Component(kWheel, S::kWheelBack);
    // The expected size and place are given in screen pixels and converted, as components hold
    // world units.
    const Vec2 size = pixelSizeToWorld(600, 600);
    EXPECT_FLOAT_EQ(back->GetSize()->x, size.x);
    EXPECT_FLOAT_EQ(back->GetSize()->y, size.y);
    const Vec2 at = pixelToWorld(212, 23);
    EXPECT_FLOAT_EQ(back->GetPosition()->x, at.x);
    EXPECT_FLOAT_EQ(back->GetPosition()->y, at.y);
    for (auto [id, filter] : {std::pair{S::kWheelBack, 2}, {1084, 2}, {1085, 2}, {1089, 2}, {1090, 2}, {1086, 0},
                              {1088, 0}, {1091, 0}}) {
        cWindow* w = dynamic_cast<cWindow*>(Component(kWheel, id));
        ASSERT_NE(w, nullptr) << id;
        // Compares two yes-or-no answers, so an entry with 0 merely has to differ from filter 2
        // and is not tied to an exact value.
        EXPECT_EQ(w->GetRecord().filter == 2, filter == 2) << id;
    }
    // The ropes are meshes rather than windows, so their filter is read from a quad.
    for (int rope : {1082, 1083})
        EXPECT_EQ(Mesh(rope)->GetQuad(0).filter, 2) << rope;
}

// The factor applies to width and height alike, so 4 covers sixteen times the picture's area.
// Component 33 has factor 1 and shows that the enlargement is set per component: 32 is doubled, 33
// keeps its picture's size.
TEST_F(cScene82Test, GlowsAndLightsAreDrawnLargerThanTheirPictures)
{
    EnterScene();
    for (auto [group, id, factor] : {std::tuple{kLocation, 32, 2.0f}, {kLocation, 30, 4.0f}, {kLocation, 34, 4.0f},
                                     {kLocation, 35, 4.0f}, {kLamp, 1051, 4.0f}, {kLamp, 1064, 4.0f},
                                     {kLamp, 1073, 4.0f}, {kLamp, 1072, 4.0f}, {kLocation, 33, 1.0f}}) {
        cWindow* w = dynamic_cast<cWindow*>(Component(group, id));
        ASSERT_NE(w, nullptr) << id;
        ASSERT_NE(w->GetRecord().texture, nullptr) << id;
        const Vec2 picture = w->GetRecord().texture->GetWorldSize();
        EXPECT_FLOAT_EQ(w->GetSize()->x, picture.x * factor) << id;
        EXPECT_FLOAT_EQ(w->GetSize()->y, picture.y * factor) << id;
    }
}

// The blanket in the snow is marked on the map until it is taken; taken, it is gone for good.
TEST_F(cScene82Test, TheBlanketIsMarkedUntilTakenAndStaysGone)
{
    EnterScene();
    EXPECT_EQ(Interests(), 1 << 0);
    EXPECT_TRUE(Visible(kLocation, S::kBlanketPicture));
    EXPECT_TRUE(Enabled(kLocation, S::kBlanket));
    // Kept from before the click, because the collect event must carry this very component as its
    // data and its event tag as its parameter.
    iGUIComponent* spot = Component(kLocation, S::kBlanket);
    Click(kLocation, S::kBlanket);
    ASSERT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, spot);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->param, spot->GetEventTag());
    EXPECT_EQ(Interests(), 0);
    EXPECT_FALSE(Visible(kLocation, S::kBlanketPicture));
    LeaveScene();

    // The click posts the collect event but does not enter the item in the profile here, so the
    // test does that before the second visit.
    Profile().Found(S::kBlanket);
    EnterScene();
    EXPECT_EQ(Interests(), 0);
    EXPECT_FALSE(Visible(kLocation, S::kBlanketPicture));
    EXPECT_FALSE(Enabled(kLocation, S::kBlanket));
}

// Opening a close-up marks on the map what is left in it; taking it clears its mark alone.
TEST_F(cScene82Test, TheCloseUpsMarkWhatIsLeftInThemOnTheMap)
{
    // Interest 1 stands for the shovel, 2 for the lever and 3 for the ladder at the wheel. With
    // the shovel taken, opening the lamp therefore leaves just 1 << 2.
    struct sCase {
        const char* name;
        std::vector<int> found;
        bool ladderDown;
        int spot;
        int marks; // interests 1-3 after the opening
    };
    const sCase cases[] = {
        {"lamp, nothing taken", {}, false, S::kLampSpot, 1 << 1 | 1 << 2},
        {"lamp, the shovel taken", {S::kShovel}, false, S::kLampSpot, 1 << 2},
        {"lamp, the lever taken", {S::kLever}, false, S::kLampSpot, 1 << 1},
        {"lamp, both taken", {S::kShovel, S::kLever}, false, S::kLampSpot, 0},
        {"wheel, the ladder up", {}, false, S::kWheelSpot, 1 << 3},
        {"wheel, the ladder down", {}, true, S::kWheelSpot, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int item : c.found)
            Profile().Found(item);
        // With the blanket found, interest 0 stays clear, so the marks are zero until a close-up
        // is opened.
        Profile().Found(S::kBlanket);
        // Writes the bit in both directions, so a row never inherits the ladder from the one
        // before.
        Record().SetBit(S::kBitLadderDown, c.ladderDown);
        EnterScene();
        ASSERT_EQ(Interests(), 0);
        Click(kLocation, c.spot);
        EXPECT_EQ(Interests(), c.marks);
        LeaveScene();
        // Takes the row's items back and clears the marks, since all rows share one profile. The
        // blanket is left in.
        for (int item : c.found)
            Profile().Get().RemoveItem(item);
        Record().map_sceneDiscoveredInterests = 0;
    }

    // Each pick-up clears its own mark.
    Profile().Found(S::kBlanket);
    // The last row of the table left the ladder down, which would keep the wheel from being
    // marked.
    Record().SetBit(S::kBitLadderDown, false);
    EnterScene();
    Click(kLocation, S::kLampSpot);
    // Marks add up across close-ups: opening the wheel must not clear those the lamp has set.
    Click(kLocation, S::kWheelSpot);
    ASSERT_EQ(Interests(), 1 << 1 | 1 << 2 | 1 << 3);
    Click(kLamp, S::kShovel);
    EXPECT_EQ(Interests(), 1 << 2 | 1 << 3);
    Click(kLamp, S::kLever);
    EXPECT_EQ(Interests(), 1 << 3);
    Click(kWheel, S::kWheelHotspot);
    EXPECT_EQ(Interests(), 0);
}

// The three hidden figures fly to the book as collectibles 5, 7 and 31; only the second brings
// its own flying picture.
TEST_F(cScene82Test, TheHiddenFiguresAreCollectiblesFiveSevenAndThirtyOne)
{
    struct sCase {
        int window;
        int number;
        bool picture;
    };
    const sCase cases[] = {{39, 5, false}, {41, 7, true}, {42, 31, false}};
    EnterScene();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.window);
        // The three clicks happen in one visit, so the recorder is emptied to count a single event
        // for each figure.
        Recorder().Clear();
        Click(kLocation, c.window);
        ASSERT_EQ(Recorder().Count(EVT_COLLECTIBLE_FOUND), 1);
        const sRecordedEvent* e = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        EXPECT_EQ(e->param, -1);
        const CollectibleFound* found = e->Payload<CollectibleFound>();
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->window, Component(kLocation, c.window));
        EXPECT_EQ(found->texture != nullptr, c.picture);
        // The collectible's number travels in the lift field, while param and variant are both -1.
        // Clicking window 41 must give lift 7 along with a texture.
        EXPECT_EQ(found->lift, c.number);
        EXPECT_EQ(found->variant, -1);
    }
}

} // namespace
