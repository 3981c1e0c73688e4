#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"
#include "support/Utf16Bytes.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenes/scene43/cScene43.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene43;
constexpr int kBench = SceneGroupId(43, 0);
constexpr int kKeyView = SceneGroupId(43, 1);

// The HUD's answer to EVT_HELD_ITEM_CONSUMED: the held object is used and no longer held.
void ConsumeAsTheHudDoes(int eventId, void*, int)
{
    if (eventId != EVT_HELD_ITEM_CONSUMED)
        return;
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (!profile || !profile->heldItem)
        return;
    profile->MarkItemUsed(profile->heldItem->GetId());
    profile->heldItem = nullptr;
}

// A callback of somebody else (the HUD's, another cartridge's) that leaving must not touch.
struct sForeignCallback : CallbackTarget {
    int calls = 0;
    void OnCallback(int) override { ++calls; }
};

class cScene43Test : public HandBuiltSceneTest<cScene43> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/Scene43/");
        // Every key's text is the key itself, so a test reads which comment was shown.
        std::u16string text;
        auto add = [&text](const wchar_t* key) {
            if (!key)
                return;
            const std::wstring w(key);
            const std::u16string k(w.begin(), w.end());
            text += k + u"=" + k + u"\r\n";
        };
        for (int mask = 0; mask < 16; ++mask) {
            add(S::BeakerCommentKey(mask, 0));
            add(S::BeakerCommentKey(mask, 1));
        }
        for (const wchar_t* key : {L"generic_grinder_comment", L"grind_to_powder_first", L"beaker_comment_no_recipe",
                                   L"need_tweezers", L"need_parts"})
            add(key);
        Tree().Write("data/Scene43/text.txt", Utf16LeWithBom(text));
        // The handle's atlas: four cells, so each turn starts one cell before the last ends.
        Tree().Write("data/Scene43/grinder_handle.xml",
                     "<?xml version=\"1.0\"?>\n<root>\n"
                     "<sprite file=\"h0.png\" index=\"0\" rect=\"0,0,256,256\"/>\n"
                     "<sprite file=\"h1.png\" index=\"1\" rect=\"256,0,256,256\"/>\n"
                     "<sprite file=\"h2.png\" index=\"2\" rect=\"512,0,256,256\"/>\n"
                     "<sprite file=\"h3.png\" index=\"3\" rect=\"768,0,256,256\"/>\n</root>\n");
        cEventQueue::Instance().AddListener(&ConsumeAsTheHudDoes);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    }
    void TearDown() override
    {
        plat::SetCursorPosSource(nullptr);
        HandBuiltSceneTest::TearDown();
    }
    void WithRecipe()
    {
        Profile().Get().ClearDiscoveredRecipes();
        Profile().Get().SetRecipeFlag(0, 0);
        Profile().Get().SetRecipeFlag(0, 1);
    }
    void FoundAndUsed(std::initializer_list<int> items)
    {
        for (int id : items)
            Profile().Found(id).Used(id);
    }
    void Hold(int item) { Profile().Found(item).Held(item); }
    bool ItemFound(int id) { return Profile().Get().IsItemFound(id); }
    bool ItemUsed(int id) { return Profile().Get().IsItemUsed(id); }
    void Press(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        ASSERT_NE(c, nullptr) << id;
        Post(c->GetPressEvent(0.0f, 0.0f), c, c->GetEventTag());
    }
    float AlphaOf(int group, int id) { return Component(group, id) ? Component(group, id)->GetAlpha() : -1.0f; }
    // The pointer at a logical pixel.
    void PointAt(int x, int y)
    {
        plat::SetCursorPosSource([x, y] { return plat::ScreenPoint{x, y}; });
        const Vec2 p = worldToScreen(getMouseWorldPos());
        ASSERT_NEAR(p.x, x, 1.0f);
        ASSERT_NEAR(p.y, y, 1.0f);
    }
    // Parts laid, the close-up open in front of the bench and the tweezers in the hand.
    void TweezersInHand()
    {
        FoundAndUsed({S::kPearls, S::kKeyHalf1, S::kKeyHalf2});
        EnterScene();
        Gui().ShowGroup(kKeyView);
        PointAt(600, 300);
        Press(kKeyView, S::kTweezersArea);
        Frame(kFrameStep);
        ASSERT_EQ(m_scene.GetTweezersState(), S::kTweezersHeld);
    }
    void PickPearl(int i)
    {
        Press(kKeyView, S::kGripFirst + i);
        ASSERT_EQ(m_scene.GetHeldPearl(), i);
        ASSERT_EQ(m_scene.GetTweezersState(), S::kHoldingPearl);
    }
    void SetInto(int j)
    {
        iGUIComponent* socket = Component(kKeyView, S::kSocketAreaFirst + j);
        ASSERT_NE(socket, nullptr);
        ASSERT_TRUE(socket->IsEnabled());
        Post(Step(S::kSocketEnter), socket, -1);
        Click(kKeyView, S::kSocketAreaFirst + j);
    }
    // Right after leaving, cancelled steps still stand in the queue until its next update.
    bool NothingOfTheScenePending()
    {
        Frame(kFrameStep);
        for (int id = Step(0); id <= Step(999); ++id)
            if (cEventQueue::Instance().IsPending(id)) {
                ADD_FAILURE() << "pending " << id;
                return false;
            }
        return true;
    }
    void HintRequest()
    {
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
    }
};

// The flame lit before the fourth pour: the brew comes 1.0 s after the pour; 7.884 s into it
// the bottle takes clicks and sparkles, and at 9.636 s the flame goes out with no second brew.
TEST_F(cScene43Test, TheFourthPourOverTheFlameBrewsAndTheFlameGoesOutAtTheEnd)
{
    WithRecipe();
    FoundAndUsed({S::kGroundSap, S::kGroundMushroom, S::kGroundCoal, S::kPitcher});
    Hold(S::kNectar);
    EnterScene();
    EXPECT_EQ(m_scene.GetIngredientCount(), 3);
    Click(kBench, S::kFlameArea);
    EXPECT_TRUE(Bit(S::kBitFlameLit));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kBrew)));
    Frame(kFrameStep);

    Click(kBench, S::kBeakerArea);
    EXPECT_TRUE(ItemUsed(S::kNectar));
    EXPECT_TRUE(Recorder().Saw(EVT_GIVE_ITEM));
    EXPECT_EQ(Recorder().Last(EVT_GIVE_ITEM)->param, S::kPitcher);
    EXPECT_TRUE(Bit(S::kBitBrewed));
    EXPECT_FALSE(Enabled(kBench, S::kFlameArea));
    EXPECT_NEAR(RunUntil(Step(S::kBrew), 2.0), 1.0, 0.02);
    EXPECT_EQ(m_scene.GetIngredientCount(), 5);
    EXPECT_FALSE(Enabled(kBench, S::kBeakerArea));

    EXPECT_NEAR(RunUntilTrue([&] { return Enabled(kBench, S::kWeedKiller); }, 9.0), 7.884, 0.02);
    const sRecordedEvent* sparkle = Recorder().Last(EVT_SHOW_SPARKLE);
    ASSERT_NE(sparkle, nullptr);
    ASSERT_NE(sparkle->Payload<cSparkleInfo>(), nullptr);
    EXPECT_EQ(sparkle->Payload<cSparkleInfo>()->target, Component(kBench, S::kWeedKiller));
    EXPECT_NEAR(sparkle->Payload<cSparkleInfo>()->x, pixelToWorld(338, 523).x, 1e-5f);

    EXPECT_NEAR(RunUntil(Step(S::kFlameHandle), 3.0), 9.636 - 7.884, 0.03);
    EXPECT_FALSE(Bit(S::kBitFlameLit));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kBrew)));
    Frame(1.0);
    EXPECT_EQ(m_scene.GetIngredientCount(), 5);

    Click(kBench, S::kWeedKiller);
    EXPECT_TRUE(ItemFound(S::kWeedKiller));
    EXPECT_FALSE(Component(kBench, S::kBottleFull)->IsVisible());
}

// With all four poured, lighting the flame brews 1.0 s after the click; the second visit shows
// the bottle offered with the flame off.
TEST_F(cScene43Test, LightingTheFlameAfterTheFourPoursBrewsAndASecondVisitOffersTheBottle)
{
    WithRecipe();
    FoundAndUsed({S::kGroundSap, S::kGroundMushroom, S::kGroundCoal, S::kNectar});
    EnterScene();
    EXPECT_EQ(m_scene.GetIngredientCount(), 4);
    Click(kBench, S::kFlameArea);
    EXPECT_NEAR(RunUntil(Step(S::kBrew), 2.0), 1.0, 0.02);
    Frame(2.0);
    LeaveScene();
    EXPECT_TRUE(NothingOfTheScenePending());

    EnterScene();
    EXPECT_FALSE(Bit(S::kBitFlameLit));
    EXPECT_TRUE(Enabled(kBench, S::kWeedKiller));
    EXPECT_FALSE(Enabled(kBench, S::kBeakerArea));
    EXPECT_FALSE(Enabled(kBench, S::kFlameArea));
    EXPECT_FLOAT_EQ(AlphaOf(kBench, S::kBottleFillLast), 1.0f);
    EXPECT_TRUE(S::AreBeakersGone());
}

// Empty-handed clicks on the beaker alternate between the mask's two comments, starting again
// with the first after a pour; with all four in and the flame off both are "need_fire".
TEST_F(cScene43Test, TheBeakerCommentsAlternateByWhatWasPoured)
{
    struct sCase {
        std::initializer_list<int> used;
        const wchar_t* first;
        const wchar_t* second;
    };
    const sCase cases[] = {
        {{S::kGroundSap, S::kGroundCoal}, L"added_2_treesap_coal", L"consult_recipe_added_2"},
        {{S::kGroundSap, S::kGroundMushroom, S::kGroundCoal, S::kNectar}, L"need_fire", L"need_fire"},
        {{}, L"beaker_comment_have_recipe", L"consult_recipe_added_0"},
    };
    for (const sCase& c : cases) {
        Profile().Get().ClearDiscoveredRecipes();
        WithRecipe();
        FoundAndUsed(c.used);
        EnterScene();
        Click(kBench, S::kBeakerArea);
        EXPECT_EQ(LastText(), c.first);
        Click(kBench, S::kBeakerArea);
        EXPECT_EQ(LastText(), c.second);
        Click(kBench, S::kBeakerArea);
        EXPECT_EQ(LastText(), c.first);
        EXPECT_FALSE(Bit(S::kBitBrewed));
        LeaveScene();
        for (int id : c.used)
            Profile().Get().RemoveItem(id);
    }

    // A pour starts the pair again with the first comment.
    WithRecipe();
    FoundAndUsed({S::kGroundSap});
    EnterScene();
    Click(kBench, S::kBeakerArea);
    EXPECT_EQ(LastText(), L"added_1_treesap");
    Hold(S::kGroundCoal);
    Click(kBench, S::kBeakerArea); // pours the held coal
    EXPECT_TRUE(ItemUsed(S::kGroundCoal));
    Click(kBench, S::kBeakerArea);
    EXPECT_EQ(LastText(), L"added_2_treesap_coal");

    // Without the recipe the beaker has one comment; a raw ingredient goes back to the bag.
    LeaveScene();
    Profile().Get().ClearDiscoveredRecipes();
    Hold(S::kRainbowCoal);
    EnterScene();
    Click(kBench, S::kBeakerArea);
    EXPECT_EQ(LastText(), L"beaker_comment_no_recipe");
    WithRecipe();
    Recorder().Clear();
    Click(kBench, S::kBeakerArea);
    EXPECT_EQ(LastText(), L"grind_to_powder_first");
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_RETURN));
}

// Coal in the grinder: the handle turns three times and the powder lies in the drawer; a visit
// cut short during the grinding finds the powder 0.5 s after Start.
TEST_F(cScene43Test, GrindingFinishesEvenWhenTheSceneIsLeftDuringIt)
{
    WithRecipe();
    Hold(S::kRainbowCoal);
    EnterScene();
    Click(kBench, S::kGrinderArea);
    EXPECT_TRUE(Bit(S::kBitCoalIn));
    EXPECT_TRUE(ItemUsed(S::kRainbowCoal));
    EXPECT_FALSE(Enabled(kBench, S::kGrinderArea));
    ASSERT_GE(RunUntil(Step(S::kTurnHandle), 2.0), 0.0);
    Frame(0.3);
    LeaveScene();
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_FALSE(Bit(S::kBitCoalGround));

    EnterScene();
    EXPECT_FALSE(Enabled(kBench, S::kGrinderArea));
    EXPECT_NEAR(RunUntil(Step(S::kFinishGrinding), 1.0), 0.5, 0.02);
    EXPECT_TRUE(Bit(S::kBitCoalGround));
    EXPECT_TRUE(Enabled(kBench, S::kGroundCoal));

    // The powder taken, the grinder takes the next ingredient.
    Click(kBench, S::kGroundCoal);
    EXPECT_TRUE(ItemFound(S::kGroundCoal));
    Frame(kFrameStep);
    Frame(kFrameStep);
    EXPECT_TRUE(Enabled(kBench, S::kGrinderArea));
}

// A powder is handed out once: a second press in the same visit gives nothing, and on a later
// visit, after it was poured, its drawer area stays off and a press that reaches it anyway
// gives nothing either.
TEST_F(cScene43Test, APowderOnceTakenIsNeverHandedOutAgain)
{
    struct sCase {
        int raw;
        int powder;
        int bitIn;
        int bitGround;
        int take;
    };
    const sCase cases[] = {
        {S::kRainbowCoal, S::kGroundCoal, S::kBitCoalIn, S::kBitCoalGround, S::kTakeCoal},
        {S::kMushroom, S::kGroundMushroom, S::kBitMushroomIn, S::kBitMushroomGround, S::kTakeMushroom},
        {S::kTreeSap, S::kGroundSap, S::kBitSapIn, S::kBitSapGround, S::kTakeSap},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.powder);
        WithRecipe();
        FoundAndUsed({c.raw});
        Profile().Bit(43, c.bitIn).Bit(43, c.bitGround);
        EnterScene();
        ASSERT_TRUE(Enabled(kBench, c.powder));
        Recorder().Clear();
        Click(kBench, c.powder);
        EXPECT_TRUE(ItemFound(c.powder));
        Post(Step(c.take), Component(kBench, c.powder), -1);
        Frame(kFrameStep);
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
        LeaveScene();

        Profile().Used(c.powder);
        EnterScene();
        EXPECT_FALSE(Enabled(kBench, c.powder));
        Recorder().Clear();
        Post(Step(c.take), Component(kBench, c.powder), -1);
        Frame(kFrameStep);
        EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
        LeaveScene();
        for (int id : {c.raw, c.powder})
            Profile().Get().RemoveItem(id);
        Profile().Bit(43, c.bitIn, false).Bit(43, c.bitGround, false);
    }
}

TEST_F(cScene43Test, AFullGrindTurnsTheHandleThreeTimes)
{
    WithRecipe();
    Hold(S::kMushroom);
    EnterScene();
    Click(kBench, S::kGrinderArea);
    EXPECT_TRUE(Bit(S::kBitMushroomIn));
    // 1.0 s to the start, 0.8 s to the first turn, two turns of 0.7 - 0.7 / 4 s, 0.5 s after the last.
    const double done = RunUntil(Step(S::kFinishGrinding), 5.0);
    EXPECT_NEAR(done, 1.0 + 0.8 + 2 * 0.525 + 0.5, 0.05);
    EXPECT_TRUE(Bit(S::kBitMushroomGround));
    EXPECT_TRUE(Enabled(kBench, S::kGroundMushroom));
}

// A pearl on the tray is drawn where the tweezers' tip takes it and a dropped pearl falls back
// to: its picture's middle near the point under the tip (the pictures differ by a few pixels).
TEST_F(cScene43Test, EachTrayPearlIsDrawnWhereTheTweezersTakeIt)
{
    TweezersInHand();
    for (int i = 0; i < 9; ++i) {
        iGUIComponent* drawn = Component(kKeyView, S::kTrayPearlFirst + i);
        iGUIComponent* touched = Component(kKeyView, S::kTrayAreaFirst + i);
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(touched, nullptr);
        const Vec2 a = worldToPixel(drawn->GetCentre());
        const Vec2 b = worldToPixel(touched->GetCentre());
        EXPECT_LE(std::hypot(a.x - b.x, a.y - b.y), 8.0f) << i;
    }
}

// Pearl i picked and socket j clicked set bits 9 + i and 18 + j, whatever the pair.
TEST_F(cScene43Test, APearlGoesIntoAnySocket)
{
    const int pairs[][2] = {{2, 5}, {8, 0}, {0, 8}};
    for (const auto& p : pairs) {
        TweezersInHand();
        PickPearl(p[0]);
        SetInto(p[1]);
        EXPECT_TRUE(Bit(S::kBitPearlFirst + p[0]));
        EXPECT_TRUE(Bit(S::kBitSocketFirst + p[1]));
        EXPECT_FLOAT_EQ(AlphaOf(kKeyView, S::kSocketPearlFirst + p[1]), 1.0f);
        EXPECT_EQ(m_scene.GetTweezersState(), S::kTweezersHeld);
        EXPECT_EQ(m_scene.GetHeldPearl(), -1);
        Frame(kFrameStep);
        EXPECT_FALSE(Enabled(kKeyView, S::kGripFirst + p[0]));
        LeaveScene();
        Profile().Get().GetSceneRecord(43).bits = 0;
    }
}

// A release away from a socket within 0.3 s of the pick keeps the pearl in the tweezers; a
// later one drops it back onto the tray.
TEST_F(cScene43Test, AReleaseAwayFromASocketDropsThePearlOnlyAfterAShortWhile)
{
    TweezersInHand();
    PickPearl(4);
    Frame(0.1);
    Post(EVT_MOUSE_LEFT_UP);
    EXPECT_EQ(m_scene.GetTweezersState(), S::kHoldingPearl);
    EXPECT_EQ(m_scene.GetHeldPearl(), 4);
    Frame(0.25);
    Post(EVT_MOUSE_LEFT_UP);
    EXPECT_EQ(m_scene.GetTweezersState(), S::kTweezersHeld);
    Frame(0.15);
    EXPECT_EQ(m_scene.GetHeldPearl(), -1);
    EXPECT_FLOAT_EQ(AlphaOf(kKeyView, S::kTrayPearlFirst + 4), 1.0f);
    EXPECT_FALSE(Bit(S::kBitPearlFirst + 4));
    EXPECT_TRUE(Enabled(kKeyView, S::kGripFirst + 4));

    // A release over an empty socket leaves it to the socket's click.
    PickPearl(4);
    Post(Step(S::kSocketEnter), Component(kKeyView, S::kSocketAreaFirst + 3), -1);
    Frame(0.5);
    Post(EVT_MOUSE_LEFT_UP);
    EXPECT_EQ(m_scene.GetTweezersState(), S::kHoldingPearl);
}

// The pointer past x 1100 with a pearl: the pearl goes back, the tweezers are put back and the
// pointer shows again.
TEST_F(cScene43Test, LeavingTheAreaPutsThePearlAndTheTweezersBack)
{
    TweezersInHand();
    PickPearl(1);
    Recorder().Clear();
    PointAt(1101, 300);
    Frame(kFrameStep);
    EXPECT_EQ(m_scene.GetTweezersState(), S::kPuttingBack);
    Frame(0.3);
    EXPECT_EQ(m_scene.GetTweezersState(), S::kNoTweezers);
    EXPECT_EQ(m_scene.GetHeldPearl(), -1);
    EXPECT_FLOAT_EQ(AlphaOf(kKeyView, S::kTrayPearlFirst + 1), 1.0f);
    EXPECT_TRUE(Recorder().Saw(EVT_CURSOR_SHOW));
    EXPECT_TRUE(Enabled(kKeyView, S::kTweezersArea));
    EXPECT_TRUE(Enabled(kKeyView, S::kTrayAreaFirst + 1));

    // Without tweezers a pearl answers with a comment.
    Click(kKeyView, S::kTrayAreaFirst + 1);
    EXPECT_EQ(LastText(), L"need_tweezers");
}

// The ninth pearl: bit 27, sound 246, and the key takes clicks after the glow (0.3 + 0.5 s).
TEST_F(cScene43Test, TheNinthPearlFinishesTheKey)
{
    OpenSound();
    std::initializer_list<int> sounds = {227, 228, 229, 230, 231, 232, 233, 234, 235, 236,
                                         237, 238, 239, 240, 241, 242, 243, 244, 245, 246};
    WriteTones("data/scene43/", sounds);
    for (int i = 0; i < 8; ++i)
        Profile().Bit(43, S::kBitPearlFirst + i).Bit(43, S::kBitSocketFirst + i);
    TweezersInHand();
    PickPearl(8);
    SetInto(8);
    EXPECT_TRUE(Bit(S::kBitAllSockets));
    EXPECT_TRUE(S::ArePearlsGone());
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(246));
    EXPECT_EQ(m_scene.GetTweezersState(), S::kKeyFinished);
    EXPECT_FALSE(Component(kBench, S::kBenchPearls)->IsVisible());
    EXPECT_NEAR(RunUntilTrue([&] { return Enabled(kKeyView, S::kGardenKey); }, 2.0), 0.8, 0.03);
    Frame(0.3);
    EXPECT_EQ(m_scene.GetTweezersState(), S::kKeyFinished);

    Press(kKeyView, S::kGardenKey);
    EXPECT_TRUE(ItemFound(S::kGardenKey));
    EXPECT_FALSE(Enabled(kBench, S::kKeyArea));
    LeaveScene();

    EnterScene();
    EXPECT_FALSE(Enabled(kBench, S::kKeyArea));
    EXPECT_FALSE(Component(kBench, S::kBenchKey)->IsVisible());
}

// Checks from outside read the pearl key through its lifecycle: in front while its close-up is
// open (no puzzle mode tells), its board the parts' place, the tweezers and each pearl's grip,
// tray place and socket, solved with the ninth pearl in, when none of them takes a press.
TEST_F(cScene43Test, ThePearlKeyIsReadThroughItsLifecycle)
{
    const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
    for (int i = 0; i < 8; ++i)
        Profile().Bit(43, S::kBitPearlFirst + i).Bit(43, S::kBitSocketFirst + i);
    TweezersInHand();
    EXPECT_TRUE(puzzle.HasPuzzle());
    EXPECT_TRUE(puzzle.IsShown());
    EXPECT_FALSE(puzzle.IsSolved());
    std::vector<iGUIComponent*> board;
    puzzle.GetBoard(board);
    EXPECT_EQ(board.size(), 2u + 3u * S::kPearlCount);
    EXPECT_FALSE(puzzle.IsStuck(false)) << "the last pearl's grip";
    PickPearl(8);
    EXPECT_FALSE(puzzle.IsStuck(false)) << "the last socket";
    SetInto(8);
    Frame(0.3);
    EXPECT_TRUE(puzzle.IsSolved());
    EXPECT_TRUE(std::none_of(board.begin(), board.end(), &cPuzzleLifecycle::TakesPress));
    Gui().HideGroup(kKeyView);
    Frame(kFrameStep);
    EXPECT_FALSE(puzzle.IsShown());
}

// The parts go on the key in any order; the tweezers are offered after the third.
TEST_F(cScene43Test, TheTweezersAreOfferedOnlyWithAllThreeParts)
{
    const int orders[][3] = {{S::kPearls, S::kKeyHalf1, S::kKeyHalf2}, {S::kKeyHalf2, S::kPearls, S::kKeyHalf1}};
    for (const auto& order : orders) {
        EnterScene();
        Gui().ShowGroup(kKeyView);
        Press(kKeyView, S::kPartsArea);
        EXPECT_EQ(LastText(), L"need_parts");
        for (int n = 0; n < 3; ++n) {
            EXPECT_FALSE(Enabled(kKeyView, S::kTweezersArea));
            Hold(order[n]);
            Press(kKeyView, S::kPartsArea);
            EXPECT_TRUE(ItemUsed(order[n]));
            Frame(kFrameStep);
            Frame(kFrameStep);
        }
        EXPECT_TRUE(Enabled(kKeyView, S::kTweezersArea));
        EXPECT_FALSE(Enabled(kKeyView, S::kPartsArea));
        Run(0.3);
        EXPECT_FLOAT_EQ(AlphaOf(kKeyView, S::kTrayPearlFirst + 8), 1.0f);
        LeaveScene();
        for (int id : {S::kPearls, S::kKeyHalf1, S::kKeyHalf2})
            Profile().Get().RemoveItem(id);
    }
}

// Closing the close-up before the parts are laid leaves the tweezers on the table.
TEST_F(cScene43Test, ClosingTheEmptyCloseUpDoesNotOfferTheTweezers)
{
    EnterScene();
    Gui().ShowGroup(kKeyView);
    Post(EVT_ZOOM_CLOSE);
    Frame(0.3);
    EXPECT_FALSE(Enabled(kKeyView, S::kTweezersArea));
}

TEST_F(cScene43Test, HintsFollowTheWorkInHand)
{
    // Grinding under way: nothing at all.
    WithRecipe();
    FoundAndUsed({S::kRainbowCoal});
    Profile().Bit(43, S::kBitCoalIn);
    EnterScene();
    HintRequest();
    for (int id : {EVT_HINT_SHOW_POS, EVT_HINT_NONE, EVT_HINT_NONE_REDIRECT})
        EXPECT_FALSE(Recorder().Saw(id)) << id;
    LeaveScene();

    // Ground coal in the drawer: the drawer.
    Profile().Bit(43, S::kBitCoalGround);
    EnterScene();
    HintRequest();
    ExpectHintAnswer(Recorder(), HintAt(pixelToWorld(812, 512).x, pixelToWorld(812, 512).y));
    LeaveScene();
}

TEST_F(cScene43Test, TheCloseUpHintLeadsTheFirstFreePearlToTheFirstFreeSocket)
{
    FoundAndUsed({S::kPearls, S::kKeyHalf1, S::kKeyHalf2});
    Profile().Bit(43, S::kBitPearlFirst + 0).Bit(43, S::kBitSocketFirst + 0).Bit(43, S::kBitSocketFirst + 1);
    EnterScene();
    Gui().ShowGroup(kKeyView);
    HintRequest();
    const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(hint, nullptr);
    const cHintTarget* target = hint->Payload<cHintTarget>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->kind, 2);
    const Vec2 from = pixelToWorld(401 - 190, 495 + 12); // pearl 1
    const Vec2 to = pixelToWorld(878 - 190, 230 + 12);   // socket 2
    EXPECT_NEAR(target->x, from.x, 1e-5f);
    EXPECT_NEAR(target->y, from.y, 1e-5f);
    EXPECT_NEAR(target->x2, to.x, 1e-5f);
    EXPECT_NEAR(target->y2, to.y, 1e-5f);
}

TEST_F(cScene43Test, WithTheKeyTakenAndNoRecipeTheHintPointsBackToTheRoom)
{
    Profile().Get().ClearDiscoveredRecipes();
    FoundAndUsed({S::kPearls, S::kKeyHalf1, S::kKeyHalf2});
    Profile().Found(S::kGardenKey);
    for (int i = 0; i < 9; ++i)
        Profile().Bit(43, S::kBitPearlFirst + i).Bit(43, S::kBitSocketFirst + i);
    EnterScene();
    HintRequest();
    const sRecordedEvent* none = Recorder().Last(EVT_HINT_NONE_REDIRECT);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->param, 12);
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
}

// Leaving mid-brew with the tweezers in the hand: the pointer shows again, none of the scene's
// steps or bubble callbacks stays pending, and somebody else's callback lives on.
TEST_F(cScene43Test, ReleaseLeavesNothingOfTheScenePending)
{
    WithRecipe();
    FoundAndUsed({S::kGroundSap, S::kGroundMushroom, S::kGroundCoal, S::kNectar});
    FoundAndUsed({S::kPearls, S::kKeyHalf1, S::kKeyHalf2});
    sForeignCallback foreign;
    foreign.Schedule(0, 30.0f);
    EnterScene();
    Click(kBench, S::kFlameArea);
    Frame(1.2);
    Frame(0.5); // the first bubbles rise and call themselves back
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    Gui().ShowGroup(kKeyView);
    PointAt(600, 300);
    Press(kKeyView, S::kTweezersArea);
    EXPECT_TRUE(Recorder().Saw(EVT_CURSOR_HIDE));
    Recorder().Clear();
    LeaveScene();
    EXPECT_TRUE(Recorder().Saw(EVT_CURSOR_SHOW));
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
    EXPECT_FALSE(Gui().FindGroup(kBench));
    EXPECT_FALSE(Gui().FindGroup(kKeyView));
    EXPECT_TRUE(Recorder().Saw(EVT_FOOTSTEPS));
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 2);
    // Only the foreign callback is left, and it still comes.
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    Frame(31.0);
    EXPECT_EQ(foreign.calls, 1);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));

    // The second visit restores the brewed bench from the record, without tweezers in the hand.
    EnterScene();
    EXPECT_EQ(m_scene.GetTweezersState(), S::kNoTweezers);
    EXPECT_TRUE(Enabled(kBench, S::kWeedKiller));
}

// The first visit with the recipe shows it after 1.0 s; map interests 3 and 4 of scene 12.
TEST_F(cScene43Test, StartShowsTheRecipeOnceAndMarksTheRoom)
{
    WithRecipe();
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitRecipeShown));
    EXPECT_NEAR(RunUntil(Step(S::kShowRecipe), 2.0), 1.0, 0.02);
    const cSceneRecord& room = Profile().Get().GetSceneRecord(12);
    EXPECT_NE(room.map_sceneDiscoveredInterests & (1 << S::kInterestWeedKiller), 0);
    Post(Step(S::kKeyClick), Component(kBench, S::kKeyArea), -1);
    EXPECT_NE(room.map_sceneDiscoveredInterests & (1 << S::kInterestKey), 0);
    EXPECT_TRUE(Recorder().Saw(EVT_OPEN_ZOOM));
    bool toldAsTheRoom = false;
    for (const sRecordedEvent& e : Recorder().All())
        toldAsTheRoom = toldAsTheRoom || (e.id == EVT_SCENE_STATE_CHANGED && e.param == 12);
    EXPECT_TRUE(toldAsTheRoom);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, GotoSceneEvent(12));
    LeaveScene();
    EnterScene();
    EXPECT_FLOAT_EQ(AlphaOf(kBench, S::kRecipe), 1.0f);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kShowRecipe)));
}

} // namespace
