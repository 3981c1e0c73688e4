#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/Utf16Bytes.h"

#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenes/scene53/cScene53.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene53;
constexpr int kGroup = SceneGroupId(53, 0);
constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;

class cScene53Test : public HandBuiltSceneTest<cScene53> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/Scene53/");
        Tree().Write("data/Scene53/text.txt",
                     Utf16LeWithBom(u"need_gem=need gem\r\nwrong_wheel=wrong wheel\r\nnot_ready=not ready\r\nhelp=help\r\n"));
    }
    // Gems placed and the gears spun: the wheels answer at once.
    void GemsIn()
    {
        for (int k = 0; k < S::kWheels; ++k)
            Profile().Found(S::kEmerald + k).Used(S::kEmerald + k).Bit(53, S::kBitGemFirst + k);
        Profile().Bit(53, S::kBitActivated);
    }
    void WithSounds()
    {
        OpenSound();
        WriteTones("data/scene53/", {113, 114, 115, 116, 117, 118, 119});
    }
    // A click on wheel k, then the frames of its turn.
    void Turn(int k)
    {
        Click(kGroup, S::kWheelFirst + k);
        Run(0.6);
    }
    void ClearRecord()
    {
        for (int b = 0; b < 32; ++b)
            Profile().Get().GetSceneRecord(53).SetBit(b, false);
    }
    bool NothingPending()
    {
        for (int id = Step(0); id <= Step(999); ++id)
            if (cEventQueue::Instance().IsPending(id)) {
                ADD_FAILURE() << "pending " << id;
                return false;
            }
        return true;
    }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    bool LayersNeutral()
    {
        const plat::Vec2 o = Batch().GetLayerTransformOffset();
        return Batch().GetLayerTransformZoom() == 1.0f && o.x == 0.0f && o.y == 0.0f;
    }
};

TEST(cScene53Turns, ReadsPairsOfIndexAndValue)
{
    struct sCase {
        const char* text;
        std::vector<std::pair<int, int>> pairs;
    };
    const sCase cases[] = {
        {"1:2 2:-2", {{1, 2}, {2, -2}}},
        {"0:-30\t1:70\t2:20", {{0, -30}, {1, 70}, {2, 20}}},
        {" ,3:5,,0:-120 ", {{3, 5}, {0, -120}}},
        {"", {}},
        {"1:", {}},          // a pair without a value ends the list
        {"1:2 x:3", {{1, 2}}}, // so does a pair without an index
    };
    for (const sCase& c : cases) {
        S::sTurn turns[4];
        const int n = S::ReadTurns(c.text, turns, 4);
        ASSERT_EQ(n, static_cast<int>(c.pairs.size())) << c.text;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(turns[i].index, c.pairs[i].first) << c.text;
            EXPECT_EQ(turns[i].value, c.pairs[i].second) << c.text;
        }
    }
    S::sTurn one[1];
    EXPECT_EQ(S::ReadTurns("0:1 1:1 2:1", one, 1), 1);
}

// Each wheel three times, in either order, lights all four and opens the lock: 173010 0.2 s
// after the last turn, the pitcher takes clicks 7.045 s after that with its sparkle.
TEST_F(cScene53Test, TwelveClicksInAnyOrderOpenTheLock)
{
    const std::vector<int> orders[] = {{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, {3, 1, 0, 2, 2, 0, 1, 3, 0, 1, 2, 3}};
    for (const std::vector<int>& order : orders) {
        GemsIn();
        EnterScene();
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            Turn(order[i]);
            EXPECT_FALSE(Bit(S::kBitLockOpen));
        }
        Click(kGroup, S::kWheelFirst + order.back());
        ASSERT_GE(RunUntil(Step(S::kTurnEnded), 1.0), 0.0);
        for (int k = 0; k < S::kWheels; ++k)
            EXPECT_EQ(m_scene.GetWheelPosition(k), 3);
        EXPECT_NEAR(RunUntil(Step(S::kOpenLock), 1.0), 0.2, 0.02);
        EXPECT_TRUE(Bit(S::kBitLockOpen));
        EXPECT_TRUE(S::IsLockOpen());
        EXPECT_FALSE(Enabled(S::kPitcher));
        const double opened = RunUntilTrue([&] { return Enabled(S::kPitcher); }, 9.0);
        EXPECT_NEAR(opened, 7.045, 0.03);
        const sRecordedEvent* sparkle = Recorder().Last(EVT_SHOW_SPARKLE);
        ASSERT_NE(sparkle, nullptr);
        const cSparkleInfo* info = sparkle->Payload<cSparkleInfo>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->target, Component(kGroup, S::kPitcher));
        EXPECT_NEAR(info->x, pixelToWorld(523, 308).x, 1e-5f);
        EXPECT_NEAR(info->y, pixelToWorld(523, 308).y, 1e-5f);
        LeaveScene();
        ClearRecord();
        Recorder().Clear();
    }
}

// A click on wheel 0 turns it a quarter and wheels 1 and 2 half a turn; the record keeps it
// and the next visit shows it.
TEST_F(cScene53Test, ATurnDragsTwoWheelsAndIsKeptForTheNextVisit)
{
    GemsIn();
    EnterScene();
    Turn(0);
    const int expected[S::kWheels] = {1, 2, 2, 0};
    for (int k = 0; k < S::kWheels; ++k)
        EXPECT_EQ(m_scene.GetWheelPosition(k), expected[k]);
    EXPECT_TRUE(Bit(S::kBitWheelsSaved));
    const bool bits[8] = {true, false, false, true, false, true, false, false};
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(Bit(S::kBitWheelFirst + b), bits[b]) << b;
    EXPECT_FALSE(m_scene.IsBusy());
    EXPECT_TRUE(Enabled(S::kWheelFirst));
    LeaveScene();

    EnterScene();
    for (int k = 0; k < S::kWheels; ++k) {
        EXPECT_EQ(m_scene.GetWheelPosition(k), expected[k]);
        EXPECT_NEAR(Component(kGroup, S::kWheelFirst + k)->GetRotation(), -expected[k] * kQuarter, 1e-5f);
        EXPECT_NEAR(Component(kGroup, S::kGlowFirst + k)->GetRotation(), -expected[k] * kQuarter, 1e-5f);
    }
    EXPECT_EQ(m_scene.GetGearAngle(0), 0);
}

// Gear angles are kept as a remainder: any number of turns leaves them inside (-360, 360).
TEST_F(cScene53Test, GearAnglesStayWithinOneTurn)
{
    GemsIn();
    EnterScene();
    for (int i = 0; i < 40; ++i) {
        Turn(i % 3);
        for (int g = 0; g < S::kGears; ++g) {
            EXPECT_GT(m_scene.GetGearAngle(g), -360);
            EXPECT_LT(m_scene.GetGearAngle(g), 360);
        }
    }
}

// A turn during a turn is ignored; before all gems are in a wheel only wobbles.
TEST_F(cScene53Test, BusyWheelsIgnoreClicksAndEarlyWheelsOnlyWobble)
{
    GemsIn();
    EnterScene();
    Click(kGroup, S::kWheelFirst);
    Post(Step(S::kTurnWheel), Component(kGroup, S::kWheelFirst + 3), kItemTargetTag);
    Run(0.6);
    EXPECT_EQ(m_scene.GetWheelPosition(3), 0);
    EXPECT_EQ(m_scene.GetWheelPosition(0), 1);
    LeaveScene();

    ClearRecord();
    Profile().Bit(53, S::kBitGemFirst);
    EnterScene();
    Click(kGroup, S::kWheelFirst);
    EXPECT_EQ(LastText(), L"not ready");
    Run(0.6);
    EXPECT_EQ(m_scene.GetWheelPosition(0), 0);
    EXPECT_NEAR(Component(kGroup, S::kWheelFirst)->GetRotation(), 0.0f, 1e-4f);
}

// What a click on an empty socket does with what the player holds.
TEST_F(cScene53Test, TheSocketsTakeTheirOwnGemOnly)
{
    WithSounds();
    EnterScene();
    Click(kGroup, S::kWheelFirst + 1);
    EXPECT_EQ(LastText(), L"need gem");

    Profile().Found(S::kRuby).Held(S::kRuby);
    Click(kGroup, S::kWheelFirst + 1);
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_RETURN));
    EXPECT_EQ(LastText(), L"wrong wheel");
    EXPECT_FALSE(Bit(S::kBitGemFirst + 1));

    Recorder().Clear();
    Profile().Found(S::kAmethyst).Held(S::kAmethyst);
    Click(kGroup, S::kWheelFirst + 1);
    EXPECT_TRUE(Bit(S::kBitGemFirst + 1));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    const cSoundEngine& sound = cSoundEngine::Instance();
    EXPECT_TRUE(sound.IsSfxPlaying(113) || sound.IsSfxPlaying(114));
    EXPECT_FALSE(Visible(S::kMaskFirst + 1));
    EXPECT_EQ(Component(kGroup, S::kWheelFirst + 1)->GetClickEvent(0.0f, 0.0f), Step(S::kTurnWheel));
    EXPECT_EQ(Recorder().Count(Step(S::kGlowIn)), 1);
    EXPECT_EQ(Recorder().Last(Step(S::kGlowIn))->param, 1);

    // Anything else held is no gem of the lock.
    Recorder().Clear();
    Profile().Found(S::kPitcher).Held(S::kPitcher);
    Click(kGroup, S::kWheelFirst + 2);
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_RETURN));
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));
}

// The fourth gem flashes all four glows, starts the gears and the puzzle; the wheels answer
// once the spin has set bit 4 after 3 s.
TEST_F(cScene53Test, TheLastGemStartsTheGearsAndThePuzzle)
{
    WithSounds();
    for (int k = 0; k < 3; ++k)
        Profile().Found(S::kEmerald + k).Used(S::kEmerald + k).Bit(53, S::kBitGemFirst + k);
    Profile().Found(S::kTopaz).Held(S::kTopaz);
    EnterScene();
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
    Click(kGroup, S::kWheelFirst + 3);
    EXPECT_EQ(Recorder().Count(Step(S::kGlowIn)), 4);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(116));
    EXPECT_TRUE(m_scene.IsBusy());
    const sRecordedEvent* puzzle = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(puzzle, nullptr);
    const sPuzzleRecord* info = puzzle->Payload<sPuzzleRecord>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->sceneNumber, 53);
    EXPECT_FLOAT_EQ(info->skipLockTime, 60.0f);
    EXPECT_EQ(info->instruction, L"help");
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, 0);

    Turn(0);
    EXPECT_EQ(m_scene.GetWheelPosition(0), 0);
    EXPECT_NEAR(RunUntil(Step(S::kGearSpinDone), 3.0) + 0.6, 3.0, 0.03);
    EXPECT_TRUE(Bit(S::kBitActivated));
    Turn(0);
    EXPECT_EQ(m_scene.GetWheelPosition(0), 1);
}

// The skip opens the lock where the wheels stand; on re-entry after the pitcher nothing plays
// and the pitcher and its shadow are gone, and scene 3 reads both bits.
TEST_F(cScene53Test, TheSkipOpensTheLockAndTheEmptyLockComesBackStill)
{
    WithSounds();
    GemsIn();
    EnterScene();
    Turn(2);
    Recorder().Clear();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(S::kBitLockOpen));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(119));
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_DISABLE));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, 110066);
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_NORMAL_MODE));
    EXPECT_FALSE(Enabled(S::kWheelFirst));
    const int kept[S::kWheels] = {2, 0, 1, 2};
    for (int k = 0; k < S::kWheels; ++k)
        EXPECT_EQ(m_scene.GetWheelPosition(k), kept[k]);
    // A second skip does not run the opening again.
    Post(EVT_PUZZLE_SKIPPED);
    ASSERT_GE(RunUntilTrue([&] { return Enabled(S::kPitcher); }, 9.0), 0.0);
    EXPECT_EQ(Recorder().Count(Step(S::kSinkMechanism)), 1);
    EXPECT_TRUE(m_scene.IsShaking());
    Run(1.5);
    EXPECT_FALSE(m_scene.IsShaking());
    EXPECT_TRUE(LayersNeutral());

    Click(kGroup, S::kPitcher);
    EXPECT_TRUE(Bit(S::kBitContentTaken));
    EXPECT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_FALSE(Visible(S::kPitcher));
    EXPECT_TRUE(S::IsLockOpen());
    EXPECT_TRUE(S::IsLockContentTaken());
    LeaveScene();
    Frame(kFrameStep); // cancelled steps leave the queue with the next update

    Recorder().Clear();
    EnterScene();
    Frame(kFrameStep);
    EXPECT_FALSE(Visible(S::kPitcher));
    EXPECT_FALSE(Visible(S::kPitcherShadow));
    for (const sRecordedEvent& e : Recorder().All()) {
        if (e.id == EVT_SHOW_SPARKLE) {
            EXPECT_NE(e.Payload<cSparkleInfo>()->target, Component(kGroup, S::kPitcher));
        }
    }
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(119));
    EXPECT_FALSE(m_scene.IsShaking());
    EXPECT_TRUE(NothingPending());
    // The mechanism stands slid away at once.
    const Vec2 centre = Component(kGroup, 25)->GetCentre();
    EXPECT_NEAR(centre.x, pixelToWorld(269 + 256, 0).x + 1.3f, 1e-3f);
}

// A skip one frame into a turn ends the turn where it was going: the wheels stand there at once,
// are kept, and stay out of input while the lock opens.
TEST_F(cScene53Test, ASkipMidTurnEndsTheTurnWhereItWasGoing)
{
    GemsIn();
    EnterScene();
    Click(kGroup, S::kWheelFirst + 2);
    Frame(kFrameStep);
    ASSERT_TRUE(m_scene.IsBusy());
    Post(EVT_PUZZLE_SKIPPED);
    const int kept[S::kWheels] = {2, 0, 1, 2};
    for (int k = 0; k < S::kWheels; ++k)
        EXPECT_NEAR(Component(kGroup, S::kWheelFirst + k)->GetRotation(), -kept[k] * kQuarter, 1e-4f) << k;
    EXPECT_FALSE(m_scene.IsBusy());
    ASSERT_GE(RunUntilTrue([&] { return Enabled(S::kPitcher); }, 9.0), 0.0);
    EXPECT_EQ(Recorder().Count(Step(S::kTurnEnded)), 0);
    for (int k = 0; k < S::kWheels; ++k) {
        EXPECT_EQ(m_scene.GetWheelPosition(k), kept[k]) << k;
        EXPECT_FALSE(Enabled(S::kWheelFirst + k)) << k;
    }
    LeaveScene();
    EnterScene();
    for (int k = 0; k < S::kWheels; ++k)
        EXPECT_EQ(m_scene.GetWheelPosition(k), kept[k]) << k;
}

// A wheel click that reaches the open lock in the skip's frame turns nothing (the skip keeps the
// wheels), and the pitcher comes out once however often its click arrives.
TEST_F(cScene53Test, TheOpenLockTakesNoTurnAndHandsThePitcherOutOnce)
{
    GemsIn();
    EnterScene();
    Post(EVT_PUZZLE_SKIPPED);
    Click(kGroup, S::kWheelFirst + 0);
    for (int k = 0; k < S::kWheels; ++k)
        EXPECT_EQ(m_scene.GetWheelPosition(k), 0) << k;
    ASSERT_GE(RunUntilTrue([&] { return Enabled(S::kPitcher); }, 9.0), 0.0);
    for (int k = 0; k < S::kWheels; ++k)
        EXPECT_EQ(m_scene.GetWheelPosition(k), 0) << k;

    iGUIComponent* pitcher = Component(kGroup, S::kPitcher);
    Post(Step(S::kPitcherClick), pitcher, pitcher->GetEventTag());
    Post(Step(S::kPitcherClick), pitcher, pitcher->GetEventTag());
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
}

// Leaving mid-slide leaves nothing behind: no step, no shake, the layers at rest.
TEST_F(cScene53Test, ReleaseMidSlideLeavesNothingPending)
{
    GemsIn();
    EnterScene();
    Post(EVT_PUZZLE_SKIPPED);
    Run(4.0);
    ASSERT_TRUE(m_scene.IsShaking());
    ASSERT_FALSE(LayersNeutral());
    LeaveScene();
    Frame(kFrameStep); // cancelled steps leave the queue with the next update
    EXPECT_TRUE(NothingPending());
    EXPECT_FALSE(m_scene.IsShaking());
    EXPECT_TRUE(LayersNeutral());
    EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);

    // The lock was open when the player left: the next visit finishes it at once.
    EnterScene();
    EXPECT_TRUE(Enabled(S::kPitcher));
    EXPECT_TRUE(NothingPending());
}

TEST_F(cScene53Test, HintsPointAtTheNextGemThenThePitcher)
{
    Profile().Found(S::kEmerald).Used(S::kEmerald).Bit(53, S::kBitGemFirst).Found(S::kAmethyst);
    EnterScene();
    Post(EVT_HINT_REQUEST);
    ExpectHintAnswer(Recorder(), HintAt(pixelToWorld(433, 175).x, pixelToWorld(433, 175).y));
    LeaveScene();

    ClearRecord();
    GemsIn();
    Profile().Bit(53, S::kBitLockOpen);
    EnterScene();
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    ExpectHintAnswer(Recorder(), HintAt(pixelToWorld(536, 418).x, pixelToWorld(536, 418).y));

    Click(kGroup, S::kPitcher);
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE_REDIRECT));
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 3);
}

TEST_F(cScene53Test, EnteringTellsTheHudOfSceneThreeAndBackLeadsThere)
{
    EnterScene();
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, 3);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, 110066);
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_IGNORE_RECT_ADD));
    Post(EVT_BACK);
    EXPECT_NEAR(RunUntil(110066, 1.0), 0.5, 0.02);
}

} // namespace

// The twelfth turn opens the lock 0.5 s after the click, when the turn ends, and 0.2 s later: a
// leave at any moment in between keeps the wheels where the turn took them and opens the lock;
// the next visit finds it open with no wheel taking a click.
TEST_F(cScene53Test, ALeaveDuringTheLastTurnOpensTheLock)
{
    for (double moment : {kFrameStep, 0.3, 0.5 + 2 * kFrameStep}) {
        SCOPED_TRACE(moment);
        ClearRecord();
        GemsIn();
        EnterScene();
        for (int k : {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3})
            Turn(k);
        Click(kGroup, S::kWheelFirst + 3);
        Run(moment);
        ASSERT_FALSE(Bit(S::kBitLockOpen)) << "not yet judged";
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitLockOpen));
        EnterScene();
        Frame(kFrameStep);
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsSolved());
        for (int k = 0; k < S::kWheels; ++k) {
            EXPECT_EQ(m_scene.GetWheelPosition(k), 3) << k;
            EXPECT_FALSE(cPuzzleLifecycle::TakesPress(Component(kGroup, S::kWheelFirst + k))) << k;
        }
        LeaveScene();
    }
}

