#include "support/Utf16Bytes.h"
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene58/cScene58.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

using namespace scenekit_test;

namespace {

using S = cScene58;
using D = cScene58Discs;
constexpr int kGroup = SceneGroupId(58, 0);
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kGotoScene9 = 110078;
using Counts = std::array<int, D::kDiscs>;

// Degrees in [0, 360).
float Degrees(float radians)
{
    const float d = std::fmod(radians * 180.0f / kPi, 360.0f);
    return d < 0.0f ? d + 360.0f : d;
}

// A layout with these counts, the weights in order, each disc filled from slot 0.
std::wstring LayoutText(const Counts& counts)
{
    std::wstring text;
    for (int d = 0; d < D::kDiscs; ++d)
        for (int s = 0; s < counts[d]; ++s)
            text += std::to_wstring(d) + L"," + std::to_wstring(s) + L"|";
    return text;
}

class cScene58Test : public HandBuiltSceneTest<cScene58> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene58/");
        WriteManifestPictures("data/UI/tolv_sparkle.png");
        WriteManifestPictures("data/Inventory/ring_big.png");
        Tree().Write("data/scene58/text.txt", Utf16LeWithBom(u"help=Turn the discs upright\r\n"));
        Tree().Write("data/scene58/emitter.txt",
                     Utf16LeWithBom(u"m0=emitter0\r\np0=0.0;0.2\r\ne0=<end>\r\nm1=emitter1\r\np1=-0.1;0.3\r\n"
                                    u"e1=<end>\r\nm2=emitter2\r\np2=0.1;0.3\r\ne2=<end>\r\nm3=emitter3\r\n"
                                    u"p3=0.0;-0.1\r\ne3=<end>\r\n"));
    }
    void WithSounds()
    {
        OpenSound();
        WriteTones("data/scene58/", {288, 289, 290});
        WriteTones("data/scene58/", {"289a.ogg"});
    }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }

    iGUIComponent* At(int id) { return Component(kGroup, id); }
    iGUIComponent* Disc(int d) { return At(S::kDiscFirst + d); }
    float DiscDegrees(int d) { return Degrees(Disc(d)->GetRotation()); }
    Counts CountsNow()
    {
        Counts counts{};
        for (int d = 0; d < D::kDiscs; ++d)
            counts[d] = m_scene.CountWeights(d);
        return counts;
    }
    std::wstring& Text() { return Profile().Get().GetSceneRecord(58).extrainfo; }
    // The weight in the last filled slot of the disc.
    iGUIComponent* TopWeight(int d)
    {
        const D::DiscRecord& disc = m_scene.Discs().Disc(d);
        for (int s = D::kSlots - 1; s >= 0; --s)
            if (disc.slots[s].weight >= 0)
                return At(disc.slots[s].weight);
        return nullptr;
    }
    // The press on the weight as the GUI posts it.
    void Press(iGUIComponent* weight)
    {
        ASSERT_NE(weight, nullptr);
        Post(Step(S::kPickUp), weight, weight->GetEventTag());
    }
    // The left button let go with the pointer on the world point.
    void ReleaseAt(Vec2 world)
    {
        m_pointer.PointAt(world);
        Post(EVT_MOUSE_LEFT_UP);
    }
    // One weight from disc to disc, then the turns.
    void Move(int from, int to)
    {
        Press(TopWeight(from));
        Frame(kFrameStep);
        ReleaseAt(Disc(to)->GetCentre());
        Run(0.5);
    }
    // A point on no disc.
    static Vec2 Away() { return pixelToWorld(40, 60); }
    bool NothingPending()
    {
        for (int id = Step(0); id <= ScenePrivateEventLast(58); ++id)
            if (cEventQueue::Instance().IsPending(id)) {
                ADD_FAILURE() << "pending " << id;
                return false;
            }
        return true;
    }
    int Posts(int eventId, int param)
    {
        int n = 0;
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == eventId && e.param == param;
        return n;
    }
    bool AllWeightsResting()
    {
        for (int k = 0; k < D::kWeights; ++k)
            if (!m_scene.Discs().IsResting(S::kWeightFirst + k))
                return false;
        return true;
    }

    // The lock open on entry: no puzzle mode, the discs gone, no weight takes a press, and the
    // ring waits, taken once.
    void ExpectOpenLock()
    {
        EXPECT_TRUE(Bit(S::kBitLockOpen));
        EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
        for (int d = 0; d < D::kDiscs; ++d)
            EXPECT_FALSE(Disc(d)->IsVisible()) << d;
        const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
        EXPECT_TRUE(puzzle.IsSolved());
        EXPECT_TRUE(puzzle.IsLayoutSolved());
        ExpectNoBoardPress(puzzle);
        if (Bit(S::kBitRingTaken))
            return;
        ASSERT_TRUE(At(S::kRing)->IsEnabled());
        Click(kGroup, S::kRing);
        Click(kGroup, S::kRing);
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
        EXPECT_TRUE(IsItemFound(S::kRing));
    }

    TestPointer m_pointer;
};

// The default layout: disc 0 upright with six weights, the others at 240, 180, 240, -120 and
// 180 degrees; every weight on its slot at its disc's angle; puzzle mode with the reset button
// hidden and scene 9's mark for the ring set.
TEST_F(cScene58Test, TheDefaultLayoutStandsDiscZeroUprightAndTheOthersAtTheirAngles)
{
    EnterScene();
    EXPECT_EQ(CountsNow(), (Counts{6, 5, 2, 6, 1, 1}));
    const float expected[D::kDiscs] = {0.0f, 240.0f, 180.0f, 240.0f, 240.0f, 180.0f};
    for (int d = 0; d < D::kDiscs; ++d) {
        EXPECT_NEAR(std::fmod(DiscDegrees(d) + 0.01f, 360.0f), expected[d], 0.05f) << d;
        EXPECT_FALSE(Disc(d)->IsEnabled());
    }
    EXPECT_NEAR(Disc(4)->GetRotation(), -2.0f * kPi / 3.0f, 1e-3f);
    for (int k = 0; k < D::kWeights; ++k)
        EXPECT_TRUE(At(S::kWeightFirst + k)->IsEnabled());

    // Weight 0 sits on slot 0 of disc 0: radius 0.0793 at -1.6111 radians.
    const Vec2 c = Disc(0)->GetCentre();
    const float a = -1.6111f + Disc(0)->GetRotation();
    const Vec2 w = At(S::kWeightFirst)->GetCentre();
    EXPECT_NEAR(w.x, c.x + 0.0793f * std::cos(a), 1e-4f);
    EXPECT_NEAR(w.y, c.y + 0.0793f * std::sin(a), 1e-4f);
    EXPECT_NEAR(At(S::kWeightFirst)->GetRotation(), a + kPi / 2.0f, 1e-4f);

    const sRecordedEvent* puzzle = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(puzzle, nullptr);
    ASSERT_NE(puzzle->Payload<sPuzzleRecord>(), nullptr);
    EXPECT_EQ(puzzle->Payload<sPuzzleRecord>()->sceneNumber, 58);
    EXPECT_EQ(puzzle->Payload<sPuzzleRecord>()->instruction, L"Turn the discs upright");
    EXPECT_NEAR(puzzle->Payload<sPuzzleRecord>()->textX, -0.6593f, 1e-4f);
    EXPECT_NEAR(puzzle->Payload<sPuzzleRecord>()->textY, 0.4999f, 1e-4f);
    ASSERT_NE(Recorder().Last(EVT_RESET_BUTTON), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, 0);
    EXPECT_EQ(Posts(EVT_SCENE_STATE_CHANGED, 9), 1);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, Step(S::kLeave));
    EXPECT_TRUE(Profile().Get().GetSceneRecord(9).map_sceneDiscoveredInterests & (1 << S::kParentMapInterest));
    EXPECT_TRUE(Text().empty());
}

// One weight from disc 1 to disc 2: the pick-up turns disc 1 back a step at once, the drop
// turns disc 2 forward; counts (6, 4, 3, 6, 1, 1), disc 1 upside down, disc 2 at 120 degrees;
// the layout is stored and the next visit shows it.
TEST_F(cScene58Test, AWeightFromDiscOneToDiscTwoTurnsBothAndTheNextVisitKeepsIt)
{
    WithSounds();
    EnterScene();
    iGUIComponent* weight = TopWeight(1);
    Press(weight);
    EXPECT_TRUE(Playing(S::kSoundPickUp));
    EXPECT_EQ(m_scene.GetHeldWeight(), weight);
    EXPECT_EQ(m_scene.CountWeights(1), 4);
    EXPECT_TRUE(TransformOf(Disc(1))->IsRotating());
    EXPECT_NEAR(weight->GetRotation(), 0.0f, 1e-6f);
    for (int k = 0; k < D::kWeights; ++k)
        EXPECT_FALSE(At(S::kWeightFirst + k)->IsEnabled());
    const bool open[D::kDiscs] = {false, true, true, false, true, true};
    for (int d = 0; d < D::kDiscs; ++d)
        EXPECT_EQ(Disc(d)->IsEnabled(), open[d]) << d;
    Run(0.4);
    EXPECT_NEAR(DiscDegrees(1), 180.0f, 0.05f);

    // The weight follows the mouse while it is dragged.
    m_pointer.PointAt(Disc(2)->GetCentre());
    Frame(kFrameStep);
    EXPECT_NEAR(weight->GetCentre().x, Disc(2)->GetCentre().x, 0.003f);
    ReleaseAt(Disc(2)->GetCentre());
    EXPECT_TRUE(Playing(S::kSoundPlaced));
    EXPECT_EQ(m_scene.GetHeldWeight(), nullptr);
    EXPECT_EQ(CountsNow(), (Counts{6, 4, 3, 6, 1, 1}));
    EXPECT_EQ(Text(), L"0,0|0,1|0,2|0,3|0,4|0,5|1,0|1,1|1,2|1,3|2,2|2,0|2,1|3,0|3,1|3,2|3,3|3,4|3,5|4,0|5,0|");
    for (int d = 0; d < D::kDiscs; ++d)
        EXPECT_FALSE(Disc(d)->IsEnabled());
    Run(0.42);
    EXPECT_NEAR(DiscDegrees(1), 180.0f, 0.05f);
    EXPECT_NEAR(DiscDegrees(2), 120.0f, 0.05f);
    EXPECT_TRUE(weight->IsEnabled());
    EXPECT_FALSE(m_scene.IsSolved());
    LeaveScene();

    EnterScene();
    EXPECT_EQ(CountsNow(), (Counts{6, 4, 3, 6, 1, 1}));
    EXPECT_NEAR(DiscDegrees(1), 180.0f, 0.05f);
    EXPECT_NEAR(DiscDegrees(2), 120.0f, 0.05f);
    // Placing fills each disc from its first slot in the weights' order.
    EXPECT_EQ(m_scene.Discs().SlotOf(2, weight->GetId()), 0);
}

// A layout moved on over several visits comes back as the player left it: the second visit
// places the weights from the first slots on, and a weight then dropped back on its disc takes
// the slot a weight of the first visit's text named.
TEST_F(cScene58Test, ALayoutCarriedOverThreeVisitsComesBackAsLeft)
{
    EnterScene();
    Move(1, 4);
    Move(0, 1);
    const Counts left{5, 5, 2, 6, 2, 1};
    ASSERT_EQ(CountsNow(), left);
    LeaveScene();

    EnterScene();
    ASSERT_EQ(CountsNow(), left);
    Move(1, 1);
    ASSERT_EQ(CountsNow(), left);
    LeaveScene();

    EnterScene();
    EXPECT_EQ(CountsNow(), left);
    EXPECT_NEAR(DiscDegrees(4), 300.0f, 0.05f);
    D stored;
    EXPECT_TRUE(stored.Load(Text())) << "the scene reads back what it wrote";
}

// The last weight placed: 289, then 290; the opening 0.56 s later sets bit 0, the dark patch
// jumps to full and fades out over 3.2 s, the ring is enabled with its sparkle at 3.4 s. The
// next entry shows the opened lock.
TEST_F(cScene58Test, TheLastWeightOpensTheLockAndTheNextEntryShowsItOpen)
{
    WithSounds();
    Text() = LayoutText({6, 1, 5, 2, 4, 3});
    EnterScene();
    EXPECT_FALSE(m_scene.IsSolved());
    Press(TopWeight(4));
    Frame(kFrameStep);
    ReleaseAt(Disc(5)->GetCentre());
    EXPECT_EQ(CountsNow(), (Counts{6, 1, 5, 2, 3, 4}));
    EXPECT_TRUE(m_scene.IsSolved());
    EXPECT_TRUE(Playing(S::kSoundPlaced));
    EXPECT_TRUE(Playing(S::kSoundSolved));
    for (int k = 0; k < D::kWeights; ++k)
        EXPECT_FALSE(At(S::kWeightFirst + k)->IsEnabled());
    EXPECT_NEAR(RunUntil(Step(S::kOpening), 1.0), 0.56, 0.02);
    EXPECT_TRUE(Bit(S::kBitLockOpen));
    EXPECT_TRUE(S::IsLockOpen());
    EXPECT_NEAR(At(S::kDarkPatch)->GetAlpha(), 1.0f, 0.02f);
    EXPECT_EQ(Recorder().Last(EVT_PUZZLE_MODE_OFF)->param, -1);
    EXPECT_EQ(Posts(EVT_SCENE_STATE_CHANGED, 9), 2);
    const int sparkles = Recorder().Count(EVT_SHOW_SPARKLE);
    Run(3.2);
    EXPECT_NEAR(At(S::kDarkPatch)->GetAlpha(), 0.0f, 0.02f);
    EXPECT_FALSE(At(S::kRing)->IsEnabled());
    EXPECT_NEAR(RunUntilTrue([&] { return At(S::kRing)->IsEnabled(); }, 1.0), 0.2, 0.03);
    ASSERT_EQ(Recorder().Count(EVT_SHOW_SPARKLE), sparkles + 1);
    const cSparkleInfo* sparkle = Recorder().Last(EVT_SHOW_SPARKLE)->Payload<cSparkleInfo>();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->target, At(S::kRing));
    EXPECT_NEAR(sparkle->x, -0.0053f, 1e-5f);
    EXPECT_NEAR(sparkle->y, 0.1286f, 1e-5f);
    // The three sectors slid 0.8 away: the first to the right.
    Run(1.0);
    EXPECT_TRUE(At(S::kShadowSolved)->IsVisible());
    EXPECT_NEAR(At(S::kShadow)->GetAlpha(), 0.0f, 0.02f);
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0);
    EXPECT_EQ(Recorder().Last(EVT_PUZZLE_MODE_OFF)->param, -1);
    for (int d = 0; d < D::kDiscs; ++d)
        EXPECT_FALSE(Disc(d)->IsVisible());
    for (int id : {S::kCentre1, S::kMetal1, S::kWeightFirst, S::kWeightFirst + 20, S::kShadow})
        EXPECT_FALSE(At(id)->IsVisible()) << id;
    EXPECT_TRUE(At(S::kShadowSolved)->IsVisible());
    EXPECT_TRUE(At(S::kRing)->IsEnabled());
    EXPECT_EQ(Recorder().Count(kGotoScene9), 0);
}

// The sectors of the opening slide 0.8 world units apart in 1.8 s, each with its discs and the
// weights on them.
TEST_F(cScene58Test, TheOpeningSlidesTheThreeSectorsApart)
{
    EnterScene();
    const Vec2 part = At(S::kMetal3)->GetCentre();
    const Vec2 disc4 = Disc(4)->GetCentre();
    const Vec2 weight = TopWeight(4)->GetCentre();
    iGUIComponent* onDisc4 = TopWeight(4);
    const Vec2 centre2 = At(S::kCentre2)->GetCentre();
    Post(EVT_PUZZLE_SKIPPED);
    Run(4.0);
    EXPECT_NEAR(At(S::kMetal3)->GetCentre().x - part.x, 0.8f, 1e-3f);
    EXPECT_NEAR(At(S::kMetal3)->GetCentre().y, part.y, 1e-3f);
    const Vec2 moved = Disc(4)->GetCentre();
    EXPECT_NEAR(moved.x - disc4.x, 0.8f * std::cos(-2.0943952f), 1e-3f);
    EXPECT_NEAR(moved.y - disc4.y, 0.8f * std::sin(-2.0943952f), 1e-3f);
    EXPECT_NEAR(onDisc4->GetCentre().x - weight.x, moved.x - disc4.x, 1e-3f);
    EXPECT_NEAR(onDisc4->GetCentre().y - weight.y, moved.y - disc4.y, 1e-3f);
    // Centre piece 2 first drops 0.08 to the lower left, then slides up-left with its sector.
    const Vec2 c2 = At(S::kCentre2)->GetCentre();
    EXPECT_NEAR(c2.x - centre2.x, 0.08f * std::cos(-3.0f * kPi / 4.0f) + 0.8f * std::cos(-4.2062435f), 0.01f);
    EXPECT_NEAR(c2.y - centre2.y, 0.08f * std::sin(-3.0f * kPi / 4.0f) + 0.8f * std::sin(-4.2062435f), 0.01f);
}

// A reset empties the text and brings the default layout back; the discs settle together at
// 0.4 s a step. It is refused while a weight flies back or is held.
TEST_F(cScene58Test, AResetRestoresTheDefaultLayoutAndTheDiscsSettleTogether)
{
    EnterScene();
    Move(1, 2);
    Move(1, 2);
    Move(3, 4);
    ASSERT_EQ(CountsNow(), (Counts{6, 3, 4, 5, 2, 1}));
    ASSERT_FALSE(Text().empty());

    Post(EVT_PUZZLE_RESET);
    EXPECT_TRUE(m_scene.IsBusy());
    EXPECT_TRUE(Text().empty());
    EXPECT_FALSE(At(S::kWeightFirst)->IsEnabled());
    ASSERT_NEAR(RunUntil(Step(S::kResetPlace), 1.0), 0.3, 0.02);
    EXPECT_EQ(CountsNow(), (Counts{6, 5, 2, 6, 1, 1}));
    ASSERT_NEAR(RunUntil(Step(S::kResetSettle), 1.0), 0.3, 0.02);
    // One step for discs 3 and 4, two for discs 1 and 2, all turning from now on.
    for (int d = 1; d <= 4; ++d)
        EXPECT_TRUE(TransformOf(Disc(d))->IsRotating()) << d;
    Run(0.4);
    EXPECT_NEAR(DiscDegrees(3), 240.0f, 0.5f);
    EXPECT_NEAR(DiscDegrees(4), 240.0f, 0.5f);
    EXPECT_NEAR(DiscDegrees(1), 180.0f, 0.5f);
    EXPECT_NEAR(DiscDegrees(2), 120.0f, 0.5f);
    EXPECT_TRUE(m_scene.IsBusy());
    EXPECT_NEAR(RunUntil(Step(S::kResetDone), 1.0), 0.4, 0.02);
    EXPECT_NEAR(DiscDegrees(1), 240.0f, 0.05f);
    EXPECT_NEAR(DiscDegrees(2), 180.0f, 0.05f);
    EXPECT_FALSE(m_scene.IsBusy());
    EXPECT_TRUE(At(S::kWeightFirst)->IsEnabled());
    EXPECT_NEAR(At(S::kWeightFirst)->GetAlpha(), 1.0f, 1e-3f);
    EXPECT_TRUE(Text().empty());

    // Refused while a weight flies home, and while one is held.
    Move(1, 2);
    const std::wstring kept = Text();
    Press(TopWeight(4));
    Frame(kFrameStep);
    ReleaseAt(Away());
    Frame(kFrameStep);
    ASSERT_TRUE(m_scene.AnyWeightMoving());
    Post(EVT_PUZZLE_RESET);
    EXPECT_FALSE(m_scene.IsBusy());
    EXPECT_EQ(Text(), kept);
    Run(1.0);
    Press(TopWeight(4));
    Post(EVT_PUZZLE_RESET);
    EXPECT_FALSE(m_scene.IsBusy());
    ReleaseAt(Disc(4)->GetCentre());
    Run(0.5);
    EXPECT_EQ(CountsNow(), (Counts{6, 4, 3, 6, 1, 1}));
}

// A drop away from the discs, on a full disc or below the play area sends the weight home:
// sound 289a, a flight of half its distance in seconds, then it sits on its disc again.
TEST_F(cScene58Test, AWeightDroppedElsewhereFliesBackToItsDisc)
{
    WithSounds();
    EnterScene();
    iGUIComponent* weight = TopWeight(4);
    Press(weight);
    Frame(kFrameStep);
    m_pointer.PointAt(Away());
    Frame(kFrameStep);
    const Vec2 from = weight->GetCentre();
    ReleaseAt(Away());
    EXPECT_TRUE(Playing(S::kSoundSentBack));
    EXPECT_EQ(m_scene.CountWeights(4), 0);
    Vec2 target;
    {
        const D::Slot& slot = m_scene.Discs().Disc(4).slots[0];
        const float a = slot.angle + Disc(4)->GetRotation();
        target = {Disc(4)->GetCentre().x + slot.radius * std::cos(a), Disc(4)->GetCentre().y + slot.radius * std::sin(a)};
    }
    const double flight = 0.5 * std::hypot(target.x - from.x, target.y - from.y);
    EXPECT_NEAR(RunUntil(Step(S::kLand), 2.0), flight, 0.02);
    EXPECT_EQ(m_scene.CountWeights(4), 1);
    EXPECT_NEAR(RunUntilTrue([&] { return !TransformOf(Disc(4))->IsRotating(); }, 1.0), 0.4, 0.03);
    EXPECT_NEAR(DiscDegrees(4), 240.0f, 0.05f);

    // On a full disc.
    Press(TopWeight(5));
    Frame(kFrameStep);
    ReleaseAt(Disc(0)->GetCentre());
    EXPECT_TRUE(Playing(S::kSoundSentBack));
    Run(1.5);
    EXPECT_EQ(CountsNow(), (Counts{6, 5, 2, 6, 1, 1}));

    // Below the play area the drag ends by itself, even over a disc.
    Press(TopWeight(1));
    m_pointer.PointAt(pixelToWorld(512, 700));
    Frame(kFrameStep);
    EXPECT_FALSE(m_scene.IsDragging());
    EXPECT_EQ(m_scene.GetHeldWeight(), nullptr);
    Run(1.5);
    EXPECT_EQ(CountsNow(), (Counts{6, 5, 2, 6, 1, 1}));
    EXPECT_TRUE(AllWeightsResting());
}

// Presses reaching two overlapping weights lift the first only; a weight flying home cannot be
// lifted; a disc whose last room is kept for a weight flying home takes no other weight. No
// weight is ever left beside the discs.
TEST_F(cScene58Test, NoWeightIsLostToOverlappingPressesOrFlightsHome)
{
    EnterScene();
    iGUIComponent* first = TopWeight(0);
    iGUIComponent* second = At(S::kWeightFirst + 4);
    Press(first);
    Press(second);
    EXPECT_EQ(m_scene.GetHeldWeight(), first);
    EXPECT_EQ(m_scene.CountWeights(0), 5);
    Frame(kFrameStep);
    ReleaseAt(Away());
    Frame(kFrameStep);
    ASSERT_TRUE(m_scene.AnyWeightMoving());

    first->SetEnabled(true);
    Press(first);
    EXPECT_EQ(m_scene.GetHeldWeight(), nullptr);

    // Disc 0 has five weights and the flying one's slot: a weight from disc 1 goes home.
    iGUIComponent* other = TopWeight(1);
    Press(other);
    EXPECT_FALSE(Disc(0)->IsEnabled());
    Frame(kFrameStep);
    ReleaseAt(Disc(0)->GetCentre());
    EXPECT_EQ(m_scene.CountWeights(0), 5);
    Run(2.0);
    EXPECT_EQ(CountsNow(), (Counts{6, 5, 2, 6, 1, 1}));
    EXPECT_TRUE(AllWeightsResting());
    EXPECT_FALSE(m_scene.AnyWeightMoving());
    EXPECT_EQ(Text(), LayoutText({6, 5, 2, 6, 1, 1}));
}

// The skip: sound 290 and the opening at once, the layout text kept. The ring taken sets bit 1
// and clears scene 9's mark; later entries go to scene 9 at once.
TEST_F(cScene58Test, TheSkipOpensTheLockAtOnceAndTheTakenRingSendsLaterEntriesBack)
{
    WithSounds();
    cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    EnterScene();
    Move(1, 2);
    const std::wstring kept = Text();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Playing(S::kSoundSolved));
    EXPECT_TRUE(Bit(S::kBitLockOpen));
    EXPECT_EQ(Text(), kept);
    EXPECT_EQ(Recorder().Count(EVT_SKIP_DISABLE), 1);
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_EQ(Recorder().Count(Step(S::kOpening)), 1);
    Run(3.5);
    ASSERT_TRUE(At(S::kRing)->IsEnabled());
    LeaveScene();

    // The ring waits for the next entry.
    EnterScene();
    EXPECT_TRUE(At(S::kRing)->IsEnabled());
    EXPECT_TRUE(Profile().Get().GetSceneRecord(9).map_sceneDiscoveredInterests & (1 << S::kParentMapInterest));
    Click(kGroup, S::kRing);
    EXPECT_TRUE(Bit(S::kBitRingTaken));
    EXPECT_TRUE(S::IsRingTaken());
    EXPECT_FALSE(Profile().Get().GetSceneRecord(9).map_sceneDiscoveredInterests & (1 << S::kParentMapInterest));
    ASSERT_NE(Recorder().Last(EVT_COLLECT_ITEM), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, At(S::kRing));
    EXPECT_TRUE(IsItemFound(S::kRing));
    Click(kGroup, S::kRing);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Recorder().Count(kGotoScene9), 1);
    EXPECT_FALSE(At(S::kRing)->IsVisible());
    EXPECT_FALSE(At(S::kRing)->IsEnabled());
    EXPECT_FALSE(Profile().Get().GetSceneRecord(9).map_sceneDiscoveredInterests & (1 << S::kParentMapInterest));
    EXPECT_EQ(Text(), kept);
}

// A skip one frame after a weight is lifted, or one frame into its flight home, puts every
// weight back on its disc at once: the lock opens with the layout the record holds, and the
// button let go later over another disc places nothing.
TEST_F(cScene58Test, ASkipWhileAWeightIsHeldOrFliesHomeOpensTheLockWithTheKeptLayout)
{
    for (const bool flying : {false, true}) {
        SCOPED_TRACE(flying ? "flying" : "held");
        for (int b = 0; b < 32; ++b)
            Profile().Get().GetSceneRecord(58).SetBit(b, false);
        Text() = LayoutText({6, 5, 2, 6, 1, 1});
        EnterScene();
        const Counts counts = CountsNow();
        const std::wstring kept = Text();
        Press(TopWeight(2));
        Frame(kFrameStep);
        if (flying) {
            ReleaseAt(Away());
            Frame(kFrameStep);
            ASSERT_TRUE(m_scene.AnyWeightMoving());
        }
        Post(EVT_PUZZLE_SKIPPED);
        EXPECT_FALSE(m_scene.IsDragging());
        EXPECT_EQ(m_scene.GetHeldWeight(), nullptr);
        EXPECT_TRUE(AllWeightsResting());
        Frame(kFrameStep);
        ReleaseAt(Disc(4)->GetCentre());
        Run(4.0);
        EXPECT_EQ(CountsNow(), counts);
        EXPECT_TRUE(AllWeightsResting());
        EXPECT_EQ(Text(), kept);
        for (int k = 0; k < D::kWeights; ++k)
            EXPECT_FALSE(At(S::kWeightFirst + k)->IsEnabled()) << k;
        LeaveScene();
    }
}

// A skip one frame into a reset finds the default layout standing at once: every weight shown
// on its disc, and none takes a press in the opening lock.
TEST_F(cScene58Test, ASkipDuringAResetOpensTheLockOnTheDefaultLayout)
{
    Text() = LayoutText({6, 5, 2, 6, 1, 1});
    EnterScene();
    Post(EVT_PUZZLE_RESET);
    Frame(kFrameStep);
    ASSERT_TRUE(m_scene.IsBusy());
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_FALSE(m_scene.IsBusy());
    Run(4.0);
    D layout;
    layout.LoadDefault();
    Counts want{};
    for (int d = 0; d < D::kDiscs; ++d)
        want[d] = layout.CountWeights(d);
    EXPECT_EQ(CountsNow(), want);
    EXPECT_TRUE(Text().empty());
    for (int k = 0; k < D::kWeights; ++k) {
        EXPECT_FLOAT_EQ(At(S::kWeightFirst + k)->GetAlpha(), 1.0f) << k;
        EXPECT_FALSE(At(S::kWeightFirst + k)->IsEnabled()) << k;
    }
    EXPECT_EQ(Recorder().Count(Step(S::kResetDone)), 0);
}

TEST_F(cScene58Test, HintsPointAtTheRingOnlyWhileItWaitsInTheOpenLock)
{
    EnterScene();
    Post(EVT_HINT_REQUEST);
    ASSERT_NE(Recorder().Last(EVT_HINT_NONE_REDIRECT), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 9);
    EXPECT_EQ(Recorder().Count(EVT_HINT_SHOW_POS), 0);
    LeaveScene();

    Profile().Bit(58, S::kBitLockOpen);
    EnterScene();
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->Payload<cHintTarget>(), nullptr);
    EXPECT_NEAR(hint->Payload<cHintTarget>()->x, -0.0053f, 1e-5f);
    EXPECT_NEAR(hint->Payload<cHintTarget>()->y, 0.1255f, 1e-5f);

    Profile().Found(S::kRing);
    Post(EVT_HINT_REQUEST);
    EXPECT_EQ(Recorder().Count(EVT_HINT_SHOW_POS), 1);
    EXPECT_EQ(Recorder().Count(EVT_HINT_NONE_REDIRECT), 2);
}

// The disc under the mouse glows while a weight is held; the glow turns with its disc.
TEST_F(cScene58Test, TheDiscUnderAHeldWeightGlowsAndTheGlowTurnsWithIt)
{
    EnterScene();
    Press(TopWeight(1));
    iGUIComponent* glow = At(S::kGlowFirst + 1);
    Post(Step(S::kGlowOn), Disc(1));
    Run(0.12);
    EXPECT_NEAR(glow->GetAlpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(glow->GetRotation(), Disc(1)->GetRotation(), 1e-5f);
    Run(0.3);
    EXPECT_NEAR(glow->GetRotation(), Disc(1)->GetRotation(), 1e-5f);
    Post(Step(S::kGlowOff), Disc(1));
    Run(0.12);
    EXPECT_NEAR(glow->GetAlpha(), 0.0f, 1e-3f);
    ReleaseAt(Disc(1)->GetCentre());
    EXPECT_EQ(m_scene.CountWeights(1), 5);
}

// A stored text that is not a layout gives the default layout.
TEST_F(cScene58Test, AMalformedStoredLayoutGivesTheDefault)
{
    Text() = L"7,0|" + LayoutText({6, 5, 2, 6, 1, 1}).substr(4);
    EnterScene();
    EXPECT_EQ(CountsNow(), (Counts{6, 5, 2, 6, 1, 1}));
    LeaveScene();
    Text() = LayoutText({7, 4, 2, 6, 1, 1}).substr(0, 84);
    EnterScene();
    EXPECT_EQ(CountsNow(), (Counts{6, 5, 2, 6, 1, 1}));
}

// --- The judgement ---

// A leave, by the map or the back button, between the last weight's drop and the lock's opening
// 0.56 s later: the lock is opened as the scene goes, the balanced layout kept, and the next
// entry shows it open with the ring to take.
TEST_F(cScene58Test, LeavingBeforeTheLockOpensOpensItForGood)
{
    cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    const struct {
        const char* what;
        double after;
        bool byBack;
    } cases[] = {
        {"in the frame of the drop, by the map", 0.0, false},
        {"while the discs turn, by the map", 0.3, false},
        {"just before the opening, by the back button", 0.53, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Profile().Bit(58, S::kBitLockOpen, false).Bit(58, S::kBitRingTaken, false);
        Profile().Get().foundInvObjects.clear();
        Text() = LayoutText({6, 1, 5, 2, 4, 3});
        EnterScene();
        Press(TopWeight(4));
        Frame(kFrameStep);
        ReleaseAt(Disc(5)->GetCentre());
        Run(c.after);
        ASSERT_TRUE(m_scene.IsSolved());
        ASSERT_FALSE(Bit(S::kBitLockOpen));
        if (c.byBack)
            Post(Step(S::kLeave));
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitLockOpen));
        EXPECT_TRUE(S::IsLockOpen());
        D saved;
        ASSERT_TRUE(saved.Load(Text()));
        saved.PlaceAll();
        EXPECT_TRUE(saved.IsSolved()) << "the balanced layout is kept";

        Recorder().Clear();
        EnterScene();
        Run(0.1);
        ExpectOpenLock();
        LeaveScene();
    }
}

// A reset pressed while the balanced discs wait for their opening is refused: the lock opens on
// the layout that balanced it.
TEST_F(cScene58Test, AResetBeforeTheLockOpensIsRefused)
{
    for (double after : {0.0, 0.3, 0.53}) {
        SCOPED_TRACE(after);
        Profile().Bit(58, S::kBitLockOpen, false);
        Text() = LayoutText({6, 1, 5, 2, 4, 3});
        EnterScene();
        Press(TopWeight(4));
        Frame(kFrameStep);
        ReleaseAt(Disc(5)->GetCentre());
        Run(after);
        ASSERT_FALSE(Bit(S::kBitLockOpen));
        Post(EVT_PUZZLE_RESET);
        Run(1.5);
        EXPECT_TRUE(Bit(S::kBitLockOpen));
        EXPECT_EQ(CountsNow(), (Counts{6, 1, 5, 2, 3, 4}));
        D saved;
        ASSERT_TRUE(saved.Load(Text()));
        saved.PlaceAll();
        EXPECT_TRUE(saved.IsSolved()) << "the balanced layout is kept";
        LeaveScene();
    }
}

// Entering judges the layout the record keeps: balanced discs saved with the lock shut open it.
TEST_F(cScene58Test, BalancedDiscsSavedShutOpenTheLockOnEntry)
{
    cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    Text() = LayoutText({0, 4, 5, 5, 3, 4});
    EnterScene();
    Run(0.1);
    EXPECT_TRUE(Bit(S::kBitLockOpen));
    ExpectOpenLock();
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    Run(0.1);
    ExpectOpenLock();
    EXPECT_EQ(Text(), LayoutText({0, 4, 5, 5, 3, 4}));
}

// Leaving at any moment leaves nothing of the scene pending: mid-drag, mid-flight, mid-reset,
// mid-opening; the next entry shows the stored layout.
TEST_F(cScene58Test, ReleaseLeavesNothingPendingWhateverRuns)
{
    WithSounds();
    enum { kDrag, kFlight, kReset, kOpening };
    for (int moment : {kDrag, kFlight, kReset, kOpening}) {
        EnterScene();
        Move(1, 2);
        switch (moment) {
        case kDrag:
            Press(TopWeight(3));
            Frame(kFrameStep);
            break;
        case kFlight:
            Press(TopWeight(3));
            Frame(kFrameStep);
            ReleaseAt(Away());
            break;
        case kReset:
            Post(EVT_PUZZLE_RESET);
            Run(0.35);
            break;
        case kOpening:
            Post(EVT_PUZZLE_SKIPPED);
            Run(1.5);
            break;
        }
        const std::wstring stored = Text();
        LeaveScene();
        Frame(kFrameStep);
        EXPECT_TRUE(NothingPending()) << moment;
        EXPECT_EQ(Gui().FindGroup(kGroup), nullptr) << moment;
        EXPECT_EQ(m_scene.GetHeldWeight(), nullptr);
        EXPECT_FALSE(m_scene.IsBusy());
        EXPECT_FALSE(m_scene.IsDragging());
        EXPECT_FALSE(Playing(S::kSoundPlaced));
        EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 0);

        EnterScene();
        EXPECT_TRUE(AllWeightsResting()) << moment;
        D expected;
        expected.Load(stored);
        expected.PlaceAll();
        for (int d = 0; d < D::kDiscs; ++d)
            EXPECT_EQ(m_scene.CountWeights(d), expected.CountWeights(d)) << moment << " disc " << d;
        LeaveScene();
        Text().clear();
        Profile().Bit(58, S::kBitLockOpen, false);
    }
}

} // namespace
