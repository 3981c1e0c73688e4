/*
 * Plays scene 67 in a test game and checks what the player would see and what the scene stores:
 * the tutorial step of a first arrival, the figures, the theme, the golem's awakening, the ruby,
 * hints, the closing of the close-up and leaving. A test prepares the profile and record, enters
 * the scene, posts clicks or steps, and advances game time with Run or RunUntil. Results are read
 * from recorded events, GUI components and the scene's bits. Profile and record must be set before
 * EnterScene when the test is about a restored state, because the scene builds itself from them.
 * Listeners stand in for the HUD, which is not running here.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/floatParam.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene67/cScene67.h"
#include "game/state/cSceneRecord.h"
#include "game/uikit/uiTexts.h"
#include "Engine/dev/core/cStringTable.h"
#include "support/TheoraTestClip.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace scenekit_test;

namespace {

using S = cScene67;

constexpr int kScene = 67;
// The location and the close-up are separate GUI groups of one scene. A component id has to be
// looked up in the right one, which is why the fixture has L for the location and Z for the
// close-up.
constexpr int kMain = SceneGroupId(67);
constexpr int kZoom = SceneGroupId(67, 1);

class cScene67Test : public HandBuiltSceneTest<cScene67> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        for (const char* folder : {"data/Scene67/", "data/UI/", "data/ui/", "data/Common/", "data/Inventory/"})
            WriteManifestPictures(folder);
        // The scene's text table holds a single key, whose value "slab" is what the socket test
        // later expects as the last shown text.
        Tree().Write("data/Scene67/text.txt", Utf16LeWithBom(u"need_stone_slab=slab\r\n"));
        Dialogues().Add(S::kVoice);
        // Plays the HUD's part when an item is collected. The ruby test relies on it: after the
        // click it expects the ruby to be found in the profile.
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    }
    void TearDown() override
    {
        // The text table and the decode mode are global and would outlast the test. Both are put
        // back here, whether or not the test changed them, so that the next test does not read the
        // tutorial texts or decode in synchronous mode.
        HandBuiltSceneTest::TearDown();
        GetUITextTable().Clear();
        SetTheoraDecodeMode(plat::TheoraDecodeMode::Threaded);
    }

    // A returning player: the intro has played.
    void Returning() { Profile().Bit(kScene, S::kBitIntroPlayed); }
    // A smoke clip of the seconds that the video can play (25 frames a second).
    void WriteSmokeClip(int frames)
    {
        // Decoding in step with the frames keeps the video's length tied to game time instead of
        // to a worker thread. TearDown switches back to threaded decoding.
        SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
        testsupport::TheoraClipSpec spec;
        spec.width = 32;
        spec.height = 32;
        spec.frames = frames;
        Tree().Write("data/Scene67/smoke.ogv", testsupport::MakeTheoraClip(spec));
    }
    // The HUD groups the tutorial and the close-up need.
    void AddHudGroups()
    {
        for (int id : {kHudMainGroup, kHudPanelGroup, kTutorialPanelGroup})
            Gui().AddGroup(id);
    }
    // The golem's close-up in front, as the HUD opens it.
    void OpenCloseUp()
    {
        // The click makes the scene react to the golem. Showing the group is done by hand
        // afterwards, since no HUD is there to do it.
        Click(kMain, S::kGolem);
        Gui().ShowGroup(kZoom);
    }
    // The slab dropped on the socket as the player does it.
    void PlaceSlab()
    {
        // The slab must be in the hand before the socket is clicked, because the scene decides by
        // the held item. Setting the held item to -1 afterwards empties the hand, so later clicks
        // do not carry the slab.
        Profile().Found(S::kSlab).Held(S::kSlab);
        OpenCloseUp();
        Click(kZoom, S::kSocket);
        Profile().Held(-1);
    }

    bool WholeRect(int group)
    {
        // The whole window in world units: x runs from -1 to 1 and y from 1 at the top down to -1
        // at the bottom. Any other rectangle means that the group is currently confined to
        // something else.
        const sWorldRect& r = Gui().FindGroup(group)->GetRect();
        return r.left == -1.0f && r.top == 1.0f && r.right == 1.0f && r.bottom == -1.0f;
    }
    void ExpectHintAtPixel(int event, int x, int y)
    {
        // The hint is specified in pixels but the event carries world coordinates, so the point is
        // converted before it is compared.
        const Vec2 p = pixelToWorld(x, y);
        ExpectHintAnswer(Recorder(), {event, p.x, p.y, 0});
    }
    // Interests are kept as one bit mask in the scene's record; shifting by n and masking with 1
    // isolates interest n.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    iGUIComponent* L(int id) { return Component(kMain, id); }
    iGUIComponent* Z(int id) { return Component(kZoom, id); }
    // The point (0, 0) is the middle of the window. When no input rectangle covers it, the tests
    // take the mouse as blocked.
    bool InputOpen() { return Gui().IsPointInInputRects(0.0f, 0.0f); }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    const CollectibleFound* LastFigure()
    {
        // Gives null when no figure has been reported since the recorder was last cleared, so a
        // caller has to check the result before reading it.
        const sRecordedEvent* e = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        return e ? e->Payload<CollectibleFound>() : nullptr;
    }
};

// --- The first arrival and the tutorial step ---

TEST_F(cScene67Test, TheFirstArrivalInTheTutorialModeShowsTheMapStepAndAClickCompletesIt)
{
    // The groups and the texts have to exist before the scene is entered and its tutorial step
    // begins.
    AddHudGroups();
    Tree().Write("data/Text/ui.txt", Utf16LeWithBom(u"tutorial7=Map step\r\ntutorial7a=Open it\r\ntutorialtitlebar=Tutorial\r\n"));
    GetUITextTable().Load(L"data/Text/ui.txt");
    // Tutorial bits 0 and 2 say that the tutorial question was answered and that the tutorial is
    // on; the case table of the next test names them the same way.
    Profile().Difficulty(1).TutBits({0, 2});
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitIntroPlayed));
    EXPECT_FALSE(InputOpen()) << "blocked from the start";
    // RunUntil returns the seconds it took. The check comes 3.0 s after entering and the panel 1.0
    // s after that, so the mouse stays blocked for about 4 s when the step is due.
    EXPECT_NEAR(RunUntil(EVT_TUTORIAL_CHECK, 4.0), 3.0, 0.03);
    EXPECT_FALSE(InputOpen());
    EXPECT_NEAR(RunUntil(EVT_TUTORIAL_SHOW, 2.0), 1.0, 0.03);
    const sRecordedEvent* shown = Recorder().Last(EVT_TUTORIAL_SHOW);
    ASSERT_NE(shown, nullptr);
    // The event carries the address of the scene's own record, not a copy, so the texts and
    // positions below are read from the scene itself.
    EXPECT_EQ(shown->data, &m_scene.GetTutorialRecord());
    const TutorialStepParams& record = m_scene.GetTutorialRecord();
    ASSERT_NE(record.body, nullptr);
    // The key tutorial7 fills the body and tutorial7a the second text.
    EXPECT_EQ(std::wstring(record.body), L"Map step");
    ASSERT_NE(record.second, nullptr);
    EXPECT_EQ(std::wstring(record.second), L"Open it");
    EXPECT_NE(record.marker1, nullptr) << "the scene's arrow";
    EXPECT_EQ(m_scene.GetTutorialRecord().panelX, 540);
    EXPECT_EQ(m_scene.GetTutorialRecord().marker1Y, -220);
    EXPECT_TRUE(InputOpen());
    EXPECT_FALSE(WholeRect(kMain)) << "the location waits for the panel";

    // The test shows the panel in the HUD's place. The mouse release must then do three things
    // together: store the done bit, hide the panel and give the location its whole rectangle back.
    Gui().ShowGroup(kTutorialPanelGroup);
    Post(EVT_MOUSE_LEFT_UP);
    Run(0.05);
    EXPECT_TRUE(getBit(Profile().Get().tutbits, S::kTutorialDoneBit));
    EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(WholeRect(kMain));
}

// The block of a first arrival lasts until the check, which gives the mouse back whenever the
// step is not due; with the tutorial off the scene never blocks.
TEST_F(cScene67Test, TheFirstArrivalBlockEndsAtTheCheckWhenTheStepIsNotDue)
{
    // The three flags in the middle map to tutorial bit 0, bit 2 and the done bit. The last member
    // is the expected result: whether the mouse is blocked right after entering.
    struct sCase {
        int difficulty;
        bool answered, on, done;
        bool blocked;
    };
    // Blocking depends on the tutorial being on and the step not being done. The first two rows
    // are blocked although the panel never comes, one because of difficulty 2 and the other
    // because the question is unanswered; the last two are not blocked at all.
    constexpr sCase kCases[] = {{2, true, true, false, true},
                                {1, false, true, false, true},
                                {1, true, false, false, false},
                                {1, true, true, true, false}};
    for (const sCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.difficulty << c.answered << c.on << c.done);
        Profile().Difficulty(c.difficulty);
        Profile().Get().tutbits = 0;
        setBit(Profile().Get().tutbits, 0, c.answered);
        setBit(Profile().Get().tutbits, 2, c.on);
        setBit(Profile().Get().tutbits, S::kTutorialDoneBit, c.done);
        // Entering sets the intro bit, so the record is wiped to make every row a first arrival
        // again.
        Record().bits = 0;
        EnterScene();
        EXPECT_EQ(InputOpen(), !c.blocked);
        if (c.blocked) {
            EXPECT_NEAR(RunUntilTrue([this] { return InputOpen(); }, 4.0), 3.0, 0.03);
        }
        // The panel would come 1.0 s after the check, so another 2.0 s is enough to show that it
        // stays away.
        Run(2.0);
        EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW));
        EXPECT_TRUE(InputOpen());
        LeaveScene();
        Recorder().Clear();
    }
}

TEST_F(cScene67Test, LeavingBeforeTheCheckGivesTheMouseBackAndNothingComesLater)
{
    AddHudGroups();
    Profile().Difficulty(1).TutBits({0, 2});
    EnterScene();
    // One second in is well before the check at 3.0 s, so leaving has to cancel an event that is
    // still waiting.
    Run(1.0);
    ASSERT_FALSE(InputOpen());
    LeaveScene();
    EXPECT_TRUE(InputOpen());
    // Cancelled events go with the next queue update, so one frame has to pass before the queue is
    // inspected.
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending(S::kTutorialShow, S::kTutorialShow));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_TUTORIAL_CHECK));
    Run(5.0);
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_CHECK));
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW));
}

// --- The figures, the video and the theme ---

TEST_F(cScene67Test, AFigureClickDuringTheSmokeVideoDoesNothingAndAfterItsDurationCountsTheFigure)
{
    // Fifty frames at 25 a second make a clip of 2.0 s, and that is when the figures are expected
    // to be armed below.
    WriteSmokeClip(50);
    EnterScene();
    ASSERT_NE(L(S::kSmokeVideo), nullptr);
    EXPECT_FALSE(m_scene.AreFiguresArmed());
    // The press is posted straight to the scene, so it is the scene's own armed state that has to
    // refuse it and not the window's hit test.
    Post(Step(S::kFigure3), L(S::kFigureWindow3), -1);
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECTIBLE_FOUND));

    const double armed = RunUntil(Step(S::kArmFigures), 4.0);
    EXPECT_NEAR(armed, 2.0, 0.1);
    for (const auto& [k, window, figure] : {std::tuple{S::kFigure3, S::kFigureWindow3, 3},
                                           std::tuple{S::kFigure17, S::kFigureWindow17, 17}}) {
        Post(Step(k), L(window), -1);
        const CollectibleFound* found = LastFigure();
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->window, L(window));
        EXPECT_EQ(found->texture, nullptr);
        // The figure's number travels in the lift field: 3 for the first window and 17 for the
        // second. The window itself goes along as a pointer and the texture stays null.
        EXPECT_EQ(found->lift, figure);
    }
}

TEST_F(cScene67Test, TreeThreeComesInFrontOfTheSmokeVideoTwoSecondsIntoTheFirstArrival)
{
    EnterScene();
    cGUIMenu* group = Gui().FindGroup(kMain);
    // Finds a component's place in the group's order, where a higher index lies further in front.
    // It gives -1 for an id that is not in the group.
    auto indexOf = [group](int id) {
        for (int i = 0; i < group->GetComponentCount(); ++i)
            if (group->GetComponentAt(i)->GetId() == id)
                return i;
        return -1;
    };
    ASSERT_GE(indexOf(S::kSmokeVideo), 0);
    EXPECT_LT(indexOf(35), indexOf(S::kSmokeVideo));
    EXPECT_NEAR(RunUntil(Step(S::kRaiseTree), 3.0), 2.0, 0.03);
    // Raising the trees moves components about, so the video's index is read again. With the video
    // at n, component 39 must be at n + 1, 40 at n + 2 and so on until 35 at n + 6, in front of
    // the others.
    const int video = indexOf(S::kSmokeVideo);
    int expected = video + 1;
    for (int id : {39, 40, 38, 37, 36, 35})
        EXPECT_EQ(indexOf(id), expected++) << id;
}

TEST_F(cScene67Test, TheFiguresPressAtTheirOwnRectangles)
{
    Returning();
    EnterScene();
    EXPECT_TRUE(m_scene.AreFiguresArmed()) << "armed from Init on a later arrival";
    // The pixel corners give figure 3 an area 32 wide and 45 high, and figure 17 one 21 wide and
    // 35 high. The windows answer to a press, not to a completed click.
    ExpectHitRectAtPixels(L(S::kFigureWindow3), 551, 552, 583, 597);
    ExpectHitRectAtPixels(L(S::kFigureWindow17), 469, 240, 490, 275);
    EXPECT_EQ(L(S::kFigureWindow3)->GetPressEvent(0.0f, 0.0f), Step(S::kFigure3));
    EXPECT_EQ(L(S::kFigureWindow17)->GetPressEvent(0.0f, 0.0f), Step(S::kFigure17));
}

TEST_F(cScene67Test, TheThemePlaysOnlyOnTheFirstArrivalAndGivesTheMusicBack)
{
    // The sound files are written before the sound engine is opened and the scene asks for them.
    WriteTones("data/scene67/", {190, 191, 192, 193, 194});
    WriteTones("data/scene67/", {"melody5.ogg"});
    OpenSound();
    EnterScene();
    cSoundEngine& sound = cSoundEngine::Instance();
    EXPECT_TRUE(sound.IsLoaded(S::kTheme));
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundArrival));
    // A product of 0 silences the music while the theme plays. After leaving it has to settle at
    // 1, even though the theme was cut short.
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f);
    LeaveScene();
    RunWithSound(0.1);
    EXPECT_FALSE(sound.IsLoaded(S::kTheme));
    EXPECT_EQ(sound.GetSettledModifierProduct(0), 1.0f) << "the music comes back when the scene is left mid-theme";

    EnterScene();
    EXPECT_FALSE(sound.IsLoaded(S::kTheme)) << "loaded only before the intro has played";
}

// --- The slab and the awakening ---

TEST_F(cScene67Test, TheSlabWakesTheGolemAndTheRubyComesAfterTheCloseUpShuts)
{
    Returning();
    // This test needs the HUD's answer to the use of the held item, because it expects the event
    // that the slab was consumed.
    cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
    EnterScene();
    OpenCloseUp();
    EXPECT_TRUE(Interest(S::kInterestSlab)) << "opening the close-up marks the slab's place";

    PlaceSlab();
    EXPECT_TRUE(Bit(S::kBitAwake));
    // The mark moves from the slab to the ruby at the moment of the drop, long before the ruby can
    // be taken.
    EXPECT_FALSE(Interest(S::kInterestSlab));
    EXPECT_TRUE(Interest(S::kInterestRuby));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Z(S::kSocket)->IsEnabled()) << "a second drop is impossible";
    EXPECT_FALSE(L(S::kGolem)->IsEnabled());
    EXPECT_FALSE(InputOpen());

    // The close-up stays open for 1.3 s after the drop and the awakening starts 0.2 s after it
    // shuts. The input comes back 13.5 s later, which makes 1.3 + 0.2 + 13.5 = 15.0 s from the
    // drop.
    EXPECT_NEAR(RunUntil(EVT_ZOOM_CLOSE, 2.0), 1.3, 0.03);
    EXPECT_TRUE(Z(S::kCloseUpRuby)->IsVisible());
    EXPECT_TRUE(Z(S::kRuby)->IsEnabled());
    EXPECT_FALSE(Z(S::kCloseUpWhole)->IsVisible());
    EXPECT_NEAR(L(S::kPlacedSlab)->GetAlpha(), 1.0f, 1e-4f);

    EXPECT_NEAR(RunUntil(Step(S::kAwaken), 1.0), 0.2, 0.03);
    EXPECT_FALSE(InputOpen());
    EXPECT_NEAR(RunUntil(Step(S::kInputBack), 14.0), 13.5, 0.03);
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(L(S::kGolem)->IsEnabled());
    EXPECT_TRUE(L(S::kCrackedSlab)->IsVisible());
    // The speech can show itself in several ways, so any one of the three signs is accepted.
    EXPECT_TRUE(Recorder().Saw(EVT_DIALOG_AVATAR) || cNPCDialogs::Instance().IsPlaying(S::kVoice) ||
                Recorder().Saw(Step(S::kGolemSpeaks)));
}

TEST_F(cScene67Test, AnotherObjectOrNoneOnTheSocketOnlySaysWhatIsMissing)
{
    Returning();
    EnterScene();
    // -1 stands for an empty hand, while 500123 is an item other than the slab. Both must leave
    // the socket usable and the golem asleep.
    for (int held : {-1, 500123}) {
        SCOPED_TRACE(held);
        if (held > 0)
            Profile().Found(held).Held(held);
        Recorder().Clear();
        OpenCloseUp();
        Click(kZoom, S::kSocket);
        EXPECT_EQ(LastText(), L"slab");
        EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
        EXPECT_FALSE(Bit(S::kBitAwake));
        EXPECT_TRUE(Z(S::kSocket)->IsEnabled());
        Profile().Held(-1);
    }
}

TEST_F(cScene67Test, TheAwakeningPostsItsTwentyFourStepsAtTheirTimes)
{
    // The delays count from the start of the awakening and never decrease. Several steps share a
    // time, such as the last three at 13.5 s, where the input comes back as the final entry.
    const auto steps = S::AwakeningTimeline();
    const float expected[24] = {0.0f,  0.15f, 0.65f, 1.35f, 1.45f, 1.55f, 2.05f, 4.25f, 4.25f, 4.35f, 4.55f,  4.65f,
                                8.85f, 12.25f, 12.35f, 12.45f, 12.65f, 12.65f, 13.05f, 13.05f, 13.25f, 13.5f, 13.5f, 13.5f};
    const int ids[24] = {S::kGolemSpeaks, S::kWritingIn, S::kEyeIn,   S::kGridIn,  S::kEyeTurn,    S::kShakeOn,
                         S::kEyeTurn,     S::kShakeOff,  S::kFlickerTable, S::kSparkBurst, S::kEyeTurn, S::kJawTable,
                         S::kEyeTurn,     S::kSparkBurst, S::kCrack,  S::kDebris,  S::kDebris,     S::kDebris,
                         S::kEyeOut,      S::kGridOut,   S::kWritingDim, S::kFlickerBurst, S::kGolemBack, S::kInputBack};
    for (int i = 0; i < 24; ++i) {
        EXPECT_NEAR(steps[i].delay, expected[i], 1e-4f) << i;
        EXPECT_EQ(steps[i].step, ids[i]) << i;
    }
    // These are the eye turns at 1.45 s, 2.05 s and 8.85 s. Their params are signed whole numbers,
    // unlike the jaw's below.
    EXPECT_EQ(steps[4].param, 90);
    EXPECT_EQ(steps[6].param, -120);
    EXPECT_EQ(steps[12].param, -80);

    const auto flicker = S::FlickerTable();
    EXPECT_NEAR(flicker.back().delay, 1.66f, 1e-4f);
    EXPECT_EQ(flicker.back().param, 1) << "ends shown";
    EXPECT_NEAR(S::ClosingSeconds(), 0.79f, 1e-4f);
    EXPECT_EQ(S::ClosingFlicker().front().delay, 0.0f);

    const auto jaw = S::JawTable();
    // A jaw step carries its duration as a float packed into the integer param, so it has to be
    // read with ParamToFloat: 0.9 s for the first opening and 1.6 s for the closing at index 12.
    EXPECT_EQ(jaw[0].step, S::kJawOpen);
    EXPECT_EQ(ParamToFloat(jaw[0].param), 0.9f);
    EXPECT_EQ(jaw[12].step, S::kJawClose);
    EXPECT_EQ(ParamToFloat(jaw[12].param), 1.6f);
}

TEST_F(cScene67Test, TheJawMovesForTheDurationItsParamCarries)
{
    Returning();
    EnterScene();
    // GetPosition returns a pointer to the component's current position, so the value is copied
    // before the jaw starts to move.
    const Vec2 rest = *L(S::kJaw)->GetPosition();
    Post(Step(S::kJawOpen), nullptr, FloatToParam(0.5f));
    Run(0.25);
    const Vec2 half = *L(S::kJaw)->GetPosition();
    // The move takes 0.5 s. The first look at 0.25 s falls halfway and this one, at 0.55 s, after
    // its end. World y grows upwards, so opening lowers y.
    Run(0.3);
    const Vec2 open = pixelToWorld(516, 202);
    EXPECT_NEAR(L(S::kJaw)->GetPosition()->x, open.x, 1e-4f);
    EXPECT_NEAR(L(S::kJaw)->GetPosition()->y, open.y, 1e-4f);
    EXPECT_LT(half.y, rest.y);
    EXPECT_GT(half.y, open.y);
}

// --- The shake ---

TEST_F(cScene67Test, TheShakeMovesLayerOneWithinItsLevelAndPutsItBackWhenItEnds)
{
    Returning();
    EnterScene();
    Post(Step(S::kShakeOn));
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frame(kFrameStep);
        // The carrier's x position is used as the strength of the shake, from 0 to 1. The layer's
        // offset and the fist's rotation both scale with it, so at 0.5 the fist turns by 0.1.
        const float level = L(S::kShakeCarrier)->GetPosition()->x;
        const plat::Vec2 offset = Batch().GetLayerTransformOffset();
        ASSERT_EQ(Batch().GetLayerTransformFirst(), 1);
        ASSERT_EQ(Batch().GetLayerTransformLast(), 1);
        EXPECT_LE(std::fabs(offset.x), S::kShakeReach * level + 1e-6f);
        EXPECT_LE(std::fabs(offset.y), S::kShakeReach * level + 1e-6f);
        EXPECT_NEAR(L(S::kFist)->GetRotation(), 0.2f * level, 1e-5f);
        largest = std::max(largest, std::fabs(offset.x));
    }
    // Without this check, a shake that never moved anything would pass all the limits above.
    EXPECT_GT(largest, 0.0f);
    EXPECT_NEAR(L(S::kShakeCarrier)->GetPosition()->x, 1.0f, 1e-4f);
    Run(1.0);
    EXPECT_EQ(Recorder().Count(Step(S::kDustStreak)), S::kStreakCount) << "the last falls 1.95 s in";
    EXPECT_NEAR(L(S::kFirstStreak)->GetAlpha(), 1.0f, 1e-4f);

    Post(Step(S::kShakeOff));
    // Switching the shake off lets it die down for 3.0 s. When that ends the layer must be
    // neutral, and the extra 0.2 s below shows that no later frame moves it again.
    EXPECT_NEAR(RunUntil(Step(S::kShakeEnd), 4.0), 3.0, 0.03);
    EXPECT_FALSE(m_scene.IsShaking());
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
    Run(0.2);
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
}

TEST_F(cScene67Test, LeavingMidShakePutsTheLayerBack)
{
    Returning();
    EnterScene();
    Post(Step(S::kShakeOn));
    Run(0.5);
    // The layer must really be displaced here, otherwise the check after leaving would prove
    // nothing.
    ASSERT_FALSE(sceneLeave::IsNeutral(Batch()));
    LeaveScene();
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
}

// --- The ruby and the states of later visits ---

TEST_F(cScene67Test, TakingTheRubyStopsTheFlickerAndTheGolemStaysShutOnReEntry)
{
    // The record as it stands between the slab and the ruby: intro seen, golem awake, slab found
    // and used up. The next line overwrites the whole interest mask, so the ruby's mark is the one
    // left.
    Profile().Bit(kScene, S::kBitIntroPlayed).Bit(kScene, S::kBitAwake).Found(S::kSlab).Used(S::kSlab);
    Record().map_sceneDiscoveredInterests = 1 << S::kInterestRuby;
    EnterScene();
    EXPECT_NEAR(Z(S::kCloseUpSlab)->GetAlpha(), 1.0f, 1e-4f);
    EXPECT_FALSE(Z(S::kSocket)->IsEnabled());
    EXPECT_TRUE(Z(S::kCloseUpRuby)->IsVisible());
    EXPECT_TRUE(L(S::kCrackedSlab)->IsVisible());
    EXPECT_NEAR(L(S::kWriting)->GetAlpha(), 0.45f, 1e-4f);
    Run(0.1);
    EXPECT_TRUE(Recorder().Saw(Step(S::kFlickerBurst))) << "the runes flicker while the ruby waits";

    OpenCloseUp();
    Click(kZoom, S::kRuby);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Z(S::kRuby));
    EXPECT_TRUE(Profile().Get().IsItemFound(S::kRuby));
    EXPECT_FALSE(Interest(S::kInterestRuby));
    EXPECT_FALSE(Z(S::kCloseUpRuby)->IsVisible());
    EXPECT_FALSE(Z(S::kRubyGlow)->IsVisible());
    EXPECT_FALSE(L(S::kGolem)->IsEnabled());
    EXPECT_EQ(L(S::kWriting)->GetAlpha(), 0.0f);
    Frame(kFrameStep);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kFlickerBurst)));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kWritingShown)));

    LeaveScene();
    // The bursts of the first visit were recorded too; they are cleared so that the last check
    // speaks for the second visit alone.
    Recorder().Clear();
    EnterScene();
    Run(0.5);
    EXPECT_FALSE(L(S::kGolem)->IsEnabled());
    EXPECT_FALSE(Z(S::kCloseUpRuby)->IsVisible());
    EXPECT_FALSE(Z(S::kRuby)->IsEnabled());
    EXPECT_EQ(L(S::kWriting)->GetAlpha(), 0.0f);
    EXPECT_FALSE(Recorder().Saw(Step(S::kFlickerBurst)));
}

TEST_F(cScene67Test, ASecondVisitAfterTheSlabRestoresTheAwakeGolem)
{
    Returning();
    cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
    EnterScene();
    PlaceSlab();
    // The awakening ends 15.0 s after the drop, so the scene is left about a second early. The
    // second visit therefore has to rebuild the golem from the record, without relying on the last
    // steps having run.
    Run(14.0);
    LeaveScene();

    EnterScene();
    EXPECT_NEAR(L(S::kPlacedSlab)->GetAlpha(), 1.0f, 1e-4f);
    EXPECT_FALSE(Z(S::kSocket)->IsEnabled());
    EXPECT_TRUE(Z(S::kCloseUpRuby)->IsVisible());
    EXPECT_TRUE(Z(S::kRuby)->IsEnabled());
    EXPECT_TRUE(L(S::kCrackedSlab)->IsVisible());
    EXPECT_TRUE(L(S::kGolem)->IsEnabled());
    EXPECT_NEAR(Z(S::kCloseUpRunes)->GetAlpha(), 0.65f, 1e-4f);
}

// --- Hints ---

TEST_F(cScene67Test, HintsFollowTheSlabAndTheRuby)
{
    Returning();
    EnterScene();
    Post(EVT_HINT_REQUEST);
    ExpectHintAnswer(Recorder(), NoHint(kScene));

    Profile().Found(S::kSlab);
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    // With the close-up shut the hint points at a spot in the location and uses the KEEP event.
    // Once the close-up is open, the same request is answered with the plain event and a spot
    // inside it.
    ExpectHintAtPixel(EVT_HINT_SHOW_POS_KEEP, 628, 175);

    OpenCloseUp();
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    ExpectHintAtPixel(EVT_HINT_SHOW_POS, 566, 290);

    // Marking the slab as used is enough to move the hint to the ruby, although the awakening is
    // not played here.
    Profile().Used(S::kSlab);
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    ExpectHintAtPixel(EVT_HINT_SHOW_POS, 485, 355);

    Profile().Found(S::kRuby);
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    ExpectHintAnswer(Recorder(), NoHint(kScene));
}

// --- The closing of the close-up ---

TEST_F(cScene67Test, TheCloseButtonFadesTheRunesWithAPuffOfSmokeBeforeTheCloseUpShuts)
{
    Returning();
    EnterScene();
    OpenCloseUp();
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_NEAR(RunUntil(Step(S::kClosing), 1.0), 0.3, 0.03);
    EXPECT_NEAR(RunUntil(Step(S::kSmokeOn), 1.0), 0.3 * 0.79, 0.03);
    cEmitter* smoke = Z(S::kCloseUpSmoke)->AsEmitter();
    ASSERT_NE(smoke, nullptr);
    EXPECT_TRUE(smoke->IsStarted());
    // The close-up shuts 2.2 s after the button. Of that, 0.3 s and 0.3 * 0.79 = 0.237 s have
    // already passed, which leaves 1.663 s.
    EXPECT_NEAR(RunUntil(EVT_ZOOM_CLOSE, 2.0), 2.2 - 0.3 - 0.3 * 0.79, 0.05);
    EXPECT_EQ(Recorder().Count(Step(S::kCloseUpRunesShown)), 33);
    // The smoke runs for 0.8 + 3.2 = 4.0 s and outlasts the close-up. The 1.9 s from the closing
    // step to the shutting are taken off, which leaves 2.337 s.
    EXPECT_NEAR(RunUntil(Step(S::kSmokeOff), 4.0), 0.3 * 0.79 + 0.8 + 3.2 - 1.9, 0.05);
    EXPECT_FALSE(smoke->IsStarted());
}

// --- Leaving ---

TEST_F(cScene67Test, LeavingMidAwakeningLeavesNothingPendingAndGivesTheInputBack)
{
    Returning();
    cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
    EnterScene();
    PlaceSlab();
    // Six seconds after the drop is 4.5 s into the awakening. The shake was switched off at 4.25 s
    // but needs 3.0 s to die down, so it is still running when the scene is left.
    Run(6.0);
    ASSERT_FALSE(InputOpen());
    ASSERT_TRUE(m_scene.IsShaking() || !sceneLeave::IsNeutral(Batch()));
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending(S::kTutorialShow, S::kTutorialShow));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_ZOOM_CLOSE));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
    EXPECT_FALSE(Gui().FindGroup(kMain));
    EXPECT_FALSE(Gui().FindGroup(kZoom));
    EXPECT_TRUE(Recorder().Saw(EVT_FOOTSTEPS));
}

TEST_F(cScene67Test, LeavingTheFirstArrivalEndsTheVideoCallbackButNoOtherCartridges)
{
    WriteSmokeClip(50);
    // A second callback target that has nothing to do with the scene and counts its own calls. It
    // is used to see how far the scene's cancelling reaches.
    struct Other : CallbackTarget {
        int calls = 0;
        void OnCallback(int) override { ++calls; }
    } other;
    EnterScene();
    other.Schedule(0, 1.0f);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending());
    // The foreign callback was due after 1.0 s, so 1.5 s gives it time to arrive exactly once.
    Run(1.5);
    EXPECT_EQ(other.calls, 1) << "only the scene's own callbacks are cancelled";
}

} // namespace
