#include "support/Utf16Bytes.h"
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenes/scene66/cScene66.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene66;
using Chips = cScene66Chips;
constexpr int kGroup = SceneGroupId(66, 0);
constexpr int kGotoScene19 = 110098;
constexpr float kOnSlot = 1e-4f;

// The text that places chip k on slot slots[k].
std::wstring TextOf(const Chips::Arrangement& slots)
{
    std::wstring text;
    for (int s : slots)
        text += std::to_wstring(s) + L"|";
    return text;
}

// Every chip at home: chip k on slot k.
Chips::Arrangement Solved()
{
    Chips::Arrangement a{};
    for (int k = 0; k < Chips::kChips; ++k)
        a[static_cast<std::size_t>(k)] = k;
    return a;
}

// Solved, but chips a and b (ids) on each other's slots.
Chips::Arrangement SolvedBut(int a, int b)
{
    Chips::Arrangement s = Solved();
    std::swap(s[static_cast<std::size_t>(a - S::kChipFirst)], s[static_cast<std::size_t>(b - S::kChipFirst)]);
    return s;
}

class cScene66Test : public HandBuiltSceneTest<cScene66> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene66/");
        WriteManifestPictures("data/Inventory/maze_stone_part_2_big.png");
        Tree().Write("data/scene66/text.txt", Utf16LeWithBom(u"hint0=A sun-shaped hollow\r\nhelp=Sort the seasons\r\n"));
        Tree().Write("data/scene66/emitter.txt",
                     Utf16LeWithBom(u"m0=emitter0\r\np0=0.0;0.2\r\ne0=<end>\r\nm1=emitter1\r\np1=-0.1;0.03\r\n"
                                    u"e1=<end>\r\nm2=emitter2\r\np2=0.1;0.5\r\ne2=<end>\r\nm3=emitter3\r\n"
                                    u"p3=0.0;-0.4\r\ne3=<end>\r\n"));
    }
    void WithSounds()
    {
        OpenSound();
        WriteTones("data/scene66/", {146, 147, 148, 149, 150});
    }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }

    iGUIComponent* At(int id) { return Component(kGroup, id); }
    iGUIComponent* Chip(int id) { return At(id); }
    iGUIComponent* Copy(int chipId) { return At(chipId + S::kCopyOffset); }
    float HighlightOf(int set) { return At(S::kHighlightFirst + set)->GetAlpha(); }
    std::wstring& Text() { return Profile().Get().GetSceneRecord(66).extrainfo; }

    // The puzzle open with the chips at the slots (none: the default arrangement).
    void EnterOpen(const std::wstring& text = L"")
    {
        Profile().Bit(66, S::kBitOpen).ExtraInfo(66, text);
        EnterScene();
        Frame(kFrameStep);
    }
    // The first frame of a left press on the chip, as the GUI posts it.
    void Press(int chipId)
    {
        iGUIComponent* c = Chip(chipId);
        ASSERT_NE(c, nullptr);
        Post(c->GetPressEvent(0.0f, 0.0f), c, c->GetEventTag());
    }
    // A click on chip a, then a click on chip b, and the swap run to its end.
    void SwapChips(int a, int b)
    {
        Press(a);
        Click(kGroup, a);
        Press(b);
        Click(kGroup, b);
        Run(0.5);
    }
    // The slot a chip's corner stands on, or -1.
    int SlotOfChip(int chipId)
    {
        const Vec2 at = *Chip(chipId)->GetPosition();
        for (int s = 0; s < Chips::kChips; ++s) {
            const Vec2 p = m_scene.Chips().Slot(s);
            if (std::abs(at.x - p.x) < 0.001f && std::abs(at.y - p.y) < 0.001f)
                return s;
        }
        return -1;
    }
    void ExpectArrangement(const Chips::Arrangement& slots)
    {
        for (int k = 0; k < Chips::kChips; ++k) {
            const int id = S::kChipFirst + k;
            const Vec2 p = m_scene.Chips().Slot(slots[static_cast<std::size_t>(k)]);
            for (int partner : {id, id + S::kCopyOffset, id + S::kCoverOffset}) {
                EXPECT_NEAR(At(partner)->GetPosition()->x, p.x, kOnSlot) << partner;
                EXPECT_NEAR(At(partner)->GetPosition()->y, p.y, kOnSlot) << partner;
            }
            const Vec2 shadow = *At(id + S::kShadowOffset)->GetPosition();
            EXPECT_NEAR(shadow.x, p.x + S::ShadowShift().x, kOnSlot) << id;
            EXPECT_NEAR(shadow.y, p.y + S::ShadowShift().y, kOnSlot) << id;
        }
    }
    bool AllChipsEnabled(bool on)
    {
        for (int k = 0; k < Chips::kChips; ++k)
            if (Chip(S::kChipFirst + k)->IsEnabled() != on || Copy(S::kChipFirst + k)->IsEnabled() != on)
                return false;
        return true;
    }
    int Posts(int eventId, int param)
    {
        int n = 0;
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == eventId && e.param == param;
        return n;
    }
    bool Started(int emitterId)
    {
        iParticleEmitter* e = At(emitterId)->AsParticleEmitter();
        return e && e->IsStarted();
    }

    // The disc solved on entry: out of puzzle mode, its chips gone and out of input, and the
    // reward ready to take once.
    void ExpectSolvedDisc()
    {
        EXPECT_TRUE(Bit(S::kBitSolved));
        EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
        EXPECT_FALSE(Chip(124)->IsVisible());
        const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
        EXPECT_TRUE(puzzle.IsSolved());
        EXPECT_TRUE(puzzle.IsLayoutSolved());
        ExpectNoBoardPress(puzzle);
        ASSERT_TRUE(At(S::kMazeStonePart)->IsEnabled());
        Click(kGroup, S::kMazeStonePart);
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
        EXPECT_TRUE(Bit(S::kBitRewardTaken));
    }

    TestPointer m_pointer;
};

// The first visit: the socket takes held objects and sparkles, the chips are covered and out of
// input, scene 19 marks the niche on its map; a click with nothing held, or with any other
// object, shows "hint0" and opens nothing.
TEST_F(cScene66Test, TheSocketWithoutTheSunSymbolOnlyShowsTheHint)
{
    Profile().Found(500050).Held(500050);
    EnterScene();
    iGUIComponent* socket = At(S::kSocket);
    ASSERT_NE(socket, nullptr);
    EXPECT_TRUE(socket->IsEnabled());
    EXPECT_EQ(socket->GetEventTag(), kItemTargetTag);
    EXPECT_NE(At(S::kSocket + 1000), nullptr);
    EXPECT_TRUE(AllChipsEnabled(false));
    EXPECT_TRUE(At(S::kSocketShadow)->IsVisible());
    EXPECT_FALSE(At(S::kCentrePiece)->IsVisible());
    EXPECT_TRUE(Started(S::kMotes));
    EXPECT_TRUE(Started(S::kHaze));
    EXPECT_FALSE(Started(S::kOpeningDust));
    EXPECT_FALSE(At(S::kMazeStonePart)->IsEnabled());
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, Step(S::kLeave));
    EXPECT_EQ(Posts(EVT_SCENE_STATE_CHANGED, 19), 1);
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0);
    EXPECT_TRUE(Profile().Get().GetSceneRecord(19).map_sceneDiscoveredInterests & 1);

    for (int held : {500050, -1}) {
        Profile().Held(held);
        Recorder().Clear();
        Click(kGroup, S::kSocket);
        EXPECT_EQ(LastText(), L"A sun-shaped hollow") << held;
        EXPECT_FALSE(Bit(S::kBitOpen)) << held;
        EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0) << held;
        EXPECT_TRUE(At(S::kSocket)->IsEnabled()) << held;
    }
}

// The sun symbol: sound 146, bit 0, the object used; the centre piece fades in while it
// shrinks to its size with the dust on, the covers fade from 0.8 s and the chips take input
// 0.8 + 0.6 s after the click; the HUD enters puzzle mode with the help text and the reset
// button. The next visit opens at once.
TEST_F(cScene66Test, TheSunSymbolOpensThePuzzleAndTheChipsTakeInputAfterTheOpening)
{
    WithSounds();
    cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
    Profile().Found(S::kSunSymbol).Held(S::kSunSymbol);
    EnterScene();
    Click(kGroup, S::kSocket);
    EXPECT_TRUE(Playing(S::kSoundSunPlaced));
    EXPECT_TRUE(Bit(S::kBitOpen));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_FALSE(At(S::kSocket)->IsEnabled());
    EXPECT_FALSE(At(S::kSocketShadow)->IsVisible());
    iGUIComponent* centre = At(S::kCentrePiece);
    EXPECT_TRUE(centre->IsVisible());
    EXPECT_FLOAT_EQ(centre->GetAlpha(), 0.0f);
    EXPECT_TRUE(Started(S::kOpeningDust));

    const sRecordedEvent* puzzle = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(puzzle, nullptr);
    ASSERT_NE(puzzle->Payload<sPuzzleRecord>(), nullptr);
    EXPECT_EQ(puzzle->Payload<sPuzzleRecord>()->sceneNumber, 66);
    EXPECT_FLOAT_EQ(puzzle->Payload<sPuzzleRecord>()->skipLockTime, 60.0f);
    EXPECT_EQ(puzzle->Payload<sPuzzleRecord>()->instruction, L"Sort the seasons");
    EXPECT_NEAR(puzzle->Payload<sPuzzleRecord>()->textX, -0.6593f, 1e-4f);
    EXPECT_NEAR(puzzle->Payload<sPuzzleRecord>()->textY, 0.4999f, 1e-4f);
    ASSERT_NE(Recorder().Last(EVT_RESET_BUTTON), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);

    Run(0.5);
    EXPECT_FLOAT_EQ(centre->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(At(S::kCoverFirst)->GetAlpha(), 1.0f);
    const double enabled = RunUntilTrue([this] { return AllChipsEnabled(true); }, 2.0);
    EXPECT_NEAR(enabled + 0.5, 1.4, 0.05);
    EXPECT_FALSE(Started(S::kOpeningDust));
    EXPECT_FLOAT_EQ(At(S::kCoverFirst)->GetAlpha(), 0.0f);
    const Vec2 size = *centre->GetSize();
    EXPECT_NEAR(size.x, pixelSizeToWorld(512, 512).x, 1e-4f);
    EXPECT_TRUE(Text().empty());
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_TRUE(AllChipsEnabled(true));
    EXPECT_TRUE(At(S::kCentrePiece)->IsVisible());
    EXPECT_FLOAT_EQ(At(S::kCoverFirst + 7)->GetAlpha(), 0.0f);
    EXPECT_FALSE(At(S::kSocket)->IsEnabled());
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 1);
    ExpectArrangement(Chips::kDefault);
}

// Marking: the first press marks the chip (sound 147, its copy lit in the tint and out of
// input); a press on another chip while one is marked does nothing; a second press on the
// marked chip lets it go and darkens every copy.
TEST_F(cScene66Test, APressMarksASecondPressUnmarksAndAThirdChipIsIgnored)
{
    WithSounds();
    EnterOpen();
    Post(Step(S::kGlowOn), Copy(130));
    EXPECT_FLOAT_EQ(Copy(130)->GetAlpha(), 1.0f);
    Press(130);
    EXPECT_TRUE(Playing(S::kSoundMarked));
    EXPECT_EQ(m_scene.GetSelected(), Chip(130));
    EXPECT_EQ(Recorder().Count(Step(S::kChipMarked)), 1);
    const Vec3 tint = Copy(130)->GetColour();
    EXPECT_FLOAT_EQ(tint.x, 0.6f);
    EXPECT_FLOAT_EQ(tint.y, 0.6f);
    EXPECT_FLOAT_EQ(tint.z, 0.1f);
    EXPECT_FALSE(Copy(130)->IsEnabled());
    // The pointer leaving does not darken the marked chip's copy: it takes no input.
    Frame(kFrameStep);
    EXPECT_FLOAT_EQ(Copy(130)->GetAlpha(), 1.0f);

    Press(141);
    EXPECT_EQ(m_scene.GetSelected(), Chip(130));
    EXPECT_FLOAT_EQ(Copy(141)->GetColour().z, 1.0f);
    EXPECT_TRUE(Copy(141)->IsEnabled());
    EXPECT_EQ(Recorder().Count(Step(S::kChipMarked)), 1);

    Press(130);
    EXPECT_EQ(m_scene.GetSelected(), nullptr);
    EXPECT_FLOAT_EQ(Copy(130)->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Copy(130)->GetColour().z, 1.0f);
    EXPECT_TRUE(Copy(130)->IsEnabled());
    EXPECT_EQ(Recorder().Count(Step(S::kGlowOff)), Chips::kChips);
    // A click over the marked chip itself swaps nothing.
    Press(130);
    Click(kGroup, 130);
    EXPECT_FALSE(m_scene.IsBusy());
    EXPECT_EQ(m_scene.GetSelected(), Chip(130));
}

// A press on A and a click on B: sound 148, every chip and copy out of input and no hover
// lights anything; the two trade places about 0.4 s after the click (shadows, copies and
// covers with them), input comes back, nothing stays marked, and the saved text names twenty
// distinct slots with A and B exchanged.
TEST_F(cScene66Test, PressingOneChipAndClickingAnotherTradesTheirPlaces)
{
    WithSounds();
    EnterOpen();
    const int a = 124;
    const int b = 137;
    const int slotA = SlotOfChip(a);
    const int slotB = SlotOfChip(b);
    ASSERT_EQ(slotA, Chips::kDefault[0]);
    Press(a);
    Click(kGroup, b);
    EXPECT_TRUE(Playing(S::kSoundSwap));
    EXPECT_TRUE(m_scene.IsBusy());
    EXPECT_TRUE(AllChipsEnabled(false));
    Post(Step(S::kGlowOn), Copy(129));
    EXPECT_FLOAT_EQ(Copy(129)->GetAlpha(), 0.0f);
    Run(0.16);
    EXPECT_NEAR(Chip(a)->GetAlpha(), 0.0f, 1e-3f);
    EXPECT_NEAR(Chip(a)->GetSize()->x, pixelSizeToWorld(128, 128).x * 0.9f, 1e-4f);
    EXPECT_NEAR(At(a + S::kShadowOffset)->GetAlpha(), 0.0f, 1e-3f);

    const double done = RunUntilTrue([this] { return !m_scene.IsBusy(); }, 1.0);
    EXPECT_NEAR(0.16 + done, 0.4, 0.05);
    EXPECT_EQ(m_scene.GetSelected(), nullptr);
    Frame(kFrameStep);
    EXPECT_TRUE(AllChipsEnabled(true));
    Chips::Arrangement expected = Chips::kDefault;
    std::swap(expected[static_cast<std::size_t>(a - S::kChipFirst)], expected[static_cast<std::size_t>(b - S::kChipFirst)]);
    ExpectArrangement(expected);
    EXPECT_FLOAT_EQ(Chip(a)->GetAlpha(), 1.0f);
    EXPECT_NEAR(Chip(a)->GetSize()->x, pixelSizeToWorld(128, 128).x, 1e-4f);
    EXPECT_EQ(SlotOfChip(a), slotB);
    EXPECT_EQ(SlotOfChip(b), slotA);

    EXPECT_EQ(Text(), TextOf(expected));
    const std::optional<Chips::Arrangement> saved = Chips::ParseState(Text());
    ASSERT_TRUE(saved.has_value());
    const std::set<int> slots(saved->begin(), saved->end());
    EXPECT_EQ(slots.size(), 20u);
}

// The swap ends with the chip under the pointer lit again.
TEST_F(cScene66Test, TheChipUnderThePointerGlowsAfterTheSwap)
{
    EnterOpen();
    Press(124);
    Click(kGroup, 125);
    Run(0.22);
    m_pointer.PointAt(Chip(124)->GetCentre());
    Run(0.3);
    EXPECT_FLOAT_EQ(Copy(124)->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Copy(125)->GetAlpha(), 0.0f);
}

// A set's fifth chip arriving lights its quarter (sound 149, 0.2 s); one of them leaving fades
// it out again; the other quarters stay as they were.
TEST_F(cScene66Test, ASetLightsWithItsFifthChipAndFadesWhenOneLeaves)
{
    WithSounds();
    // Chips 124, 129 and 134 go round: 124 on slot 5, 129 on slot 10, 134 on slot 0.
    Chips::Arrangement slots = Solved();
    slots[0] = 5;
    slots[5] = 10;
    slots[10] = 0;
    EnterOpen(TextOf(slots));
    Run(0.3);
    EXPECT_FLOAT_EQ(HighlightOf(3), 1.0f);
    for (int set : {0, 1, 2})
        EXPECT_FLOAT_EQ(HighlightOf(set), 0.0f) << set;
    cSoundEngine::Instance().StopSfx(S::kSoundSetDone, 0.0f);

    SwapChips(124, 134);
    Run(0.2);
    EXPECT_TRUE(Playing(S::kSoundSetDone));
    EXPECT_FLOAT_EQ(HighlightOf(0), 1.0f);
    EXPECT_FLOAT_EQ(HighlightOf(1), 0.0f);
    EXPECT_FLOAT_EQ(HighlightOf(2), 0.0f);
    EXPECT_FALSE(Bit(S::kBitSolved));

    SwapChips(124, 134);
    Run(0.2);
    EXPECT_FLOAT_EQ(HighlightOf(0), 0.0f);
    EXPECT_FLOAT_EQ(HighlightOf(3), 1.0f);
}

// The last set: bit 1, every chip out of input, the disc opens 0.2 s later (sound 150, chips,
// shadows and rims slide 0.7 away, the dust on until 0.6 s), the HUD leaves puzzle mode and
// the reward takes input and sparkles 0.6 s after that.
TEST_F(cScene66Test, TheLastSetOpensTheDiscAndUncoversTheReward)
{
    WithSounds();
    EnterOpen(TextOf(SolvedBut(124, 129)));
    const Vec2 upper = At(S::kUpperRim)->GetCentre();
    Press(124);
    Click(kGroup, 129);
    const double solved = RunUntilTrue([this] { return Bit(S::kBitSolved); }, 1.0);
    EXPECT_NEAR(solved, 0.4, 0.05);
    const Vec2 chipUp = Chip(139)->GetCentre();
    const Vec2 chipDown = Chip(124)->GetCentre();
    ASSERT_GT(chipUp.y, 0.0f);
    ASSERT_LT(chipDown.y, 0.0f);
    EXPECT_TRUE(m_scene.IsBusy());
    Frame(kFrameStep);
    EXPECT_TRUE(AllChipsEnabled(false));
    Recorder().Clear();
    const double opened = RunUntil(Step(S::kOpenDisc), 1.0);
    EXPECT_NEAR(opened, 0.2, 0.03);
    EXPECT_TRUE(Playing(S::kSoundDiscOpens));
    EXPECT_TRUE(Started(S::kDiscDust));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, Step(S::kLeave));
    EXPECT_EQ(Recorder().Count(EVT_PUZZLE_MODE_OFF), 1);
    EXPECT_EQ(Recorder().Count(EVT_HUD_NORMAL_MODE), 1);
    EXPECT_FALSE(At(S::kMazeStonePart)->IsEnabled());

    const double ready = RunUntil(Step(S::kRewardReady), 1.0);
    EXPECT_NEAR(ready, 0.6, 0.03);
    EXPECT_TRUE(At(S::kMazeStonePart)->IsEnabled());
    EXPECT_EQ(Recorder().Count(EVT_SHOW_SPARKLE), 1);
    EXPECT_FALSE(Started(S::kDiscDust));
    Run(1.2);
    EXPECT_NEAR(Chip(139)->GetCentre().y, chipUp.y + 0.7f, 1e-3f);
    EXPECT_NEAR(Chip(124)->GetCentre().y, chipDown.y - 0.7f, 1e-3f);
    EXPECT_NEAR(At(S::kUpperRim)->GetCentre().y, upper.y + 0.7f, 1e-3f);
    EXPECT_NEAR(At(S::kInnerShadow)->GetAlpha(), 0.0f, 1e-3f);
    for (int set = 0; set < Chips::kSets; ++set)
        EXPECT_FLOAT_EQ(HighlightOf(set), 1.0f) << set;
}

// The saved text: a new Start places what it names and lights the complete quarters at once;
// a text that is not twenty distinct slots 0..19, each closed by '|', gives the default.
TEST_F(cScene66Test, ANewStartRestoresTheSavedTextAndABadTextGivesTheDefault)
{
    Chips::Arrangement mixed = Chips::kDefault;
    std::swap(mixed[0], mixed[5]);
    EnterOpen(TextOf(SolvedBut(130, 135)));
    Run(0.3);
    ExpectArrangement(SolvedBut(130, 135));
    EXPECT_FLOAT_EQ(HighlightOf(0), 1.0f);
    EXPECT_FLOAT_EQ(HighlightOf(3), 1.0f);
    EXPECT_FLOAT_EQ(HighlightOf(1), 0.0f);
    LeaveScene();

    std::wstring repeated = TextOf(Solved());
    repeated.replace(0, 2, L"1|");
    const std::wstring bad[] = {
        L"21|" + TextOf(Solved()).substr(2), repeated, TextOf(Solved()).substr(2), L"0,1,2", L"x", TextOf(Solved()) + L"3|",
    };
    for (const std::wstring& text : bad) {
        Text() = text;
        EnterScene();
        ExpectArrangement(Chips::kDefault);
        LeaveScene();
    }
}

// Reset with a chip marked: the covers close, the default arrangement is placed, nothing stays
// marked, the quarters that no longer hold their set go dark and the chips take input again.
TEST_F(cScene66Test, ResetWithAChipMarkedGivesTheDefaultUnmarked)
{
    EnterOpen(TextOf(SolvedBut(124, 129)));
    Run(0.3);
    EXPECT_FLOAT_EQ(HighlightOf(2), 1.0f);
    Press(135);
    ASSERT_EQ(m_scene.GetSelected(), Chip(135));
    Post(EVT_PUZZLE_RESET);
    EXPECT_TRUE(m_scene.IsResetLocked());
    EXPECT_EQ(m_scene.GetSelected(), nullptr);
    EXPECT_TRUE(Text().empty());
    Frame(kFrameStep);
    EXPECT_TRUE(AllChipsEnabled(false));
    Post(EVT_PUZZLE_RESET);
    EXPECT_EQ(Recorder().Count(Step(S::kResetPlace)), 0);
    Run(0.2);
    ExpectArrangement(Chips::kDefault);
    Run(0.6);
    EXPECT_FALSE(m_scene.IsResetLocked());
    EXPECT_TRUE(AllChipsEnabled(true));
    EXPECT_FLOAT_EQ(Copy(135)->GetColour().z, 1.0f);
    EXPECT_FLOAT_EQ(At(S::kCoverFirst + 3)->GetAlpha(), 0.0f);
    for (int set = 0; set < Chips::kSets; ++set)
        EXPECT_FLOAT_EQ(HighlightOf(set), 0.0f) << set;
    EXPECT_EQ(Recorder().Count(Step(S::kResetPlace)), 1);
    // Pressing another chip marks it: nothing of the old mark is left.
    Press(140);
    EXPECT_EQ(m_scene.GetSelected(), Chip(140));
}

// Skip: bit 1, the quarters light, the copies go, the disc opens 0.2 s later with the chips as
// they stand; a second skip changes nothing.
TEST_F(cScene66Test, SkipLightsEveryQuarterAndOpensTheDiscOnce)
{
    EnterOpen();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_FALSE(Copy(124)->IsVisible());
    Post(EVT_PUZZLE_SKIPPED);
    Run(0.5);
    for (int set = 0; set < Chips::kSets; ++set)
        EXPECT_FLOAT_EQ(HighlightOf(set), 1.0f) << set;
    EXPECT_EQ(Recorder().Count(Step(S::kOpenDisc)), 1);
    EXPECT_TRUE(AllChipsEnabled(false));
    EXPECT_TRUE(Text().empty());
}

// A skip during a swap drops the swap: its two chips show whole where they stood and slide
// away with the others, and no chip takes input again.
TEST_F(cScene66Test, ASkipDuringASwapDropsTheSwapAndItsChipsSlideAway)
{
    EnterOpen();
    const Vec2 a = Chip(124)->GetCentre();
    Press(124);
    Click(kGroup, 125);
    Run(0.1);
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_FALSE(m_scene.IsBusy());
    EXPECT_EQ(m_scene.GetSelected(), nullptr);
    Run(2.5);
    EXPECT_TRUE(AllChipsEnabled(false));
    EXPECT_EQ(Recorder().Count(Step(S::kOpenDisc)), 1);
    EXPECT_EQ(Recorder().Count(Step(S::kSwapEnd)), 0);
    EXPECT_FLOAT_EQ(Chip(124)->GetAlpha(), 1.0f);
    EXPECT_NEAR(Chip(124)->GetSize()->x, pixelSizeToWorld(128, 128).x, 1e-4f);
    EXPECT_NEAR(Chip(124)->GetCentre().x, a.x, 1e-4f);
    EXPECT_NEAR(Chip(124)->GetCentre().y, a.y + (a.y > 0.0f ? 0.7f : -0.7f), 1e-3f);
    EXPECT_TRUE(Text().empty());
}

// The reward taken: bit 2, scene 19's mark cleared, the window to the bag; every later entry
// goes straight back to scene 19. A visit before that shows the solved niche and the reward.
TEST_F(cScene66Test, TakingTheRewardSendsEveryLaterEntryBackToScene19)
{
    cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    Profile().Bit(66, S::kBitOpen).Bit(66, S::kBitSolved);
    EnterScene();
    EXPECT_FALSE(Chip(124)->IsVisible());
    EXPECT_FALSE(At(S::kCoverFirst)->IsVisible());
    EXPECT_FALSE(At(S::kCentrePiece)->IsVisible());
    EXPECT_FALSE(At(S::kUpperRim)->IsVisible());
    EXPECT_FLOAT_EQ(At(S::kInnerShadow)->GetAlpha(), 0.0f);
    for (int set = 0; set < Chips::kSets; ++set)
        EXPECT_FLOAT_EQ(HighlightOf(set), 1.0f) << set;
    EXPECT_EQ(Recorder().Count(EVT_PUZZLE_MODE_OFF), 1);
    EXPECT_TRUE(Profile().Get().GetSceneRecord(19).map_sceneDiscoveredInterests & 1);
    Run(0.7);
    ASSERT_TRUE(At(S::kMazeStonePart)->IsEnabled());

    Click(kGroup, S::kMazeStonePart);
    EXPECT_TRUE(Bit(S::kBitRewardTaken));
    EXPECT_FALSE(Profile().Get().GetSceneRecord(19).map_sceneDiscoveredInterests & 1);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, At(S::kMazeStonePart));
    EXPECT_TRUE(Profile().Get().IsItemFound(S::kMazeStonePart));
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Recorder().Count(kGotoScene19), 1);
    EXPECT_FALSE(Profile().Get().GetSceneRecord(19).map_sceneDiscoveredInterests & 1);
    Run(1.0);
    EXPECT_EQ(Recorder().Count(Step(S::kRewardReady)), 0);
}

// Hints: the socket while the sun symbol is in the bag, the reward once solved, else scene 19.
TEST_F(cScene66Test, HintsPointAtTheSocketThenTheRewardElseAtScene19)
{
    struct Case {
        bool sunFound;
        bool sunUsed;
        bool solved;
        bool taken;
        float x; // 0: no hint here
        float y;
    } const cases[] = {
        {true, false, false, false, 0.0368f, 0.0383f},
        {true, true, true, false, 0.0263f, -0.0128f},
        {true, true, false, false, 0.0f, 0.0f},
        {false, false, false, false, 0.0f, 0.0f},
        {true, true, true, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Profile().Get().foundInvObjects.clear();
        Profile().Get().usedInvObjects.clear();
        if (c.sunUsed)
            Profile().Used(S::kSunSymbol);
        else if (c.sunFound)
            Profile().Found(S::kSunSymbol);
        Profile().Bit(66, S::kBitOpen, c.solved).Bit(66, S::kBitSolved, c.solved).Bit(66, S::kBitRewardTaken, c.taken);
        EnterScene();
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
        if (c.x != 0.0f) {
            ASSERT_NE(hint, nullptr);
            ASSERT_NE(hint->Payload<cHintTarget>(), nullptr);
            EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->x, c.x);
            EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->y, c.y);
        } else {
            EXPECT_EQ(hint, nullptr);
            EXPECT_EQ(Posts(EVT_HINT_NONE_REDIRECT, 19), 1);
        }
        LeaveScene();
    }
}

// The close button leaves for scene 19 after 0.5 s; the back target does at once.
TEST_F(cScene66Test, CloseAndBackLeadToScene19)
{
    EnterScene();
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(kGotoScene19), 0);
    const double left = RunUntil(kGotoScene19, 1.0);
    EXPECT_NEAR(left, 0.5, 0.03);
    Recorder().Clear();
    Post(Step(S::kLeave));
    EXPECT_EQ(Recorder().Count(kGotoScene19), 1);
}

// Leaving in the middle of the opening, a swap, a reset or the disc's opening leaves nothing of
// the scene pending, and the next visit starts from the record.
TEST_F(cScene66Test, LeavingMidwayLeavesNothingPendingAndTheNextVisitComesFromTheRecord)
{
    cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
    Profile().Found(S::kSunSymbol).Held(S::kSunSymbol);
    EnterScene();
    Click(kGroup, S::kSocket);
    Run(0.3);
    LeaveScene();
    Frame(kFrameStep); // cancelled steps leave the queue at its next update
    EXPECT_TRUE(NothingOfTheScenePending());

    EnterScene();
    Frame(kFrameStep);
    EXPECT_TRUE(AllChipsEnabled(true));
    Press(124);
    Click(kGroup, 125);
    Run(0.22);
    LeaveScene();
    Frame(kFrameStep); // cancelled steps leave the queue at its next update
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_TRUE(Text().empty());

    EnterScene();
    Frame(kFrameStep);
    EXPECT_EQ(m_scene.GetSelected(), nullptr);
    EXPECT_FALSE(m_scene.IsBusy());
    ExpectArrangement(Chips::kDefault);
    SwapChips(124, 125);
    Post(EVT_PUZZLE_RESET);
    Run(0.2);
    LeaveScene();
    Frame(kFrameStep); // cancelled steps leave the queue at its next update
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_FALSE(m_scene.IsResetLocked());

    EnterScene();
    Post(EVT_PUZZLE_SKIPPED);
    Run(0.3);
    LeaveScene();
    Frame(kFrameStep); // cancelled steps leave the queue at its next update
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_TRUE(Bit(S::kBitSolved));

    EnterScene();
    EXPECT_FALSE(Chip(124)->IsVisible());
    Run(0.7);
    EXPECT_TRUE(At(S::kMazeStonePart)->IsEnabled());
}

// A leave, by the map or the back button, at any moment of the swap that completes the seasons
// (before the chips trade places, before the arrangement is saved, before it is judged): the swap
// lands, the disc is solved as the scene goes, and the next entry shows it solved with the reward.
TEST_F(cScene66Test, LeavingDuringTheSolvingSwapSolvesTheDisc)
{
    const struct {
        const char* what;
        double after;
        bool byBack;
    } cases[] = {
        {"one frame into the swap, by the map", kFrameStep, false},
        {"the chips traded, not yet saved, by the map", 0.22, false},
        {"saved, not yet judged, by the back button", 0.3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Profile().Bit(66, S::kBitSolved, false).Bit(66, S::kBitRewardTaken, false);
        EnterOpen(TextOf(SolvedBut(124, 129)));
        Press(124);
        Click(kGroup, 129);
        Run(c.after);
        ASSERT_TRUE(m_scene.IsBusy());
        ASSERT_FALSE(Bit(S::kBitSolved));
        if (c.byBack)
            Post(Step(S::kLeave));
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitSolved));
        EXPECT_TRUE(S::IsSolved());
        EXPECT_EQ(Text(), TextOf(Solved()));

        Recorder().Clear();
        EnterScene();
        Run(0.7);
        ExpectSolvedDisc();
        LeaveScene();
    }
}

// Entering judges the chips the record keeps: every season in its quarter with the bit clear is
// a solved disc.
TEST_F(cScene66Test, ChipsSavedInTheirSeasonsAreSolvedOnEntry)
{
    EnterOpen(TextOf(Solved()));
    Run(0.7);
    ExpectSolvedDisc();
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Recorder().Count(kGotoScene19), 1) << "the reward taken, the niche sends the player back";
}

// A reset one frame into a swap drops the swap: the chips come back in the default arrangement,
// whole, and the record keeps the reset's empty text.
TEST_F(cScene66Test, AResetDuringASwapDropsTheSwapAndSavesNothingOfIt)
{
    EnterOpen();
    Press(124);
    Click(kGroup, 125);
    Frame(kFrameStep);
    ASSERT_TRUE(m_scene.IsBusy());
    Post(EVT_PUZZLE_RESET);
    EXPECT_FALSE(m_scene.IsBusy());
    Run(1.5);
    ExpectArrangement(Chips::kDefault);
    EXPECT_TRUE(Text().empty());
    EXPECT_EQ(Recorder().Count(Step(S::kSwapGrow)), 0);
    for (int id : {124, 125}) {
        EXPECT_FLOAT_EQ(Chip(id)->GetAlpha(), 1.0f) << id;
        EXPECT_NEAR(Chip(id)->GetSize()->x, pixelSizeToWorld(128, 128).x, 1e-4f) << id;
    }
    EXPECT_TRUE(AllChipsEnabled(true));
    EXPECT_EQ(m_scene.PuzzleLifecycle().GetSavedLayoutText(), m_scene.PuzzleLifecycle().GetStartLayoutText());
}

} // namespace
