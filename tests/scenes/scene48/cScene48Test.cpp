#include "support/CommaLocale.h"
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/cSOCursorHelper.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenes/scene48/cScene48.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"
#include "game/state/mathUtils.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <locale>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene48;
constexpr int kScene = 48;
constexpr int kGuid = S::kGuid;

// Knot centres in logical pixels at which no vine crosses another or the gate's frame; the
// fixed knots stay where the default layout has them.
struct sKnotAt {
    int number;
    int x, y;
};
constexpr sKnotAt kSolution[] = {
    {1, 57, 256},  {3, 725, 66},  {5, 883, 58},  {7, 762, 398}, {8, 866, 245}, {9, 233, 249},
    {11, 977, 444}, {13, 176, 419}, {14, 53, 135}, {15, 885, 367}, {16, 208, 72},
};
// Inside the frame, knot 3's vines cross only the frame; down by the roots, knot 14's cross
// only other vines.
constexpr sKnotAt kThreeInTheGate{3, 500, 300};
constexpr sKnotAt kFourteenLow{14, 100, 600};

class cScene48Test : public DataDrivenSceneTest<cScene48> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene48>::SetUp();
        InstallGameParts(0);
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    bool Scene35Marked() { return Record(35).map_sceneDiscoveredInterests & 1; }
    iGUIComponent* Knot(int number) { return Find(kGuid, 166 - number); }

    void Place(const sKnotAt& at) { Knot(at.number)->SetCentre(pixelToWorld(at.x, at.y)); }
    void PlaceSolution()
    {
        for (const sKnotAt& at : kSolution)
            Place(at);
    }
    // A press on the knot, the pointer moved to the world point and let go there.
    void Drag(int number, Vec2 to)
    {
        iGUIComponent* knot = Knot(number);
        ASSERT_NE(knot, nullptr);
        ASSERT_EQ(knot->GetPressEvent(0.0f, 0.0f), S::kEvtPickKnot);
        m_pointer.PointAt(knot->GetCentre());
        Post(S::kEvtPickKnot, knot, knot->GetEventTag());
        Frame(kFrameStep);
        m_pointer.PointAt(to);
        Frame(kFrameStep);
        Post(EVT_MOUSE_LEFT_UP);
    }
    // The pointer away from every knot, on the arms.
    void Pull()
    {
        m_pointer.PointAt(ToScenePoint(620, 585));
        Post(S::kEvtPull);
    }
    // How far arm i stands open: 1 at rest, 0.15 at the least.
    float Extension(int i)
    {
        const S::Arm& arm = m_scene.GetArm(i);
        return (Find(kGuid, arm.endB)->GetPosition()->x - Find(kGuid, arm.endA)->GetPosition()->x) / arm.restLength;
    }
    std::vector<int> SparkleWindows(int spot)
    {
        std::vector<int> ids;
        for (const sRecordedEvent& e : Recorder().All()) {
            const cSparkleInfo* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleInfo>() : nullptr;
            if (s && s->target && s->target->GetId() == spot)
                ids.push_back(s->sparkleWindow->GetId());
        }
        return ids;
    }

    TestPointer m_pointer;
};

// --- The layout ---

TEST_F(cScene48Test, TheDefaultLayoutRoundTripsUnderADecimalCommaLocale)
{
    CommaLocale german;
    if (!german.Active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");

    ASSERT_EQ(std::wstring(S::kDefaultLayout).size(), 239u);
    EnterScene(); // an empty text: the default layout
    EXPECT_NEAR(Knot(1)->GetPosition()->x, 0.0248f, 1e-6f);
    EXPECT_NEAR(Knot(1)->GetPosition()->y, -0.1572f, 1e-6f);
    EXPECT_NEAR(Knot(16)->GetPosition()->x, -0.8412f, 1e-6f);
    EXPECT_NEAR(Knot(16)->GetPosition()->y, 0.1781f, 1e-6f);
    m_scene.SaveLayout();
    EXPECT_EQ(Record().extrainfo, S::kDefaultLayout);

    // Read back under the same locale, it puts every knot where it was.
    Knot(7)->SetPosition({0.0f, 0.0f});
    m_scene.LoadLayout();
    m_scene.SaveLayout();
    EXPECT_EQ(Record().extrainfo, S::kDefaultLayout);
}

// A part that is missing, too short or unreadable leaves its knot where "scene.mis" put it.
TEST_F(cScene48Test, ShortOrBadPartsLeaveTheirKnotsWhereTheSceneFilePutThem)
{
    Record().extrainfo = L"0.1000,0.2000;x;0.3;-0.5,abc;0.2500,-0.1000;";
    EnterScene();
    EXPECT_FLOAT_EQ(Knot(1)->GetPosition()->x, 0.1f);
    EXPECT_FLOAT_EQ(Knot(1)->GetPosition()->y, 0.2f);
    const struct {
        int number;
        int x, y; // "scene.mis", scene pixels
    } kept[] = {{2, 263, 96}, {3, 357, -14}, {4, 595, -31}, {6, 869, 438}, {16, 81, 266}};
    for (const auto& k : kept) {
        const Vec2 at = ToScenePoint(k.x, k.y);
        EXPECT_FLOAT_EQ(Knot(k.number)->GetPosition()->x, at.x) << k.number;
        EXPECT_FLOAT_EQ(Knot(k.number)->GetPosition()->y, at.y) << k.number;
    }
    EXPECT_FLOAT_EQ(Knot(5)->GetPosition()->x, 0.25f);
    EXPECT_FLOAT_EQ(Knot(5)->GetPosition()->y, -0.1f);
}

// A drop saves every knot's place; the next visit finds them there, and the reset button
// brings back the default layout.
TEST_F(cScene48Test, ADropIsKeptForTheNextVisitAndTheResetBringsBackTheDefault)
{
    EnterScene();
    const Vec2 to = pixelToWorld(150, 560);
    Drag(9, to);
    EXPECT_NEAR(m_scene.KnotCentre(9).x, to.x, 0.005f);
    EXPECT_NEAR(m_scene.KnotCentre(9).y, to.y, 0.005f);
    const Vec2 saved = *Knot(9)->GetPosition();
    EXPECT_NE(Record().extrainfo, S::kDefaultLayout);
    EXPECT_FALSE(Bit(S::kBitSolved));
    LeaveScene();

    EnterScene();
    EXPECT_NEAR(Knot(9)->GetPosition()->x, saved.x, 1e-4f);
    EXPECT_NEAR(Knot(9)->GetPosition()->y, saved.y, 1e-4f);
    Post(EVT_PUZZLE_RESET);
    EXPECT_EQ(Record().extrainfo, S::kDefaultLayout);
    EXPECT_NEAR(Knot(9)->GetPosition()->x, -0.6158f, 1e-6f);
    EXPECT_NEAR(Knot(9)->GetPosition()->y, 0.0113f, 1e-6f);
}

// A reset one frame into a drag lets go of the knot: the button let go later drops nothing, and
// the record keeps the reset's default layout. A press that reaches the solved puzzle lifts no
// knot.
TEST_F(cScene48Test, AResetDuringADragKeepsTheDefaultLayoutAndTheSolvedPuzzleTakesNoDrag)
{
    EnterScene();
    iGUIComponent* knot = Knot(9);
    m_pointer.PointAt(knot->GetCentre());
    Post(S::kEvtPickKnot, knot, knot->GetEventTag());
    Frame(kFrameStep);
    m_pointer.PointAt(pixelToWorld(150, 560));
    Frame(kFrameStep);
    Post(EVT_PUZZLE_RESET);
    Frame(kFrameStep);
    Post(EVT_MOUSE_LEFT_UP);
    Run(0.5);
    EXPECT_EQ(Recorder().Count(S::kEvtKnotDown), 0);
    EXPECT_EQ(Record().extrainfo, S::kDefaultLayout);
    EXPECT_NEAR(Knot(9)->GetPosition()->x, -0.6158f, 1e-6f);
    EXPECT_NEAR(Knot(9)->GetPosition()->y, 0.0113f, 1e-6f);
    EXPECT_EQ(m_scene.PuzzleLifecycle().GetSavedLayoutText(), m_scene.PuzzleLifecycle().GetStartLayoutText());

    Post(EVT_PUZZLE_SKIPPED);
    const Vec2 at = m_scene.KnotCentre(9);
    m_pointer.PointAt(at);
    Post(S::kEvtPickKnot, knot, knot->GetEventTag());
    m_pointer.PointAt(pixelToWorld(150, 560));
    Run(0.2);
    EXPECT_NEAR(m_scene.KnotCentre(9).x, at.x, 1e-6f);
    EXPECT_NEAR(m_scene.KnotCentre(9).y, at.y, 1e-6f);
    EXPECT_EQ(Recorder().Count(S::kEvtSolved), 1);
}

// The pendulum goes to the bag once, however often its click arrives.
TEST_F(cScene48Test, ThePendulumIsHandedOutOnce)
{
    Profile().Bit(kScene, S::kBitSolved);
    EnterScene();
    Post(S::kEvtTakePendulum);
    Post(S::kEvtTakePendulum);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
}

// --- The graph ---

TEST_F(cScene48Test, StartBuildsTheGraphAndEntersPuzzleMode)
{
    EnterScene();
    // A puzzle screen reports its location (the map marks post theirs with -1).
    int reported = 0;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SCENE_STATE_CHANGED && e.param != -1)
            reported = e.param;
    EXPECT_EQ(reported, 35);
    const sRecordedEvent* skip = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(skip, nullptr);
    const sPuzzleRecord* puzzle = skip->Payload<sPuzzleRecord>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, 48);
    EXPECT_EQ(puzzle->skipLockTime, 60.0f);
    EXPECT_NE(puzzle->instruction.find(L"knots"), std::wstring::npos);
    EXPECT_FLOAT_EQ(puzzle->textX, -0.6593f);
    EXPECT_FLOAT_EQ(puzzle->textY, 0.4999f);
    ASSERT_NE(Recorder().Last(EVT_RESET_BUTTON), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, 110130);
    EXPECT_TRUE(Scene35Marked());

    ASSERT_EQ(m_scene.GetKnots().size(), 16u);
    ASSERT_EQ(m_scene.GetVines().size(), 23u);
    for (const S::Knot& k : m_scene.GetKnots()) {
        iGUIComponent* c = Knot(k.number);
        ASSERT_NE(c, nullptr);
        const bool fixed = k.number == 2 || k.number == 4 || k.number == 6 || k.number == 10 || k.number == 12;
        EXPECT_EQ(c->IsEnabled(), !fixed) << k.number;
        EXPECT_EQ(c->GetPressEvent(0.0f, 0.0f), S::kEvtPickKnot);
        EXPECT_EQ(c->GetEventTag(), k.number);
        EXPECT_EQ(c->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_FINGER);
    }
    int leaves = 0;
    int nextLeaf = S::kFirstLeaf;
    for (const S::Vine& v : m_scene.GetVines()) {
        EXPECT_EQ(CountInGroup(kGuid, v.component), 1);
        EXPECT_FALSE(Find(kGuid, v.component)->IsEnabled());
        for (const S::Leaf& leaf : v.leaves) {
            EXPECT_EQ(leaf.component, nextLeaf++);
            EXPECT_TRUE(Enabled(leaf.component));
            EXPECT_EQ(Find(kGuid, leaf.component)->GetPressEvent(0.0f, 0.0f), S::kEvtPuzzleClick);
            EXPECT_LE(std::fabs(leaf.turn), 0.17453294f);
            ++leaves;
        }
    }
    EXPECT_EQ(leaves, 43) << "7 placed and 36 random leaves";
    EXPECT_EQ(m_scene.GetVines()[15].leaves[1].variant, 1);
    EXPECT_EQ(m_scene.GetVines()[15].leaves[1].t, 0.25f);

    // Drawing order: the vines right after 101, each leaf right after its vine, the knots
    // before 166.
    cGUIMenu* group = Gui().FindGroup(kGuid);
    auto index = [group](int id) {
        for (int i = 0; i < group->GetComponentCount(); ++i)
            if (group->GetComponentAt(i)->GetId() == id)
                return i;
        return -1;
    };
    EXPECT_EQ(index(S::kFirstVine + 22), index(S::kVinesAfter) + 1);
    const S::Vine& last = m_scene.GetVines()[22];
    EXPECT_EQ(index(last.leaves.back().component), index(last.component) + 1);
    EXPECT_EQ(index(150), index(S::kKnotsBefore) - 1);
    EXPECT_LT(index(S::kVinesAfter), index(165));

    ExpectSpot(kGuid, S::kPuzzleArea, S::kEvtPuzzleClick, -1);
    EXPECT_TRUE(Enabled(S::kPullArea));
    EXPECT_EQ(Find(kGuid, S::kPullArea)->GetPressEvent(0.0f, 0.0f), S::kEvtPull);
    EXPECT_FALSE(Enabled(S::kPendulumSpot));
}

TEST_F(cScene48Test, LeavesStandOffTheirVineByTheLiftOfTheirPlace)
{
    const struct {
        float t;
        float lift;
    } cases[] = {{0.0f, 0.0f},  {0.1f, 0.1f},   {0.25f, 0.25f}, {0.5f, 0.0f},
                 {0.75f, -0.25f}, {0.8f, -0.05f}, {1.0f, -0.25f}, {1.2f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(S::LeafLift(c.t), c.lift, 1e-6f) << c.t;

    EnterScene();
    // Vine 0 runs from knot 1 to knot 2 with its leaf of variant 0 at the middle.
    const S::Vine& vine = m_scene.GetVines()[0];
    const Vec2 a = m_scene.KnotCentre(1);
    const Vec2 b = m_scene.KnotCentre(2);
    iGUIComponent* window = Find(kGuid, vine.component);
    EXPECT_NEAR(window->GetSize()->x, std::hypot(b.x - a.x, b.y - a.y), 1e-5f);
    EXPECT_NEAR(window->GetPosition()->x, a.x, 1e-6f);
    EXPECT_NEAR(window->GetPosition()->y, a.y + pixelSizeToWorld(0, 16).y, 1e-6f);
    EXPECT_NEAR(window->GetRotation(), std::atan2(b.y - a.y, b.x - a.x), 1e-5f);
    const S::Leaf& leaf = vine.leaves[0];
    const Vec2 centre = Find(kGuid, leaf.component)->GetCentre();
    EXPECT_NEAR(centre.x, (a.x + b.x) / 2.0f, 1e-5f);
    EXPECT_NEAR(centre.y, (a.y + b.y) / 2.0f, 1e-5f);

    // Vines follow a knot that moves.
    Knot(1)->SetCentre(pixelToWorld(100, 100));
    Frame(kFrameStep);
    EXPECT_NEAR(window->GetPosition()->x, m_scene.KnotCentre(1).x, 1e-6f);
}

// --- Crossings and the pull ---

TEST_F(cScene48Test, VinesThatShareAKnotNeverCross)
{
    EnterScene();
    PlaceSolution();
    EXPECT_FALSE(m_scene.VinesCross());
    EXPECT_FALSE(m_scene.CrossesBorder());
    // Vines 0 and 1 share knot 1 and so meet there: only their shared knot keeps it no crossing.
    Vec2 hit;
    EXPECT_TRUE(IntersectSegments2D(m_scene.KnotCentre(1), m_scene.KnotCentre(2), m_scene.KnotCentre(1),
                                    m_scene.KnotCentre(12), hit, pixelSizeToWorld(5, 5).x));
}

TEST_F(cScene48Test, ThePullNamesWhatIsStillCrossed)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    const struct {
        const char* layout;
        bool border, vines;
        const wchar_t* key;
    } cases[] = {
        {"default", true, true, L"hint3"},
        {"knot 3 in the gate", true, false, L"hint1"},
        {"knot 14 down by the roots", false, true, L"hint2"},
        {"solution", false, false, nullptr},
    };
    EnterScene();
    for (const auto& c : cases) {
        if (std::string(c.layout) != "default")
            PlaceSolution();
        if (std::string(c.layout) == "knot 3 in the gate")
            Place(kThreeInTheGate);
        if (std::string(c.layout) == "knot 14 down by the roots")
            Place(kFourteenLow);
        EXPECT_EQ(m_scene.CrossesBorder(), c.border) << c.layout;
        EXPECT_EQ(m_scene.VinesCross(), c.vines) << c.layout;
        Recorder().Clear();
        Pull();
        if (c.key) {
            ASSERT_EQ(Recorder().Count(EVT_SHOW_TEXT), 1) << c.layout;
            EXPECT_EQ(Recorder().Last(EVT_SHOW_TEXT)->param, 0);
            EXPECT_EQ(LastText(), m_scene.GetTextTable().Get(c.key)) << c.layout;
        } else {
            EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0) << c.layout;
        }
        EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundPull));
        EXPECT_TRUE(m_scene.IsPulling());
        Run(1.1);
        EXPECT_FALSE(m_scene.IsPulling());
    }
    EXPECT_FALSE(Bit(S::kBitSolved)) << "a pull never solves";
}

TEST_F(cScene48Test, APullStretchesTheArmsOnceAndIsRefusedOverAKnotOrOnceSolved)
{
    EnterScene();
    for (int i = 0; i < S::kArmCount; ++i)
        EXPECT_NEAR(Extension(i), 1.0f, 1e-4f) << i;
    Pull();
    Run(0.5);
    const float lowest = SmoothStep01(5.0f / 6.0f);
    EXPECT_NEAR(Extension(0), lowest, 0.01f);
    EXPECT_NEAR(Extension(3), lowest, 0.01f);
    // The second arm rides on the first, 20 pixels beyond its end, at the same extension.
    const S::Arm& first = m_scene.GetArm(0);
    const S::Arm& second = m_scene.GetArm(1);
    EXPECT_NEAR(Find(kGuid, second.endA)->GetPosition()->x,
                Find(kGuid, first.endB)->GetPosition()->x + pixelSizeToWorld(20, 0).x, 1e-5f);
    EXPECT_NEAR(Extension(1), lowest, 0.01f);
    EXPECT_NEAR(Extension(2), lowest, 0.01f);
    Pull(); // while pulling: nothing
    Run(0.55);
    EXPECT_NEAR(Extension(0), 1.0f, 1e-4f);
    EXPECT_NEAR(Extension(3), 1.0f, 1e-4f);
    EXPECT_FALSE(m_scene.IsPulling());

    // The pointer on a knot: the press belongs to the knot.
    Recorder().Clear();
    m_pointer.PointAt(m_scene.KnotCentre(1));
    Post(S::kEvtPull);
    EXPECT_FALSE(m_scene.IsPulling());
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    LeaveScene();

    Profile().Bit(kScene, S::kBitSolved);
    EnterScene();
    Pull();
    EXPECT_FALSE(m_scene.IsPulling());
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
}

// --- Solving ---

TEST_F(cScene48Test, ADropWithNoCrossingSolvesWithersAndOpensTheGate)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    PlaceSolution();
    Place(kThreeInTheGate);
    Frame(kFrameStep);
    Recorder().Clear();

    Drag(3, pixelToWorld(725, 66));
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundDrop));
    EXPECT_EQ(Recorder().Count(S::kEvtSolved), 1);
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundSolved));
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(S::IsVinePuzzleSolved());
    // The location mode after the solve: back to scene 35, puzzle off, skip off, normal HUD.
    const auto location = Recorder().LocationEvents();
    ASSERT_GE(location.size(), 4u);
    const auto tail = std::vector<std::tuple<int, void*, int>>(location.end() - 4, location.end());
    EXPECT_EQ(std::get<0>(tail[0]), EVT_SET_BACK_TARGET);
    EXPECT_EQ(std::get<2>(tail[0]), 110130);
    EXPECT_EQ(std::get<0>(tail[1]), EVT_PUZZLE_MODE_OFF);
    EXPECT_EQ(std::get<0>(tail[2]), EVT_SKIP_DISABLE);
    EXPECT_EQ(std::get<0>(tail[3]), EVT_HUD_NORMAL_MODE);
    for (int number = 1; number <= S::kKnotCount; ++number)
        EXPECT_FALSE(Knot(number)->IsEnabled()) << number;
    EXPECT_TRUE(m_scene.IsWithering());
    EXPECT_TRUE(m_scene.IsOpening());

    // The opening: arms one and four at SmoothStep01((2 - t) / 2), the knots wither over 1 s.
    const Vec2 knotSize = *Knot(1)->GetSize();
    double t = 0.0;
    for (double sample : {0.5, 1.0, 1.4}) {
        Run(sample - t);
        t = sample;
        const float expected = std::max(0.15f, SmoothStep01(static_cast<float>((2.0 - t) / 2.0)));
        EXPECT_NEAR(Extension(0), expected, 0.02f) << t;
        EXPECT_NEAR(Extension(3), expected, 0.02f) << t;
        if (sample == 1.0) {
            EXPECT_NEAR(Knot(1)->GetAlpha(), 0.0f, 0.02f);
            EXPECT_NEAR(Knot(1)->GetSize()->x, knotSize.x * 0.5f, knotSize.x * 0.02f);
            EXPECT_NEAR(Find(kGuid, S::kFirstVine)->GetAlpha(), 0.0f, 0.02f);
        }
    }
    EXPECT_TRUE(m_scene.IsWithering());
    EXPECT_NEAR(RunUntil(S::kEvtWitherDone, 0.5), 0.1, 0.03) << "16012 at 1.5 s";
    EXPECT_FALSE(m_scene.IsWithering());
    EXPECT_FALSE(Visible(165));
    EXPECT_FALSE(Visible(S::kFirstVine));
    EXPECT_FALSE(Visible(m_scene.GetVines()[0].leaves[0].component));
    EXPECT_FALSE(Enabled(S::kPullArea));
    EXPECT_FALSE(Enabled(S::kPuzzleArea));
    ExpectSpot(kGuid, S::kPendulumSpot, S::kEvtTakePendulum, EVT_CURSOR_HAND);
    EXPECT_EQ(SparkleWindows(S::kPendulumSpot), std::vector<int>{S::kPendulumSparkle});
    Run(0.6);
    for (int i : {0, 1, 2, 3})
        EXPECT_NEAR(Extension(i), 0.15f, 1e-4f) << "from 2 s on; arm " << i;
    EXPECT_FALSE(m_scene.IsOpening());
    LeaveScene();

    // A later visit builds the arms open and the puzzle solved.
    Recorder().Clear();
    EnterScene();
    for (int i : {0, 1, 2, 3})
        EXPECT_NEAR(Extension(i), 0.15f, 1e-4f) << i;
    EXPECT_FALSE(Visible(165));
    EXPECT_FALSE(Knot(1)->IsEnabled());
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0);
    EXPECT_EQ(SparkleWindows(S::kPendulumSpot), std::vector<int>{S::kPendulumSparkle});
    EXPECT_EQ(CountInGroup(kGuid, S::kPendulumSparkle), 1);
}

TEST_F(cScene48Test, TheSkipSolvesWithTheSameWithering)
{
    EnterScene();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_EQ(Recorder().Count(S::kEvtSolved), 1);
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(m_scene.IsWithering());
    EXPECT_NEAR(RunUntil(S::kEvtWitherDone, 2.0), 1.5, 0.05);
    EXPECT_FALSE(Visible(165));
}

// A knot pulled below the drag area flies back to where it was picked up; the HUD's ignore
// rectangle of the drag goes 0.25 s after it is home.
TEST_F(cScene48Test, AKnotLeavingTheDragAreaFliesHome)
{
    EnterScene();
    const Vec2 home = m_scene.KnotCentre(9);
    iGUIComponent* knot = Knot(9);
    m_pointer.PointAt(home);
    Post(S::kEvtPickKnot, knot, knot->GetEventTag());
    Frame(kFrameStep);
    m_pointer.PointAt(pixelToWorld(200, 600));
    Frame(kFrameStep);
    EXPECT_NEAR(m_scene.KnotCentre(9).y, pixelToWorld(200, 600).y, 0.005f);
    m_pointer.PointAt(pixelToWorld(200, 700)); // below the drag area
    Frame(kFrameStep);
    Post(EVT_MOUSE_LEFT_UP);
    EXPECT_EQ(Recorder().Count(S::kEvtKnotDown), 0) << "the release waits for the flight";
    ASSERT_GE(RunUntil(S::kEvtKnotDown, 2.0), 0.0);
    Frame(kFrameStep);
    EXPECT_EQ(Recorder().Count(S::kEvtKnotFlewHome), 1);
    EXPECT_NEAR(m_scene.KnotCentre(9).x, home.x, 1e-4f);
    EXPECT_NEAR(m_scene.KnotCentre(9).y, home.y, 1e-4f);
    EXPECT_EQ(Recorder().Count(EVT_HUD_IGNORE_RECT_ADD), 1);
    Recorder().Clear();
    EXPECT_NEAR(RunUntil(EVT_HUD_IGNORE_RECTS_CLEAR, 1.0), 0.25, 0.05);
    EXPECT_TRUE(Knot(9)->IsEnabled());
    EXPECT_EQ(Record().extrainfo, S::kDefaultLayout);
}

// --- The pendulum and the way on ---

TEST_F(cScene48Test, ThePendulumGoesToTheBagAndThePassageLeadsToScene36)
{
    cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    Profile().Bit(kScene, S::kBitSolved);
    Record(35).SetMapInterest(0); // as the unsolved puzzle left it
    EnterScene();
    AskHint();
    ExpectHintAtScenePoint(602, 565);
    ExpectSpot(kGuid, S::kPendulumSpot, S::kEvtTakePendulum, EVT_CURSOR_HAND);
    EXPECT_EQ(Find(kGuid, S::kPendulumSpot)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
    EXPECT_TRUE(Scene35Marked());

    Recorder().Clear();
    Click(kGuid, S::kPendulumSpot);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kGuid, S::kClockPendulum));
    EXPECT_FALSE(Enabled(S::kPendulumSpot));
    EXPECT_FALSE(Visible(S::kPendulumPicture));
    EXPECT_FALSE(Scene35Marked());
    ExpectSpot(kGuid, S::kPassage, S::kEvtPassage, EVT_CURSOR_NORTH);
    AskHint();
    const sRecordedEvent* none = Recorder().Last(EVT_HINT_NONE_REDIRECT);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->param, 35);

    Recorder().Clear();
    Click(kGuid, S::kPassage);
    EXPECT_EQ(Recorder().Count(110132), 1);
    LeaveScene();

    // A second visit restored from the record and the bag.
    EnterScene();
    EXPECT_FALSE(Enabled(S::kPendulumSpot));
    EXPECT_FALSE(Visible(S::kPendulumPicture));
    EXPECT_TRUE(Enabled(S::kPassage));
    EXPECT_FALSE(Scene35Marked());
}

TEST_F(cScene48Test, UnsolvedThereIsNoHintHere)
{
    EnterScene();
    AskHint();
    const sRecordedEvent* none = Recorder().Last(EVT_HINT_NONE_REDIRECT);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->param, 35);
}

// --- Leaving ---

TEST_F(cScene48Test, ReleaseLeavesNothingOfTheScenePending)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // A pull, a knot on its way home and then the solve's withering under way.
    Pull();
    Run(0.2);
    m_pointer.PointAt(m_scene.KnotCentre(9));
    Post(S::kEvtPickKnot, Knot(9), 9);
    Frame(kFrameStep);
    m_pointer.PointAt(pixelToWorld(600, 600));
    Frame(kFrameStep);
    m_pointer.PointAt(pixelToWorld(600, 700));
    Frame(kFrameStep);
    ASSERT_TRUE(m_scene.GetDragObject()->IsReturning());
    Post(EVT_PUZZLE_SKIPPED);
    Run(0.5);
    ASSERT_TRUE(m_scene.IsWithering());
    LeaveScene();

    Frame(kFrameStep); // cancelled events go at the next update
    EXPECT_TRUE(NothingOfTheScenePending(16000, S::kEvtLast));
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_EQ(m_scene.GetDragObject(), nullptr);
    EXPECT_TRUE(m_scene.GetKnots().empty());
    EXPECT_TRUE(m_scene.GetVines().empty());
    EXPECT_FALSE(m_scene.IsOpening());
    EXPECT_FALSE(m_scene.IsWithering());
    cSpriteRenderEngine& batch = *Gui().GetSpriteBatch();
    EXPECT_EQ(batch.GetLayerTransformZoom(), 1.0f);
    const sRecordedEvent* steps = Recorder().Last(EVT_FOOTSTEPS);
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->param, 0);
    RunWithSound(0.1);
    for (int id = S::kSoundPull; id <= S::kSoundSolved; ++id)
        EXPECT_FALSE(sound.IsLoaded(id)) << id;
    Recorder().Clear();
    Run(3.0);
    for (int id = 16000; id <= S::kEvtLast; ++id)
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    EXPECT_EQ(Recorder().Count(EVT_HUD_IGNORE_RECTS_CLEAR), 0) << "the next scene keeps its rectangles";

    // The next visit starts from the record: solved, the arms open, nothing withering.
    EnterScene();
    EXPECT_FALSE(m_scene.IsWithering());
    EXPECT_NEAR(Extension(0), 0.15f, 1e-4f);
    ExpectSpot(kGuid, S::kPendulumSpot, S::kEvtTakePendulum, EVT_CURSOR_HAND);
}

} // namespace

// --- Leaving and entering judge the knots ---

// The last knot carried to its place and the visit left before it is let go: leaving drops it
// there, saves the layout and solves the puzzle; the next visit is solved, nothing to drag.
TEST_F(cScene48Test, ALeaveWithTheLastKnotCarriedToItsPlaceSolves)
{
    EnterScene();
    PlaceSolution();
    Place(kThreeInTheGate);
    Frame(kFrameStep);
    iGUIComponent* knot = Knot(3);
    m_pointer.PointAt(knot->GetCentre());
    Post(S::kEvtPickKnot, knot, knot->GetEventTag());
    Frame(kFrameStep);
    m_pointer.PointAt(pixelToWorld(725, 66));
    Frame(kFrameStep);
    ASSERT_FALSE(Bit(S::kBitSolved));
    LeaveScene();
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_NE(Record().extrainfo, S::kDefaultLayout) << "the layout the leave dropped";
    EnterScene();
    EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
    for (const S::Knot& k : m_scene.GetKnots())
        EXPECT_FALSE(cPuzzleLifecycle::TakesPress(Knot(k.number))) << k.number;
}

// A record that keeps an untangled layout with the bit clear enters solved; one whose bit is set
// with a tangled layout enters untangled; either way no knot takes a drag.
TEST_F(cScene48Test, EnteringJudgesTheKeptLayout)
{
    // The text of an untangled layout, as the scene saves it.
    EnterScene();
    PlaceSolution();
    m_scene.SaveLayout();
    const std::wstring untangled = Record().extrainfo;
    LeaveScene();
    const struct {
        const char* name;
        bool bit;
        std::wstring text;
    } cases[] = {
        {"untangled, the bit clear", false, untangled},
        {"the solved text the scene names, the bit clear", false, m_scene.PuzzleLifecycle().GetSolvedLayoutText()},
        {"tangled, the bit set", true, S::kDefaultLayout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Record().bits = c.bit ? 1 << S::kBitSolved : 0;
        Record().extrainfo = c.text;
        EnterScene();
        EXPECT_TRUE(Bit(S::kBitSolved));
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
        for (const S::Knot& k : m_scene.GetKnots())
            EXPECT_FALSE(cPuzzleLifecycle::TakesPress(Knot(k.number))) << k.number;
        LeaveScene();
    }
}
