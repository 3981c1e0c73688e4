#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/Utf16Bytes.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenes/scene01/cScene1.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kMain = SceneGroupId(1);
constexpr int kCloseUp = SceneGroupId(1, 2);
constexpr double kStep = 1.0 / 60.0;

class cScene1Test : public HandBuiltSceneTest<cScene1> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/Scene1/");
        WriteManifestPictures("data/Inventory/");
    }
    // A sound engine with a mixer the test drives, so that sound sets are kept.
    void WithSound() { OpenSound(); }
    // Short tones for the scene's sounds, so that plays can be seen.
    void WriteSounds(std::initializer_list<int> ids) { WriteTones("data/Scene1/", ids); }
    int SetAmbience()
    {
        const cSoundEngine& sound = cSoundEngine::Instance();
        if (const cSoundSet* set = sound.GetQueuedSoundSet())
            return set->ambience;
        const cSoundSet* set = sound.GetCurrentSoundSet();
        if (!set)
            return -1;
        // A change of ambience cross-fades inside the current set.
        if (set->crossAmbience >= 0)
            return set->crossAmbience;
        return set->queuedAmbience >= 0 ? set->queuedAmbience : set->ambience;
    }
    // A press on floating figurine i, then the release of that press over niche s (-1: empty ground).
    void PressAndRelease(int i, int s)
    {
        Post(Step(27), Component(kMain, 80 + i), -1);
        Run(0.05);
        // The release reaches the scene before the niche's click in the same frame.
        Post(EVT_MOUSE_LEFT_UP);
        if (s >= 0)
            Post(Step(31), Component(kMain, 5 + s), -1);
        Run(0.05);
    }
    // Veteran player who brought the figurines: intro seen, face calmed, figurines floating.
    void FloatingFigurines()
    {
        Profile().Bit(1, 0).Bit(1, 3).Bit(1, 4).Bit(1, 25);
        EnterScene();
        Run(0.1);
    }
};

// Entering tells the HUD a location without a puzzle is in front: no back target, the puzzle
// buttons and the skip off, then the normal layout.
TEST_F(cScene1Test, EnteringPutsTheHudInLocationMode)
{
    EnterScene();
    EXPECT_EQ(Recorder().LocationEvents(),
              (SceneEventRecorder::LocationEventList{{EVT_SET_BACK_TARGET, nullptr, -1},
                                                     {EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                                     {EVT_SKIP_DISABLE, nullptr, -1},
                                                     {EVT_HUD_NORMAL_MODE, nullptr, -1}}));
}

TEST_F(cScene1Test, OpenGateBuildsOnlyTheOpenGate)
{
    WithSound();
    Profile().Bit(1, 0).Bit(1, 3);
    for (int i = 0; i < 10; ++i)
        Profile().Bit(1, 5 + i).Bit(1, 15 + i);
    EnterScene();

    for (int id : {23, 24, 25, 26, 28, 29, 30, 31, 32, 33, 3})
        EXPECT_EQ(Component(kMain, id), nullptr) << id;
    for (int id = 39; id <= 99; ++id)
        EXPECT_EQ(Component(kMain, id), nullptr) << id;
    EXPECT_EQ(Gui().FindGroup(kCloseUp), nullptr);
    for (int id : {20, 21}) {
        ASSERT_NE(Component(kMain, id), nullptr);
        EXPECT_TRUE(Component(kMain, id)->IsVisible());
    }
    iGUIComponent* gate = Component(kMain, 22);
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsEnabled());
    EXPECT_EQ(gate->GetClickEvent(0.0f, 0.0f), 11017410);
    EXPECT_EQ(gate->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_NORTH);
    iGUIComponent* background = Component(kMain, 15);
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->IsVisible());
    EXPECT_TRUE(background->IsEnabled());
    EXPECT_FLOAT_EQ(background->GetAlpha(), 1.0f);
    EXPECT_EQ(SetAmbience(), 105001);
}

TEST_F(cScene1Test, FigurineFitsOnlyANicheOfItsKind)
{
    WithSound();
    WriteSounds({107, 202, 203, 204});
    FloatingFigurines();
    ASSERT_TRUE(m_scene.IsReleased());
    cSoundEngine& sound = cSoundEngine::Instance();
    ASSERT_TRUE(sound.IsLoaded(107));

    PressAndRelease(0, 7);
    EXPECT_FALSE(sound.IsSfxPlaying(107));
    EXPECT_EQ(m_scene.GetHeld(), 0) << "a snail over a turtle niche stays picked";
    EXPECT_FALSE(Bit(5));
    EXPECT_FALSE(Bit(22));
    EXPECT_FALSE(Recorder().Saw(Step(32)));

    Post(Step(31), Component(kMain, 5 + 2), -1);
    EXPECT_TRUE(sound.IsSfxPlaying(107));
    EXPECT_TRUE(sound.IsSfxPlaying(202) || sound.IsSfxPlaying(203) || sound.IsSfxPlaying(204));
    EXPECT_TRUE(Bit(5));
    EXPECT_TRUE(Bit(17));
    EXPECT_FALSE(Component(kMain, 7)->IsEnabled());
    const double reaction = RunUntil(Step(16), 1.0);
    EXPECT_NEAR(reaction, 0.4, 0.05);
    Run(0.3);
    EXPECT_EQ(m_scene.GetHeld(), -1);
    EXPECT_TRUE(Component(kMain, 41)->IsVisible());
}

TEST_F(cScene1Test, ReleaseOverEmptyGroundKeepsThePickThenTheNextClickPutsItBack)
{
    FloatingFigurines();
    PressAndRelease(3, -1);
    EXPECT_EQ(m_scene.GetHeld(), 3);
    Post(EVT_MOUSE_LEFT_UP);
    Run(1.3);
    EXPECT_EQ(m_scene.GetHeld(), -1);
    iGUIComponent* figurine = Component(kMain, 73);
    EXPECT_TRUE(figurine->IsVisible());
    EXPECT_TRUE(Component(kMain, 83)->IsEnabled());
    EXPECT_NEAR(figurine->GetAlpha(), 1.0f, 1e-3f);
}

TEST_F(cScene1Test, TenthPlacementOpensTheGate)
{
    WithSound();
    Profile().Bit(1, 0).Bit(1, 3).Bit(1, 4).Bit(1, 25);
    for (int i = 0; i < 9; ++i)
        Profile().Bit(1, 5 + i).Bit(1, 15 + i);
    EnterScene();
    Run(0.1);
    EXPECT_EQ(SetAmbience(), 105000);

    PressAndRelease(9, 9);
    const double placed = RunUntil(Step(32), 1.0);
    EXPECT_NEAR(placed + 0.05, 0.2, 0.05);
    for (int scene : {67, 3, 2, 8})
        EXPECT_FALSE(Profile().Get().GetSceneRecord(scene).MarkMapRevealed()) << scene << " already revealed";
    const double opening = RunUntil(Step(33), 5.0);
    EXPECT_NEAR(opening, 4.3, 0.05);
    EXPECT_EQ(SetAmbience(), 105000);
    EXPECT_NEAR(RunUntil(cScene1::kGateMusicEvent, 1.0), 0.7, 0.05);
    Run(1.0);
    for (int id : {22, 39, 48, 23, 28, 32})
        EXPECT_TRUE(!Component(kMain, id)->IsVisible() || Component(kMain, id)->GetAlpha() < 0.01f) << id;
    EXPECT_TRUE(Component(kMain, 20)->IsVisible());
    EXPECT_EQ(Component(kMain, 22)->GetClickEvent(0.0f, 0.0f), 11017410);

    // The greybox test tree has no music, so the change of ambience is seen on a fresh engine.
    cSoundEngine::Destroy();
    cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
    Post(cScene1::kGateMusicEvent);
    EXPECT_EQ(SetAmbience(), 105001);
}

// Checks from outside read the gate puzzle through its lifecycle: in front while the figurines
// float (no puzzle mode tells), its board the figurines' pick targets and, with one picked, the
// niches, solved with the tenth in. The tenth placement is a run: leaving before the figurine has
// arrived still puts the scenes beyond the gate on the travel map.
TEST_F(cScene1Test, TheGatePuzzleIsReadThroughItsLifecycleAndLeavingAsTheTenthArrivesKeepsTheReveal)
{
    const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
    Profile().Bit(1, 0).Bit(1, 3).Bit(1, 4).Bit(1, 25);
    for (int i = 0; i < 9; ++i)
        Profile().Bit(1, 5 + i).Bit(1, 15 + i);
    EnterScene();
    Run(0.1);
    EXPECT_TRUE(puzzle.HasPuzzle());
    EXPECT_TRUE(puzzle.IsShown());
    EXPECT_FALSE(puzzle.IsSolved());
    std::vector<iGUIComponent*> board;
    puzzle.GetBoard(board);
    EXPECT_EQ(board.size(), 10u);
    EXPECT_FALSE(puzzle.IsStuck(false)) << "the last figurine takes a press";

    Post(Step(27), Component(kMain, 89), -1);
    Run(0.05);
    Post(EVT_MOUSE_LEFT_UP);
    Run(0.05);
    ASSERT_EQ(m_scene.GetHeld(), 9);
    board.clear();
    puzzle.GetBoard(board);
    EXPECT_EQ(board.size(), 20u);
    EXPECT_FALSE(puzzle.IsStuck(false)) << "picked, it goes into a niche";

    Post(Step(31), Component(kMain, 5 + 9), -1);
    EXPECT_TRUE(puzzle.IsSolved());
    EXPECT_TRUE(puzzle.IsAnyRunning());
    LeaveScene();
    for (int scene : {67, 3, 2, 8})
        EXPECT_FALSE(Profile().Get().GetSceneRecord(scene).MarkMapRevealed()) << scene << " not revealed";
    EXPECT_FALSE((Profile().Get().GetSceneRecord(1).map_sceneDiscoveredInterests >> 2) & 1);
}

TEST_F(cScene1Test, HintPointsFromTheFirstFreeFigurineToItsNiche)
{
    FloatingFigurines();
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(hint, nullptr);
    const cHintTarget* target = hint->Payload<cHintTarget>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->kind, 2);
    EXPECT_FLOAT_EQ(target->x, 0.5225f);
    EXPECT_FLOAT_EQ(target->y, -0.2052f);
    EXPECT_FLOAT_EQ(target->x2, -0.3375f);
    EXPECT_FLOAT_EQ(target->y2, 0.1661f);

    // With one held, the hint points at its niche and does not drop it.
    PressAndRelease(6, -1);
    Post(EVT_MOUSE_LEFT_UP);
    Post(EVT_HINT_REQUEST);
    Run(0.05);
    EXPECT_EQ(m_scene.GetHeld(), 6);
    target = Recorder().Last(EVT_HINT_SHOW_POS)->Payload<cHintTarget>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->kind, 1);
    EXPECT_FLOAT_EQ(target->x, -0.2383f);
}

TEST_F(cScene1Test, IntroEndBeforeTheBlackKeepsTheCutsceneAway)
{
    EnterScene();
    EXPECT_TRUE(Bit(0));
    EXPECT_FALSE(Component(kMain, 22)->IsEnabled());
    Run(1.0);
    Post(Step(0));
    EXPECT_TRUE(Component(kMain, 22)->IsEnabled());
    Run(34.0);
    EXPECT_FALSE(Recorder().Saw(Step(37)));
    EXPECT_FALSE(Recorder().Saw(Step(39)));
    EXPECT_LT(Component(kMain, 10217)->GetAlpha(), 0.01f);
}

TEST_F(cScene1Test, FiguresStayFiniteWhileBobbing)
{
    FloatingFigurines();
    Run(3.0);
    for (int i = 0; i < 10; ++i) {
        iGUIComponent* f = Component(kMain, 70 + i);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(std::isfinite(f->GetCentre().x) && std::isfinite(f->GetCentre().y));
        EXPECT_TRUE(f->IsVisible());
    }
}

// A figurine is picked where it is drawn: its pick target, which never moves, lies under the
// bobbing figurine and its highlight at their size, no further off than the bob's 2.5 pixels.
TEST_F(cScene1Test, EachFigurineIsDrawnOverItsPickTarget)
{
    FloatingFigurines();
    Run(1.3);
    for (int i = 0; i < 10; ++i) {
        iGUIComponent* target = Component(kMain, 80 + i);
        ASSERT_NE(target, nullptr);
        const Vec2 pressed = worldToPixel(target->GetCentre());
        for (int id : {70 + i, 90 + i}) {
            iGUIComponent* drawn = Component(kMain, id);
            ASSERT_NE(drawn, nullptr);
            const Vec2 seen = worldToPixel(drawn->GetCentre());
            EXPECT_LE(std::hypot(seen.x - pressed.x, seen.y - pressed.y), 2.6f) << id;
            EXPECT_NEAR(drawn->GetSize()->x, target->GetSize()->x, 1e-5f) << id;
            EXPECT_NEAR(drawn->GetSize()->y, target->GetSize()->y, 1e-5f) << id;
        }
    }
}

// A placed figurine covers the middle of its niche, where the gate marks the niche, and its
// highlight flies to the figurine's centre inside the niche.
TEST_F(cScene1Test, EachNicheShowsItsFigurineOverItsMiddle)
{
    FloatingFigurines();
    for (int s = 0; s < 10; ++s) {
        iGUIComponent* placed = Component(kMain, 39 + s);
        iGUIComponent* niche = Component(kMain, 5 + s);
        ASSERT_NE(placed, nullptr);
        ASSERT_NE(niche, nullptr);
        const sWorldRect* area = niche->GetHitRect();
        const Vec2 middle{(area->left + area->right) / 2.0f, (area->top + area->bottom) / 2.0f};
        const Vec2 corner = *placed->GetPosition();
        const Vec2 size = *placed->GetSize();
        EXPECT_TRUE(middle.x >= corner.x && middle.x <= corner.x + size.x && middle.y <= corner.y
                    && middle.y >= corner.y - size.y)
            << s;
        const Vec2 centre = placed->GetCentre();
        EXPECT_TRUE(niche->IsMouseOver(centre.x, centre.y)) << s;
    }
}

// The gate picture names each niche's kind in the niche, so a player sees where the figurines
// go before any sits there.
TEST_F(cScene1Test, TheGateMarksEveryNicheWithItsKind)
{
    FloatingFigurines();
    const ManifestPictures::sPicture* picture = Manifests().Find("data/Scene1/gate_shut.png");
    iGUIComponent* gate = Component(kMain, 22);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(gate, nullptr);
    for (int s = 0; s < 10; ++s) {
        iGUIComponent* niche = Component(kMain, 5 + s);
        ASSERT_NE(niche, nullptr);
        int marks = 0;
        for (const ManifestPictures::sMark& mark : picture->marks) {
            // The middle of the mark's line of text.
            const Vec2 at = *gate->GetPosition() + pixelSizeToWorldF(float(mark.x), -float(mark.y + 7));
            if (niche->IsMouseOver(at.x, at.y) && mark.text == (s < 5 ? "snail" : "turtle"))
                ++marks;
        }
        EXPECT_EQ(marks, 1) << s;
    }
}

} // namespace

namespace {

TEST_F(cScene1Test, TutorialStepShowsASecondAfterTheCheckWithItsPictures)
{
    Profile().Difficulty(1).TutBits({0, 2}).Bit(1, 0).Bit(1, 3);
    EnterScene();
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW));
    const double shown = RunUntil(EVT_TUTORIAL_SHOW, 2.0);
    EXPECT_NEAR(shown, 1.0, 0.05);
    const TutorialStepParams& step = m_scene.GetTutorialRecord();
    EXPECT_EQ(step.panelX, 480);
    EXPECT_NE(step.anim1Frames[0], nullptr) << "the hint picture is found whatever the folder's case";
    EXPECT_NE(step.marker1, nullptr);
    EXPECT_EQ(step.anim2Frames[0], nullptr);
}

} // namespace

namespace {

// A later visit of the closed gate: intro seen, face calmed, first music played.
class cScene1ItemTest : public cScene1Test {
protected:
    void SetUp() override
    {
        cScene1Test::SetUp();
        Tree().Write("data/Scene1/text.txt", Utf16LeWithBom(u"need_torch=torch\r\nneed_turtle_key=turtle key\r\n"));
        // The key's turn in the close-up: four cells in a row.
        Tree().Write("data/Scene1/turtle_key_anim.xml",
                     "<?xml version=\"1.0\"?>\n<root>\n"
                     "<sprite file=\"key0.png\" index=\"0\" rect=\"0,0,128,128\"/>\n"
                     "<sprite file=\"key1.png\" index=\"1\" rect=\"128,0,128,128\"/>\n"
                     "<sprite file=\"key2.png\" index=\"2\" rect=\"256,0,128,128\"/>\n"
                     "<sprite file=\"key3.png\" index=\"3\" rect=\"384,0,128,128\"/>\n</root>\n");
        Profile().Bit(1, 0).Bit(1, 3).Bit(1, 25);
    }
    bool Interest(int bit) { return (Profile().Get().GetSceneRecord(1).map_sceneDiscoveredInterests >> bit) & 1; }
    // The latest sparkle on the component, or null.
    const cSparkleInfo* SparkleOn(iGUIComponent* target)
    {
        const cSparkleInfo* found = nullptr;
        for (const sRecordedEvent& e : Recorder().All())
            if (const cSparkleInfo* s = e.Payload<cSparkleInfo>(); s && s->target == target)
                found = s;
        return found;
    }
    void ExpectSlotWaitsForTheSecondClick()
    {
        iGUIComponent* slot = Component(kCloseUp, 4);
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(slot->IsEnabled());
        EXPECT_EQ(slot->GetClickEvent(0.0f, 0.0f), Step(10));
        EXPECT_EQ(slot->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
        const cSparkleInfo* sparkle = SparkleOn(slot);
        ASSERT_NE(sparkle, nullptr);
        EXPECT_FLOAT_EQ(sparkle->x, 0.0008f);
        EXPECT_FLOAT_EQ(sparkle->y, 0.1466f);
    }
};

// The key goes into the turtle only from the pointer, once; the second click turns it: the
// shadows blink, the close-up closes and the open shell shows the way to scene 52.
TEST_F(cScene1ItemTest, TheTurtleKeyOpensTheShellTowardsScene52)
{
    Profile().Found(cScene1::kTurtleKey);
    EnterScene();
    EXPECT_FALSE(Enabled(kMain, 2)) << "no way to scene 52 yet";
    Gui().ShowGroup(kCloseUp);
    Click(kCloseUp, 4);
    EXPECT_EQ(LastText(), L"turtle key");
    EXPECT_FALSE(Bit(1));
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(Enabled(kCloseUp, 4));

    Profile().Held(cScene1::kTurtleKey);
    Recorder().Clear();
    Click(kCloseUp, 4);
    EXPECT_TRUE(Bit(1));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Enabled(kCloseUp, 4)) << "the key goes in once";
    EXPECT_TRUE(Visible(kCloseUp, 107));
    EXPECT_TRUE(Visible(kMain, 34)) << "the key in the statue";
    EXPECT_NEAR(RunUntil(Step(9), 1.0), 0.55, 0.03);
    Frame(kStep);
    ExpectSlotWaitsForTheSecondClick();
    iGUIComponent* shadow = Component(kCloseUp, 105);
    EXPECT_NEAR(shadow->GetAlpha(), 1.0f, 1e-3f);
    EXPECT_NEAR(shadow->GetPosition()->x, -0.3195f, 1e-3f);
    EXPECT_NEAR(shadow->GetPosition()->y, 0.4308f, 1e-3f);

    Profile().Held(-1);
    Recorder().Clear();
    Click(kCloseUp, 4);
    EXPECT_TRUE(Bit(2));
    EXPECT_TRUE(Interest(0)) << "the way to scene 52 is marked on the map";
    EXPECT_FALSE(Enabled(kCloseUp, 4));
    EXPECT_FALSE(Enabled(kMain, 3));
    // The key turns for its animation's second, the close-up closes 0.85 s later and the shell
    // opens in the scene 0.3 s after that.
    EXPECT_NEAR(RunUntil(Step(11), 1.0), 0.35, 0.03) << "the shadows blink";
    EXPECT_NEAR(RunUntil(EVT_ZOOM_CLOSE, 3.0) + 0.35, 1.85, 0.05);
    const int blinks = Recorder().Count(Step(11));
    EXPECT_FALSE(Visible(kMain, 101));
    EXPECT_NEAR(RunUntil(Step(13), 1.0), 0.3, 0.03);
    EXPECT_EQ(Recorder().Count(Step(11)), blinks) << "the blink stopped with the animation";
    EXPECT_TRUE(Visible(kMain, 101));
    EXPECT_TRUE(Visible(kMain, 102));
    EXPECT_TRUE(Enabled(kMain, 2));
    EXPECT_FALSE(Enabled(kMain, cScene1::kBell));
    EXPECT_NE(Component(kMain, 216), nullptr) << "the fireflies over the shell";

    iGUIComponent* exit = Component(kMain, 2);
    EXPECT_EQ(exit->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
    EXPECT_EQ(exit->OnMouseEnter(0.0f, 0.0f), EVT_UI_SOUND_HOVER);
    Recorder().Clear();
    Click(kMain, 2);
    EXPECT_TRUE(Recorder().Saw(GotoSceneEvent(52)));
}

// Start rebuilds the statue from the bits: the key in, the shell open, and the way to scene
// 52 only while that scene was never visited.
TEST_F(cScene1ItemTest, StartRestoresTheKeyTheShellAndTheWayTo52)
{
    struct sCase {
        const char* name;
        bool keyIn, shellOpen, visited52;
    };
    const sCase cases[] = {
        {"statue untouched", false, false, false},
        {"key in", true, false, false},
        {"shell open, 52 unvisited", true, true, false},
        {"shell open, 52 visited", true, true, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Bit(1, 1, c.keyIn).Bit(1, 2, c.shellOpen);
        Profile().Get().GetSceneRecord(52).visited = c.visited52;
        Recorder().Clear();
        EnterScene();
        const bool way = c.shellOpen && !c.visited52;
        EXPECT_EQ(Visible(kMain, 34), c.keyIn);
        EXPECT_EQ(Visible(kCloseUp, 107), c.keyIn);
        if (c.keyIn && !c.shellOpen) {
            ExpectSlotWaitsForTheSecondClick();
            EXPECT_FLOAT_EQ(Component(kCloseUp, 105)->GetAlpha(), 1.0f);
            EXPECT_FLOAT_EQ(Component(kCloseUp, 105)->GetPosition()->x, -0.3195f);
            EXPECT_FLOAT_EQ(Component(kCloseUp, 105)->GetPosition()->y, 0.4308f);
        } else if (!c.keyIn) {
            EXPECT_EQ(Component(kCloseUp, 4)->GetClickEvent(0.0f, 0.0f), Step(8));
            EXPECT_TRUE(Enabled(kCloseUp, 4));
        }
        EXPECT_EQ(Enabled(kCloseUp, 4), !c.shellOpen);
        EXPECT_EQ(Enabled(kMain, 3), !c.shellOpen);
        EXPECT_EQ(Visible(kMain, 101), c.shellOpen);
        EXPECT_EQ(Visible(kMain, 102), c.shellOpen);
        EXPECT_EQ(Enabled(kMain, 2), way);
        EXPECT_EQ(Component(kMain, 216) != nullptr, way) << "fireflies";
        EXPECT_EQ(Enabled(kMain, cScene1::kBell), !way);
        LeaveScene();
    }
}

// The slab and the bell are taken with a click; the fire bowl lights only the unlit torch.
// Each flies from its hotspot with the click's param.
TEST_F(cScene1ItemTest, SlabBellAndTorchAreTakenFromTheirHotspots)
{
    struct sCase {
        const char* name;
        int hotspot;
        int held;
        bool taken;
        std::vector<int> hidden;
    };
    const sCase cases[] = {
        {"slab", cScene1::kSlab, -1, true, {210}},
        {"bell", cScene1::kBell, -1, true, {19, 35}},
        {"fire bowl with the unlit torch", cScene1::kTorch, cScene1::kTorchUnlit, true, {}},
        {"fire bowl with nothing", cScene1::kTorch, -1, false, {}},
        {"fire bowl with the turtle key", cScene1::kTorch, cScene1::kTurtleKey, false, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Held(c.held);
        EnterScene();
        EXPECT_TRUE(Interest(1)) << "the torch is still missing";
        iGUIComponent* hotspot = Component(kMain, c.hotspot);
        ASSERT_NE(hotspot, nullptr);
        EXPECT_TRUE(hotspot->IsEnabled());
        Recorder().Clear();
        Click(kMain, c.hotspot);
        const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
        if (c.taken) {
            ASSERT_NE(collect, nullptr);
            EXPECT_EQ(collect->data, hotspot);
            EXPECT_EQ(collect->param, hotspot->GetEventTag());
            EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));
        } else {
            EXPECT_EQ(collect, nullptr);
            EXPECT_EQ(LastText(), L"torch");
        }
        EXPECT_EQ(Recorder().Saw(EVT_HELD_ITEM_CONSUMED), c.held == cScene1::kTorchUnlit);
        EXPECT_EQ(Interest(1), !(c.taken && c.hotspot == cScene1::kTorch));
        for (int id : c.hidden)
            EXPECT_FALSE(Visible(kMain, id)) << id;
        LeaveScene();
    }
}

TEST_F(cScene1ItemTest, PickUpsTakenEarlierAreGoneOnTheNextVisit)
{
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "all taken" : "none taken");
        if (taken)
            Profile().Found(cScene1::kSlab).Found(cScene1::kBell).Found(cScene1::kTorch);
        Profile().Get().GetSceneRecord(1).map_sceneDiscoveredInterests = 0;
        EnterScene();
        for (int id : {210, 19, 35})
            EXPECT_EQ(Visible(kMain, id), !taken) << id;
        for (int id : {cScene1::kSlab, cScene1::kBell, cScene1::kTorch})
            EXPECT_EQ(Enabled(kMain, id), !taken) << id;
        EXPECT_EQ(Interest(1), !taken);
        LeaveScene();
    }
}

// The hints of the statue, the shell, the gate and the three pick-ups (the floating
// figurines have their own test).
TEST_F(cScene1ItemTest, HintsLeadToTheStatueTheShellAndThePickUps)
{
    auto px = [](int x, int y) { return HintAt(pixelToWorld(x, y).x, pixelToWorld(x, y).y); };
    struct sCase {
        const char* name;
        bool gateOpen, closeUp;
        std::vector<int> bits, found, used;
        sHintAnswer answer;
    };
    const int key = cScene1::kTurtleKey, bell = cScene1::kBell, slab = cScene1::kSlab;
    const int torch = cScene1::kTorch, unlit = cScene1::kTorchUnlit, figurines = cScene1::kFigurines;
    const sCase cases[] = {
        {"nothing to do yet", false, false, {}, {}, {}, NoHint(1)},
        {"the turtle key: the statue", false, false, {}, {key}, {}, HintAt(-0.5375f, -0.0489f)},
        {"the shell open: the way to 52", false, false, {1, 2}, {}, {key}, HintAt(-0.6999f, 0.2218f)},
        {"the figurines: the gate", false, false, {1, 2}, {figurines}, {key}, px(507, 388)},
        {"close-up: the key slot", false, true, {}, {key}, {}, HintAt(0.0008f, 0.1466f)},
        {"close-up: the key in, the shell shut", false, true, {1}, {}, {key}, HintAt(0.0008f, 0.1466f)},
        {"close-up: the shell open", false, true, {1, 2}, {}, {key}, NoHint(1)},
        {"close-up: no key", false, true, {}, {}, {}, NoHint(1)},
        {"gate open: the bell", true, false, {}, {}, {}, px(74, 149)},
        {"gate open: the slab", true, false, {}, {bell}, {}, px(967, 405)},
        {"gate open: the torch", true, false, {}, {bell, slab, unlit}, {}, px(774, 442)},
        {"gate open: no unlit torch", true, false, {}, {bell, slab}, {}, NoHint(1)},
        {"gate open: all taken", true, false, {}, {bell, slab, torch}, {unlit}, NoHint(1)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSceneRecord& record = Profile().Get().GetSceneRecord(1);
        record.bits = 0;
        Profile().Bit(1, 0).Bit(1, 3).Bit(1, 25);
        for (int i = 0; i < 10 && c.gateOpen; ++i)
            Profile().Bit(1, 5 + i).Bit(1, 15 + i);
        for (int bit : c.bits)
            Profile().Bit(1, bit);
        Profile().Get().foundInvObjects.clear();
        Profile().Get().usedInvObjects.clear();
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        EnterScene();
        if (c.closeUp)
            Gui().ShowGroup(kCloseUp);
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
        LeaveScene();
    }
}

} // namespace
