/*
 * These tests drive the scene of the three-ring disc puzzle from entry to exit and check what it
 * writes to the profile, shows in its components and posts to the event queue. A typical test
 * prepares the profile, calls EnterScene, posts clicks, then runs frames and reads the recorder,
 * so profile changes have to come before the entry that should see them. The disc's state exists
 * twice, as twelve turn counts in the scene and as text in the scene record, and many checks
 * compare the two. Further tests cover lights, hints, the greeting and its melody. The second
 * fixture adds a real skip button on top of the first and follows its countdown through the same
 * puzzle.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/iSoundPlayer.h"
#include "game/hud/cSkipButton.h"
#include "game/hud/sHudState.h"
#include "game/scenes/scene12/cScene12.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kRoom = SceneGroupId(12);
constexpr int kHourglass = SceneGroupId(12, 1);
constexpr int kDrawer = SceneGroupId(12, 2);
// A quarter turn in radians. A piece's expected rotation is its turn count times this value, so -5
// turns give -5 * kQuarter and are not wrapped into one full circle.
constexpr float kQuarter = 1.57079633f;
using Turns = cScene12::Turns;

// Indices 0 to 3 are ring A, 4 to 7 ring B and 8 to 11 ring C, the order in which the stored text
// lists them. The values are raw: -5 and -2 stay as they are until the first exchange reduces
// them.
const Turns kDefaultTurns = {1, 3, 1, -5, 0, 1, -1, 0, 2, -1, 1, -2};

// The scene is entered by each test itself and not by SetUp, so that a test can still change the
// profile, the sound or the dialogues beforehand.
class cScene12Test : public HandBuiltSceneTest<cScene12> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/Scene12/");
        // The text file is UTF-16 little endian: the byte order mark comes first, and each ASCII
        // character is followed by a zero byte. Appending the zero as a char keeps it in the
        // string, where a plain literal would end at it.
        std::string bytes = "\xFF\xFE";
        for (char ch : std::string("hourglass_puzzle_help=Turn the rings\r\n")) {
            bytes += ch;
            bytes += '\0';
        }
        Tree().Write("data/scene12/text.txt", bytes);
        // With this bit set the greeting stays out of the way. Tests about the greeting clear it
        // again before they enter.
        Profile().Bit(12, 0); // the greeting has been heard
    }
    // A sound engine with a mixer the test drives and short tones for the puzzle's sounds.
    void WithSound()
    {
        OpenSound();
        WriteTones("data/scene12/", {179, 180, 181, 182});
    }
    bool Playing(int id) { return cSoundEngine::Instance().IsSfxPlaying(id); }
    // Silences the four puzzle sounds, so that a following Playing() can only be true if the
    // action under test started the sound anew.
    void StopAll()
    {
        for (int id = 179; id <= 182; ++id)
            cSoundEngine::Instance().StopSfx(id, 0.0f);
    }

    iGUIComponent* Piece(int k) { return Component(kHourglass, cScene12::kFirstPiece + k); }
    iGUIComponent* Highlight(int k) { return Component(kHourglass, cScene12::kFirstHighlight + k); }
    // The pointer enters the pieces, then the button is released over them: every one of them
    // posts its click, as the GUI does for all enabled components under the pointer.
    void ClickPieces(std::initializer_list<int> pieces)
    {
        // Both loops are needed: all pieces must be hovered before the first click arrives. With
        // {9, 5} the scene then knows both when it handles the click on 9, and can choose 5.
        for (int k : pieces)
            Post(Step(cScene12::kPieceEnter), Piece(k));
        for (int k : pieces)
            Post(Step(cScene12::kPieceClick), Piece(k));
    }
    // A reference into the scene record and not a copy, so each call shows what the scene has
    // written by then.
    std::wstring& Text() { return Profile().Get().GetSceneRecord(12).extrainfo; }
};

// Traces one exchange from the default disc. Piece 4 has 0 turns and piece 5 has 1, and d = 2 is
// added to the first and taken from the second: 0 + 2 = 2 and 1 - 2 = -1, the latter stored as 3.
TEST_F(cScene12Test, AnEmptyTextStartsFromTheDefaultAndAnExchangeStoresReducedValues)
{
    WithSound();
    EnterScene();
    EXPECT_EQ(Text(), cScene12::kDefaultDiscText);
    EXPECT_EQ(Text().size(), 33u);
    // Entering keeps the raw defaults; the text is filled in but nothing is reduced yet.
    EXPECT_EQ(m_scene.GetTurns(), kDefaultTurns);
    EXPECT_NEAR(Piece(3)->GetRotation(), -5 * kQuarter, 1e-4);
    EXPECT_NEAR(Highlight(9)->GetRotation(), -kQuarter, 1e-4);

    ClickPieces({4});
    EXPECT_EQ(m_scene.GetSelected(), 4);
    StopAll();
    // Piece 5 sits a quarter further than its place: d = 1 + 1 - 0 - 0 = 2.
    ClickPieces({5});
    EXPECT_TRUE(Playing(181));
    // The exchange rewrites the whole disc, including rings that were not touched. A negative
    // count is raised by four once: -1 becomes 3, -2 becomes 2, and -5 becomes -1, which is still
    // negative.
    EXPECT_EQ(Text(), L"A:1,3,1,-1;B:2,3,3,0;C:2,3,1,2");
    EXPECT_EQ(m_scene.GetTurns(), (Turns{1, 3, 1, -1, 2, 3, 3, 0, 2, 3, 1, 2}));
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_TRUE(m_scene.IsBusy());

    // The count is taken after the exchange has started, so the difference covers just the turns
    // that end during the following 0.4 seconds.
    const int turnsDone = Recorder().Count(Step(cScene12::kTurnDone));
    Run(0.4);
    EXPECT_EQ(Recorder().Count(Step(cScene12::kTurnDone)) - turnsDone, 2) << "piece and highlight of the selection";
    EXPECT_FALSE(m_scene.IsBusy());
    EXPECT_NEAR(Piece(4)->GetRotation(), 2 * kQuarter, 1e-3);
    EXPECT_NEAR(Highlight(4)->GetRotation(), 2 * kQuarter, 1e-3);
    // On screen the piece turns on to -1 quarter although 3 is stored. Both are the same
    // direction, and the turn runs the short computed way without a jump by a full circle.
    EXPECT_NEAR(Piece(5)->GetRotation(), -kQuarter, 1e-3);
    EXPECT_NEAR(Highlight(5)->GetAlpha(), 0.0f, 1e-4);
    EXPECT_FALSE(Bit(1));

    // The next visit reads the stored values back.
    LeaveScene();
    EnterScene();
    EXPECT_EQ(m_scene.GetTurns(), (Turns{1, 3, 1, -1, 2, 3, 3, 0, 2, 3, 1, 2}));
    // After re-entry the rotation comes from the stored 3, not from the -1 the piece had on screen
    // before the scene was left.
    EXPECT_NEAR(Piece(5)->GetRotation(), 3 * kQuarter, 1e-4);
}

TEST_F(cScene12Test, AStoredTextNotOfTheStoredFormGivesTheDefault)
{
    // Each entry breaks one rule: wrong field count, missing or extra ring, trailing characters,
    // wrong separator, ring order, lower case, a space, a plus sign, a lone minus, an empty field,
    // a count outside -5 to 5, a number too large for an int, or a fraction.
    const wchar_t* malformed[] = {
        L"garbage",
        L"A:1,2,3;B:0,0,0,0;C:0,0,0,0",
        L"A:1,2,3,0;B:0,0,0,0",
        L"A:1,2,3,0;B:0,0,0,0;C:0,0,0,0;",
        L"A:1,2,3,0;B:0,0,0,0;C:0,0,0,0,7",
        L"A:1,2,3,0,B:0,0,0,0;C:0,0,0,0",
        L"B:0,0,0,0;A:1,2,3,0;C:0,0,0,0",
        L"a:1,2,3,0;b:0,0,0,0;c:0,0,0,0",
        L"A: 1,2,3,0;B:0,0,0,0;C:0,0,0,0",
        L"A:+1,2,3,0;B:0,0,0,0;C:0,0,0,0",
        L"A:-,2,3,0;B:0,0,0,0;C:0,0,0,0",
        L"A:1,,3,0;B:0,0,0,0;C:0,0,0,0",
        L"A:6,0,0,0;B:0,0,0,0;C:0,0,0,0",
        L"A:0,0,0,0;B:0,0,0,0;C:0,0,0,-6",
        L"A:2147483648,0,0,0;B:0,0,0,0;C:0,0,0,0",
        L"A:99999999999999999999,0,0,0;B:0,0,0,0;C:0,0,0,0",
        L"A:1.5,0,0,0;B:0,0,0,0;C:0,0,0,0",
    };
    for (const wchar_t* text : malformed) {
        // Narrowing character by character is enough for the trace, since the texts are plain
        // ASCII.
        SCOPED_TRACE(std::string(text, text + std::wcslen(text)));
        // 7 lies outside the accepted range of -5 to 5, so a value written before the parser gave
        // up would show.
        Turns parsed{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_FALSE(cScene12::ParseDiscText(text, parsed));
        EXPECT_EQ(parsed, (Turns{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7})) << "a refused text leaves the values alone";

        Profile().ExtraInfo(12, text);
        EnterScene();
        EXPECT_EQ(m_scene.GetTurns(), kDefaultTurns);
        EXPECT_EQ(Text(), cScene12::kDefaultDiscText);
        // Piece 11 has -2 turns in the default. Checking the last piece shows that the fallback
        // reached the components and not just the stored text.
        EXPECT_NEAR(Piece(11)->GetRotation(), -2 * kQuarter, 1e-4);
        LeaveScene();
    }

    // Both limits, -5 and 5, are accepted, and formatting the parsed values gives the same text
    // back. Parsing and formatting do not reduce anything; that happens in the exchange.
    Turns parsed{};
    ASSERT_TRUE(cScene12::ParseDiscText(L"A:-5,5,0,3;B:-3,0,0,1;C:0,2,0,-1", parsed));
    EXPECT_EQ(parsed, (Turns{-5, 5, 0, 3, -3, 0, 0, 1, 0, 2, 0, -1}));
    EXPECT_EQ(cScene12::FormatDiscText(parsed), L"A:-5,5,0,3;B:-3,0,0,1;C:0,2,0,-1");
}

// Sound 180 goes with a selection and 181 with an exchange, so the sounds tell the two outcomes of
// a click apart, next to the selected index and the stored text.
TEST_F(cScene12Test, APieceOfAnotherRingOnlyReselects)
{
    WithSound();
    EnterScene();
    ClickPieces({0});
    EXPECT_TRUE(Playing(180));
    EXPECT_EQ(m_scene.GetSelected(), 0);
    Run(0.3);
    EXPECT_NEAR(Highlight(0)->GetAlpha(), 1.0f, 1e-4) << "the selection keeps the light of its hover";

    StopAll();
    // The pointer over a piece of ring B and one of ring C: the smaller index is taken.
    ClickPieces({9, 5});
    EXPECT_TRUE(Playing(180));
    EXPECT_FALSE(Playing(181));
    EXPECT_EQ(m_scene.GetSelected(), 5);
    EXPECT_EQ(m_scene.GetTurns(), kDefaultTurns);
    EXPECT_EQ(Text(), cScene12::kDefaultDiscText);
    Run(0.3);
    // The light moves with the selection: piece 0 loses its highlight once piece 5 is selected.
    EXPECT_NEAR(Highlight(0)->GetAlpha(), 0.0f, 1e-4);

    // The selected piece clicked again with nothing newly hovered does nothing.
    StopAll();
    // The click is posted without an enter before it, so no piece is newly hovered and the scene
    // has nothing to select or exchange.
    Post(Step(cScene12::kPieceClick), Piece(5));
    EXPECT_FALSE(Playing(180));
    EXPECT_EQ(m_scene.GetSelected(), 5);

    // While a turn runs, a piece of the same ring only reselects.
    ClickPieces({6});
    EXPECT_TRUE(m_scene.IsBusy());
    ClickPieces({4});
    ClickPieces({7});
    EXPECT_EQ(m_scene.GetSelected(), 7);
    // No frame has run since the exchange, so its turns cannot have ended. The selection of 7 is
    // what rules out a second exchange, because an exchange would have left -1.
    EXPECT_EQ(Recorder().Count(Step(cScene12::kTurnDone)), 0);
}

// The disc is one exchange away from whole. For pieces 4 and 5 with turns 1 and -1, d = 1 - 1 - 0
// - 1 = -1, which gives 1 - 1 = 0 and -1 + 1 = 0. Ring A already has one of its accepted
// arrangements.
TEST_F(cScene12Test, RingAHalfTurnedWithBAndCWholeOpensTheDoor)
{
    WithSound();
    Profile().ExtraInfo(12, L"A:0,2,0,2;B:1,-1,0,0;C:0,0,0,0");
    EnterScene();
    Gui().ShowGroup(kHourglass, false, false);
    Click(kRoom, 2);
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_ENABLE));
    // The mask 2 is bit 1 of the interests. Opening the hourglass sets it, and solving the puzzle
    // has to clear it again.
    EXPECT_TRUE(Profile().Get().GetSceneRecord(12).map_sceneDiscoveredInterests & 2);

    ClickPieces({4});
    // Cleared between the two clicks, so that the events checked below, and the count of piece
    // enters, belong to the solving click.
    Recorder().Clear();
    ClickPieces({5});
    EXPECT_TRUE(Bit(1));
    EXPECT_TRUE(Playing(182));
    EXPECT_EQ(Text(), L"A:0,2,0,2;B:0,0,0,0;C:0,0,0,0");
    EXPECT_FALSE(Profile().Get().GetSceneRecord(12).map_sceneDiscoveredInterests & 2);
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, 110082);
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_NORMAL_MODE));

    // RunUntil returns the time since its own start. The disc hides 0.8 seconds after the solving
    // click and the door follows 0.2 later, one second in total.
    EXPECT_NEAR(RunUntil(Step(cScene12::kHideDisc), 2.0), 0.8, 0.03);
    EXPECT_EQ(Recorder().Last(Step(cScene12::kHideDisc))->param, 0);
    EXPECT_NEAR(RunUntil(Step(cScene12::kShowDoor), 2.0), 0.2, 0.03);
    EXPECT_EQ(Recorder().Last(Step(cScene12::kShowDoor))->param, 0);
    ASSERT_TRUE(Recorder().Saw(Step(cScene12::kCageReady)));
    EXPECT_EQ(Recorder().Last(Step(cScene12::kCageReady))->frame,
              Recorder().Last(Step(cScene12::kShowDoor))->frame)
        << "the cage is offered with the door";
    // The glow reuses the piece enter event, one for each of the twelve pieces. The extra one is
    // the enter that ClickPieces posted for piece 5 after the recorder was cleared.
    EXPECT_EQ(Recorder().Count(Step(cScene12::kPieceEnter)), 12 + 1) << "the glow runs around the disc";
    Run(0.5);
    for (int k = 0; k < cScene12::kPieceCount; ++k) {
        EXPECT_FALSE(Piece(k)->IsEnabled()) << k;
        EXPECT_NEAR(Piece(k)->GetAlpha(), 0.0f, 1e-4) << k;
    }
    // The open door is shown in two places, in the close-up and in the room, and both pictures
    // have to be fully faded in.
    EXPECT_NEAR(Component(kHourglass, 20247)->GetAlpha(), 1.0f, 1e-4);
    EXPECT_NEAR(Component(kRoom, 19)->GetAlpha(), 1.0f, 1e-4);
    EXPECT_TRUE(Component(kHourglass, cScene12::kBirdCage)->IsEnabled());
}

TEST_F(cScene12Test, OnlyTheFourArrangementsOfRingAWithBAndCWholeCount)
{
    struct sCase {
        Turns turns;
        bool whole;
    };
    // Ring A may hold 0 or 2 if opposite pieces agree, which gives four arrangements; rings B and
    // C need 0 throughout. The counts are compared as they stand: -2 is not accepted for 2, nor -4
    // for 0, although the pieces would look the same.
    const sCase cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},   {{0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {{2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},   {{2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {{0, 2, 0, 2, 0, 2, 0, 2, 0, 0, 0, 0}, false},  {{2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 2, 0}, false},
        {{2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, false},  {{0, -2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {{0, 0, 0, 0, 0, 0, 0, -4, 0, 0, 0, 0}, false}, {{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(cScene12::IsDiscWhole(c.turns), c.whole) << cScene12::FormatDiscText(c.turns).c_str();
}

// Skipping sets the turns to zero in the scene but leaves the stored text as the player left it.
// The solved bit, not the text, decides what later visits show.
TEST_F(cScene12Test, TheSkipSolvesWithoutRewritingTheText)
{
    Profile().ExtraInfo(12, L"A:1,2,3,0;B:0,0,0,0;C:0,0,0,1");
    EnterScene();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(1));
    EXPECT_EQ(Text(), L"A:1,2,3,0;B:0,0,0,0;C:0,0,0,1");
    EXPECT_EQ(m_scene.GetTurns(), Turns{});
    for (int k = 0; k < cScene12::kPieceCount; ++k)
        EXPECT_FALSE(Piece(k)->IsEnabled()) << k;
    EXPECT_NEAR(RunUntil(Step(cScene12::kHideDisc), 2.0), 0.8, 0.03);
    Run(0.5);

    // A confirmation arriving after the puzzle is solved runs nothing again.
    Post(EVT_PUZZLE_SKIPPED);
    // Long enough for a second run of the 0.8 second wait to show up in the count below, if the
    // repeated event had started one.
    Run(1.5);
    EXPECT_EQ(Recorder().Count(Step(cScene12::kHideDisc)), 1);

    // Every later visit shows the door open, whatever the text says.
    LeaveScene();
    EnterScene();
    EXPECT_FALSE(Piece(0)->IsEnabled());
    // Exact comparisons on purpose: on re-entry the end state is set at once, with no fade that
    // could leave a value close to it.
    EXPECT_EQ(Piece(0)->GetAlpha(), 0.0f);
    EXPECT_EQ(Component(kHourglass, 20247)->GetAlpha(), 1.0f);
    EXPECT_EQ(Component(kRoom, 19)->GetAlpha(), 1.0f);
}

// Whole, the disc takes no move while its glow runs and before it hides: its pieces go out of
// input with the solving exchange, and later clicks change nothing.
TEST_F(cScene12Test, TheSolvedDiscTakesNoMoveBeforeItHides)
{
    Profile().ExtraInfo(12, L"A:0,2,0,2;B:1,-1,0,0;C:0,0,0,0");
    EnterScene();
    Gui().ShowGroup(kHourglass, false, false);
    Click(kRoom, 2);
    ClickPieces({4});
    ClickPieces({5});
    ASSERT_TRUE(Bit(1));
    for (int k = 0; k < cScene12::kPieceCount; ++k)
        EXPECT_FALSE(Piece(k)->IsEnabled()) << k;
    // The turn is over after 0.35 seconds, but the disc hides only at 0.8. A refused click in
    // between can therefore not be put down to a running turn.
    Run(0.35);
    ASSERT_FALSE(m_scene.IsBusy());
    // ClickPieces posts the events straight to the pieces, past the enabled check of the GUI, so
    // the scene itself has to refuse them.
    ClickPieces({0});
    ClickPieces({1});
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_EQ(Text(), L"A:0,2,0,2;B:0,0,0,0;C:0,0,0,0");
    EXPECT_TRUE(cScene12::IsDiscWhole(m_scene.GetTurns()));
    Run(1.5);
    EXPECT_EQ(Recorder().Count(Step(cScene12::kHideDisc)), 1);
}

// Bounds the lights from both sides: the maximum must stay under its limit but come close to it,
// and the minimum must fall below one half. A light that stands still fails one of the two.
TEST_F(cScene12Test, LampsStayAtMostOneAndTheFireplaceGlowAtMostNineTenths)
{
    EnterScene();
    // The minimum starts at 1 and the maximum at 0, the ends of the alpha range, so the samples
    // replace them.
    float most[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float least[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    iGUIComponent* lights[4] = {Component(kRoom, 35), Component(kRoom, 36), Component(kDrawer, 20275),
                                Component(kRoom, 32)};
    // 3000 frames of 0.0731 seconds cover about 219 seconds of flicker, enough samples for the
    // peaks to come near their limits.
    for (int i = 0; i < 3000; ++i) {
        Frame(0.0731);
        for (int l = 0; l < 4; ++l) {
            ASSERT_NE(lights[l], nullptr);
            most[l] = std::max(most[l], lights[l]->GetAlpha());
            least[l] = std::min(least[l], lights[l]->GetAlpha());
        }
    }
    for (int l = 0; l < 3; ++l) {
        EXPECT_LE(most[l], 1.0f) << l;
        EXPECT_GT(most[l], 0.95f) << l;
        EXPECT_LT(least[l], 0.5f) << l;
    }
    EXPECT_LE(most[3], 0.9f);
    EXPECT_GT(most[3], 0.85f);
    EXPECT_LT(least[3], 0.5f);
}

TEST_F(cScene12Test, TheCageGivesTheValveOneUpdateLaterAndBackClosesTheEmptiedHourglass)
{
    // With the solved bit set the scene starts with the door open and the cage on offer, so the
    // disc need not be played here.
    Profile().Bit(12, 1);
    EnterScene();
    Gui().ShowGroup(kHourglass, false, false);
    iGUIComponent* valve = Component(kHourglass, cScene12::kValveHandle);
    ASSERT_TRUE(Component(kHourglass, cScene12::kBirdCage)->IsEnabled());
    EXPECT_FALSE(valve->IsEnabled());

    Click(kHourglass, cScene12::kBirdCage);
    EXPECT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_FALSE(Component(kHourglass, 20245)->IsVisible());
    EXPECT_FALSE(valve->IsEnabled());
    // One frame is the point of the test: the valve must not be clickable in the update that takes
    // the cage, or the same click could reach both.
    Frame(1.0 / 60.0);
    EXPECT_TRUE(valve->IsEnabled());
    // The test enters the find in the profile itself. The scene looks there when it decides
    // whether the hourglass is empty.
    Profile().Found(cScene12::kBirdCage);

    // Back with only the cage taken keeps the close-up open.
    const int closes = Recorder().Count(EVT_ZOOM_CLOSE);
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), closes);

    Click(kHourglass, cScene12::kValveHandle);
    Profile().Found(cScene12::kValveHandle);
    // The reward's flight into the bag holds the input in a group above the close-up.
    Gui().AddGroup(103181);
    Gui().ShowGroup(103181, false, false);
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), closes + 1);
    // With both objects taken the room's way into the hourglass is closed as well, so the player
    // cannot open an empty close-up.
    EXPECT_FALSE(Component(kRoom, 2)->IsEnabled());
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, 110082);
}

TEST_F(cScene12Test, TheSlideBoxShowsOpenOnceItsCrankHasTurned)
{
    struct sCase {
        int bit;
        bool open;
    };
    // The case without the bit has to run first, because the loop sets the bit of scene 60 and
    // does not clear it.
    for (const sCase c : {sCase{-1, false}, sCase{5, true}}) {
        SCOPED_TRACE(c.bit);
        if (c.bit >= 0)
            Profile().Bit(60, c.bit);
        EnterScene();
        EXPECT_EQ(Component(kRoom, 27)->IsVisible(), c.open);
        EXPECT_EQ(Component(kRoom, 28)->IsVisible(), !c.open);
        LeaveScene();
    }
}

TEST_F(cScene12Test, TheGreetingPlaysOnTheFirstVisitOnly)
{
    // Undoes the bit that SetUp has set, which makes this entry a first visit.
    Profile().Bit(12, 0, false);
    Dialogues().Add(cScene12::kDialogue);
    EnterScene();
    EXPECT_NEAR(RunUntil(Step(cScene12::kGreeting), 1.0), 0.5, 0.03);
    EXPECT_TRUE(Bit(0));
    EXPECT_TRUE(Dialogues().IsPlaying(cScene12::kDialogue));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, cScene12::kDialogue);
    ASSERT_NE(avatar->Payload<std::wstring>(), nullptr);
    EXPECT_EQ(*avatar->Payload<std::wstring>(), L"av_090");

    LeaveScene();
    EnterScene();
    Run(1.0);
    // The recorder was not cleared, so the single count is the greeting of the first visit and the
    // second visit has added none.
    EXPECT_EQ(Recorder().Count(Step(cScene12::kGreeting)), 1);
}

TEST_F(cScene12Test, HintsFollowTheRoomsOpenTasks)
{
    struct sCase {
        const char* name;
        std::initializer_list<int> found;
        std::initializer_list<int> used;
        std::initializer_list<int> recipeBits;
        int event;
        int px, py;
    };
    const int cage = cScene12::kBirdCage, valve = cScene12::kValveHandle, slide = cScene12::kPictureSlide1;
    // The order of the cases matters. Found and used items stay in the profile from one case to
    // the next, apart from the three removed at the end of the loop, so later cases rest on the
    // cage, valve and slide of earlier ones.
    const sCase cases[] = {
        {"hourglass first", {}, {}, {}, EVT_HINT_SHOW_POS, 128, 269},
        {"then the drawer", {cage, valve}, {}, {}, EVT_HINT_SHOW_POS, 952, 364},
        {"then the slide box", {cage, valve, slide}, {}, {}, EVT_HINT_SHOW_POS, 759, 546},
        {"handle to fit", {cage, valve, slide, cScene12::kSlideHandle}, {}, {1}, EVT_HINT_SHOW_POS, 759, 546},
        {"sap for the weed killer", {cage, valve, cScene12::kTreeSap}, {slide}, {0, 1}, EVT_HINT_SHOW_POS_KEEP, 478,
         395},
        {"key parts to join", {cage, valve, cScene12::kPearls}, {slide}, {1}, EVT_HINT_SHOW_POS_KEEP, 478, 395},
        {"nothing left", {cage, valve}, {slide}, {1}, EVT_HINT_NONE, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Recipe bits, unlike most items, are reset for each case, so a case lists all the bits it
        // needs.
        Profile().Get().ClearDiscoveredRecipes();
        for (int bit : c.recipeBits)
            Profile().Get().SetRecipeFlag(0, bit);
        for (int item : c.found)
            Profile().Found(item);
        for (int item : c.used)
            Profile().Used(item);
        EnterScene();
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        const sRecordedEvent* answer = Recorder().Last(c.event);
        ASSERT_NE(answer, nullptr);
        if (c.event == EVT_HINT_NONE) {
            // With nothing left the scene answers with its own number, so the receiver can tell
            // which scene had no hint.
            EXPECT_EQ(answer->param, 12);
        } else {
            ASSERT_NE(answer->Payload<cHintTarget>(), nullptr);
            const Vec2 p = pixelToWorld(c.px, c.py);
            EXPECT_NEAR(answer->Payload<cHintTarget>()->x, p.x, 1e-4);
            EXPECT_NEAR(answer->Payload<cHintTarget>()->y, p.y, 1e-4);
        }
        LeaveScene();
        Profile().Get().RemoveItem(cScene12::kSlideHandle);
        Profile().Get().RemoveItem(cScene12::kTreeSap);
        Profile().Get().RemoveItem(cScene12::kPearls);
    }

    // In the hourglass close-up the cage comes first.
    EnterScene();
    Gui().ShowGroup(kHourglass, false, false);
    // The cage was found in the cases above. Taking it out of the inventory makes it the first
    // open task of the close-up again.
    Profile().Get().RemoveItem(cage);
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* answer = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(answer->Payload<cHintTarget>(), nullptr);
    EXPECT_NEAR(answer->Payload<cHintTarget>()->x, pixelToWorld(519, 416).x, 1e-4);
}

TEST_F(cScene12Test, LeavingCancelsTheSolvedDiscsSteps)
{
    Profile().ExtraInfo(12, L"A:0,0,0,0;B:1,-1,0,0;C:0,0,0,0");
    EnterScene();
    ClickPieces({4});
    ClickPieces({5});
    ASSERT_TRUE(Bit(1));
    // At 0.2 seconds the disc has been solved, but hiding it and showing the door are still
    // waiting in the queue.
    Run(0.2);
    LeaveScene();
    // Events recorded up to here, the exit's own included, are skipped. The three seconds that
    // follow exceed the one second the solved sequence takes, so a step left in the queue would
    // arrive.
    const size_t first = Recorder().All().size();
    Run(3.0);
    for (size_t i = first; i < Recorder().All().size(); ++i) {
        const int id = Recorder().All()[i].id;
        EXPECT_FALSE(id >= Step(0) && id <= Step(999)) << id;
    }
}

} // namespace

namespace {

// The lookups of the per-frame lights and the blinking: a wrong id leaves its part still or
// lets the dust ignore the daylight.
TEST_F(cScene12Test, TheLightsFlickerTheDustFollowsTheDaylightAndTheFiguresBlink)
{
    EnterScene();
    iGUIComponent* daylight = Component(kRoom, 37);
    ASSERT_NE(daylight, nullptr);
    const int flickering[] = {32, 33, 34, 35, 36};
    const int eyelids[] = {20279, 20283};
    // Both start values lie outside the alpha range, so the first frame replaces them and the
    // difference reflects real samples.
    float low[5] = {2.0f, 2.0f, 2.0f, 2.0f, 2.0f};
    float high[5] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    bool blinked[2] = {false, false};
    for (int f = 0; f < 6 * 60; ++f) {
        Frame(1.0 / 60.0);
        for (int id : {38, 39}) {
            iGUIComponent* dust = Component(kRoom, id);
            ASSERT_NE(dust, nullptr) << id;
            // Compared exactly and in every frame, because the dust takes over the daylight's
            // alpha; a tolerance would hide a copy that lags by a frame.
            ASSERT_EQ(dust->GetAlpha(), daylight->GetAlpha()) << id << " at frame " << f;
        }
        for (int i = 0; i < 5; ++i) {
            iGUIComponent* light = Component(kRoom, flickering[i]);
            ASSERT_NE(light, nullptr) << flickering[i];
            low[i] = std::min(low[i], light->GetAlpha());
            high[i] = std::max(high[i], light->GetAlpha());
        }
        // The eyelids are visible for short moments, so the flag latches the first sighting within
        // the six seconds.
        for (int i = 0; i < 2; ++i)
            blinked[i] = blinked[i] || Component(kRoom, eyelids[i])->IsVisible();
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(high[i] - low[i], 0.05f) << flickering[i];
    EXPECT_TRUE(blinked[0]);
    EXPECT_TRUE(blinked[1]);
    // The view through the window is the group's first component, where a lookup that falls
    // back would land.
    EXPECT_EQ(Component(kRoom, 21)->GetAlpha(), 1.0f);
}

} // namespace

namespace {

// The music the greeting's melody holds comes back with the kit; the melody itself goes with the
// scene's sounds.
TEST_F(cScene12Test, LeavingDuringTheGreetingMelodyStopsIt)
{
    Profile().Bit(12, 0, false);
    WriteTones("data/Scene12/", {"melody9.ogg", "av_090.ogg"}, 4);
    OpenSound();
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    RunWithSound(1.0);
    ASSERT_TRUE(sound.IsSceneMusicPlaying(cScene12::kMelody));
    LeaveScene();
    // The check comes after some time with the mixer running, which leaves room for a fade to end.
    RunWithSound(1.5);
    EXPECT_FALSE(sound.IsSceneMusicPlaying(cScene12::kMelody));
}

// The HUD's skip as the game runs it: the puzzle's lock in the profile, opened by the puzzle's
// info, counted down every frame while the bar's skip button carries the puzzle tag, and made
// unavailable when a location tells the HUD it is in front.
class cScene12SkipTest : public cScene12Test {
protected:
    // The base SetUp comes first, since the profile, the GUI and the event queue used here are
    // prepared there.
    void SetUp() override
    {
        cScene12Test::SetUp();
        Profile().Difficulty(1);
        Gui().AddGroup(kBar);
        cWindow* button = Gui().AddWindow(kBar);
        button->Init(0, cSkipButton::kButton, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
        Skip() = &m_skip;
        cEventQueue::Instance().AddListener(&ToTheSkip);
    }
    void TearDown() override
    {
        // Cleared before the base TearDown, so events posted while the scene is taken down do not
        // reach a skip button that is about to be destroyed.
        Skip() = nullptr;
        cScene12Test::TearDown();
    }
    // Seconds of frames with the HUD's countdown after each.
    void Play(double seconds)
    {
        SetFrameTime(static_cast<float>(kFrameStep));
        // The small margin keeps rounding in the summed steps from adding a frame: without it, t
        // could end just below the limit and the countdown would lose one step too many.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrameStep) {
            Frame(kFrameStep);
            m_skip.Update();
        }
    }
    void OpenHourglass()
    {
        Gui().ShowGroup(kHourglass, false, false);
        Click(kRoom, 2);
    }
    float Lock() { return Profile().Get().skipLockTime[12]; }
    // A HUD with no current puzzle and the hourglass never opened.
    void Fresh()
    {
        // 1000 marks a lock that was not opened: it differs from the 60 seconds set on opening and
        // from the 1000000 that stands for unavailable, so each change can be told apart.
        m_state = sHudState{};
        Profile().Get().skipLockTime[12] = 1000.0f;
    }

    static constexpr int kBar = 103000;

private:
    // The listener is a plain function without an object, so it finds the current test's button
    // through this static pointer. While it is null, events are ignored.
    static cSkipButton*& Skip()
    {
        static cSkipButton* skip = nullptr;
        return skip;
    }
    static void ToTheSkip(int eventId, void* data, int param)
    {
        if (!Skip())
            return;
        if (eventId == EVT_SKIP_ENABLE)
            Skip()->OnPuzzleEnable(data, param);
        else if (eventId == EVT_SKIP_DISABLE)
            Skip()->OnSkipDisable();
    }

    // m_skip is built from m_state, and members are initialised in the order of their declaration,
    // so m_state has to stay first.
    sHudState m_state;
    cSkipButton m_skip{m_state};
};

// Left unsolved, the hourglass loses its skip as soon as the location is in front again,
// whether the close-up was closed or the scene left and entered anew: the countdown does not
// carry over to the next opening, which shows the skip unavailable.
TEST_F(cScene12SkipTest, LeavingTheHourglassUnsolvedMakesItsSkipUnavailable)
{
    struct sCase {
        const char* name;
        bool closeTheCloseUp;
    };
    // The lock goes from 1000 to 60 on opening, to about 50 after ten seconds, and to 1000000 when
    // the room is in front again. Both ways out have to end at the same value.
    for (const sCase c : {sCase{"close-up closed", true}, sCase{"scene left and entered", false}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        EnterScene();
        EXPECT_FLOAT_EQ(Lock(), 1000.0f) << "entering the location spares a puzzle never opened";
        OpenHourglass();
        EXPECT_FLOAT_EQ(Lock(), 60.0f);
        Play(10.0);
        EXPECT_NEAR(Lock(), 50.0f, 0.1f);
        ASSERT_FALSE(Bit(1));

        if (c.closeTheCloseUp) {
            Post(EVT_ZOOM_CLOSE);
        } else {
            LeaveScene();
            // Leaving alone does not touch the lock. It is the entry that follows which makes the
            // skip unavailable.
            EXPECT_NEAR(Lock(), 50.0f, 0.1f);
            EnterScene();
        }
        EXPECT_FLOAT_EQ(Lock(), 1000000.0f);

        OpenHourglass();
        Play(60.0);
        EXPECT_FLOAT_EQ(Lock(), 1000000.0f) << "opened again, the skip stays unavailable";
        LeaveScene();
    }
}

// Solved by hand, the puzzle ends its own skip with the location's events.
TEST_F(cScene12SkipTest, SolvingTheHourglassEndsItsSkip)
{
    Profile().ExtraInfo(12, L"A:0,2,0,2;B:1,-1,0,0;C:0,0,0,0");
    EnterScene();
    OpenHourglass();
    Play(5.0);
    ClickPieces({4});
    Recorder().Clear();
    ClickPieces({5});
    ASSERT_TRUE(Bit(1));
    EXPECT_FLOAT_EQ(Lock(), 1000000.0f);
    // Ids keeps just the listed events, in the order they came. Equality with the list therefore
    // checks the order and also that each was posted exactly once.
    EXPECT_EQ(Recorder().Ids({EVT_SET_BACK_TARGET, EVT_PUZZLE_MODE_OFF, EVT_SKIP_DISABLE, EVT_HUD_NORMAL_MODE}),
              (std::vector<int>{EVT_SET_BACK_TARGET, EVT_PUZZLE_MODE_OFF, EVT_SKIP_DISABLE, EVT_HUD_NORMAL_MODE}));
}

} // namespace

// Entering judges the disc the record kept: a whole disc with the bit clear opens the door, and an
// open door shows the disc whole whatever the text says; either way no piece takes a click.
TEST_F(cScene12Test, EnteringJudgesTheKeptDisc)
{
    // The two cases contradict themselves on purpose: in one the text is whole but the bit is
    // clear, in the other the bit is set but the text is broken. Both have to end in the same
    // solved state.
    const struct {
        const char* name;
        bool solved;
        const wchar_t* text;
    } cases[] = {
        {"whole, the bit clear", false, L"A:2,0,2,0;B:0,0,0,0;C:0,0,0,0"},
        {"broken, the bit set", true, cScene12::kDefaultDiscText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Record().SetBit(cScene12::kBitHourglassSolved, c.solved);
        Profile().ExtraInfo(12, c.text);
        EnterScene();
        EXPECT_TRUE(Bit(cScene12::kBitHourglassSolved));
        EXPECT_TRUE(cScene12::IsDiscWhole(m_scene.GetTurns()));
        EXPECT_EQ(Component(kRoom, 19)->GetAlpha(), 1.0f) << "the door stands open";
        for (int k = 0; k < cScene12::kPieceCount; ++k)
            EXPECT_FALSE(Piece(k)->IsEnabled()) << k;
        LeaveScene();
    }
}
