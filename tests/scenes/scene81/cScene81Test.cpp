/*
 * Drives scene 81 through its opening and its puzzles at the fey, the carriage and the house, and
 * checks the profile bits, components, sounds and events that result. Each test prepares the
 * profile first, since the entry restores the scene from it and plays the opening only while
 * kBitOpeningSeen is unset. Clicks and steps are then posted and frames run, with waits on both
 * sides of a delay where its timing matters. The recorder collects events across visits, so it is
 * cleared wherever an older event could satisfy a check.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenes/scene81/cScene81.h"

#include <gtest/gtest.h>

using namespace scenekit_test;

namespace {

using S = cScene81;

// The camp is the main view; the carriage and the house are zoom groups opened from it.
constexpr int kCamp = SceneGroupId(81, 0);
constexpr int kCarriage = SceneGroupId(81, 1);
constexpr int kHouse = SceneGroupId(81, 2);

// Fixture for scene 81. Component, Collected and ClickBoth refer to the components of the current
// visit, so they are used while the scene is entered.
class cScene81Test : public HandBuiltSceneTest<cScene81> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/CE/scene81/");
        WriteTexts();
        // Where a second argument is given, it is the step sent when that dialogue ends. The fey's
        // recovery thus leads to kFeyWell, which fades her and opens the exit.
        Dialogues().Add(S::kFeyArriving, Step(S::kWaitingFey));
        Dialogues().Add(S::kFeyWaiting);
        Dialogues().Add(S::kFeyRecovering, Step(S::kFeyWell));
        Dialogues().Add(S::kJaneSound);
        Dialogues().Add(S::kSmoke, Step(S::kFeyArrives));
    }
    // Must run before the entry. A zero byte after each ASCII character makes the file UTF-16
    // little-endian, behind its byte order mark.
    void WriteTexts()
    {
        std::string bytes = "\xFF\xFE";
        // Each literal becomes a std::string here, which the concatenation with the line end below
        // needs.
        for (const std::string line : {"hint0=lever", "hint1=snow", "hint2=fey", "hint3=hamster", "jane0=jane"})
            for (char ch : line + "\r\n") {
                bytes += ch;
                bytes += '\0';
            }
        Tree().Write("data/CE/scene81/text.txt", bytes);
    }
    // Called before EnterScene, so the sound files exist when the scene loads. Tests that check no
    // sound leave it out.
    void WithSound()
    {
        OpenSound();
        WriteTones("data/ce/Scene81/", {598, 599, 600, 601, 602, 603, 604, 605});
        WriteTones("data/ce/Scene81/", {"603a.ogg", "video_fey_1_SFX.ogg", "melody3.ogg"});
    }
    // A later visit: the opening was seen.
    ProfileBuilder& Seen() { return Profile().Bit(81, S::kBitOpeningSeen); }
    // Reads bit n of the scene's interest mask. A mask of 5, binary 101, gives true for 0 and 2
    // and false for 1.
    bool Interest(int n) { return (Profile().Get().GetSceneRecord(81).map_sceneDiscoveredInterests >> n) & 1; }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    // False also for a missing component or one that is no emitter, so a false result does not
    // prove that the emitter exists.
    bool EmitterStarted(int id)
    {
        iGUIComponent* c = Component(kCamp, id);
        return c && c->AsParticleEmitter() && c->AsParticleEmitter()->IsStarted();
    }
    // Counts pending events with ids from first to last, both included. Cancelled events that
    // still wait in the queue are left out.
    int LivePending(int first, int last)
    {
        int n = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { n += e.id >= first && e.id <= last; });
        return n;
    }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // The camera's offset in logical pixels and its zoom.
    void ExpectCamera(float px, float py, float zoom)
    {
        // One logical pixel in world units, used for both axes. The two minus signs on y cancel
        // out: for py = -166 the quotient must be 166, so the world offset is -166 pixels, with
        // the same sign as py.
        const Vec2 offset = pixelSizeToWorld(1, 0);
        EXPECT_NEAR(Batch().GetLayerTransformOffset().x / offset.x, px, 1.0f);
        EXPECT_NEAR(Batch().GetLayerTransformOffset().y / -offset.x, -py, 1.0f);
        EXPECT_NEAR(Batch().GetLayerTransformZoom(), zoom, 0.002f);
    }
    // Counts the collect events of one object by comparing the event's data with the component's
    // address. A plain Count would mix different objects.
    int Collected(int window)
    {
        int n = 0;
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == EVT_COLLECT_ITEM && e.data == Component(kHouse, window);
        return n;
    }
    bool Opened(int group)
    {
        // The payload is tested before it is read, since an event may carry none of this type.
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == EVT_OPEN_ZOOM && e.Payload<ZoomRequest>() && e.Payload<ZoomRequest>()->groupId == group)
                return true;
        return false;
    }
    // Posts both clicks before a frame runs, so the scene gets them in the same dispatch, as if
    // one click hit two overlapping areas.
    void ClickBoth()
    {
        iGUIComponent* a = Component(kCarriage, S::kControlElement);
        iGUIComponent* b = Component(kCarriage, S::kTurningMechanism);
        Post(a->GetClickEvent(0.0f, 0.0f), a, a->GetEventTag());
        Post(b->GetClickEvent(0.0f, 0.0f), b, b->GetEventTag());
    }
};

TEST_F(cScene81Test, TheBlanketWarmsTheFeyAndALaterVisitFindsHerGone)
{
    WithSound();
    // The fey reacts to the item in the hand, so the blanket has to be both found and held.
    Seen().Found(S::kBlanket).Held(S::kBlanket);
    EnterScene();
    Frame(kFrameStep);
    // Asserted first, because the later checks that interest and smoke are gone mean nothing if
    // they never were there.
    ASSERT_TRUE(Interest(S::kInterestFey));
    ASSERT_TRUE(EmitterStarted(S::kFeySmoke));
    Recorder().Clear();
    Click(kCamp, S::kFey);
    Frame(kFrameStep);
    EXPECT_TRUE(Playing(S::kBlanketSound));
    EXPECT_TRUE(Bit(S::kBitBlanket));
    EXPECT_FALSE(Interest(S::kInterestFey));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_TRUE(Recorder().Saw(EVT_MAP_REVEAL));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kFeyRecovering));
    EXPECT_FALSE(Dialogues().IsPlaying(S::kFeyWaiting));
    EXPECT_FALSE(EmitterStarted(S::kFeySmoke));
    EXPECT_FALSE(Component(kCamp, S::kFey)->IsEnabled());
    EXPECT_FALSE(Component(kCamp, S::kFeyShoulderLeft)->IsVisible());
    // Enough for the blanket to fade in fully.
    Run(0.2);
    EXPECT_NEAR(Component(kCamp, S::kFeyBlanket)->GetAlpha(), 1.0f, 1e-3f);
    // The fey is well again: she fades and the exit opens.
    Dialogues().End(S::kFeyRecovering);
    Run(1.6);
    EXPECT_NEAR(Component(kCamp, S::kFeyBody)->GetAlpha(), 0.0f, 1e-3f);
    EXPECT_TRUE(Component(kCamp, S::kExit)->IsEnabled());
    LeaveScene();

    Recorder().Clear();
    // kBitBlanket is now in the record, so the fey is invisible from the first frame and the
    // dialogue of her recovery is not even created.
    EnterScene();
    for (int id : {S::kFeyBody, S::kFeyHandLeft, S::kFeyHandRight, S::kFeyMask, S::kFeySnow})
        EXPECT_EQ(Component(kCamp, id)->GetAlpha(), 0.0f) << id;
    EXPECT_FALSE(Component(kCamp, S::kFey)->IsEnabled());
    EXPECT_EQ(Component(kCamp, S::kFeyRecovering), nullptr);
    EXPECT_TRUE(Recorder().Saw(EVT_MAP_REVEAL));
    // Gives a delayed start of the smoke time to show itself.
    Run(0.5);
    EXPECT_FALSE(EmitterStarted(S::kFeySmoke));
    EXPECT_FALSE(Interest(S::kInterestFey));
}

TEST_F(cScene81Test, TheFeyWithoutTheBlanketOnlyTalks)
{
    WithSound();
    struct Case {
        int held;
        bool sound;
    } cases[] = {{-1, true}, {S::kLever, false}};
    for (const Case& c : cases) {
        Seen();
        if (c.held >= 0)
            Profile().Found(c.held).Held(c.held);
        EnterScene();
        Recorder().Clear();
        Click(kCamp, S::kFey);
        Frame(kFrameStep);
        EXPECT_EQ(Playing(S::kFeySound), c.sound) << c.held;
        EXPECT_EQ(LastText(), L"fey");
        EXPECT_FALSE(Bit(S::kBitBlanket));
        EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
        LeaveScene();
    }
}

// Walks the carriage puzzle in its only order: lever into the socket, pull, roof open, then both
// objects. Each step enables the next one.
TEST_F(cScene81Test, TheLeverOpensTheRoofAndTheCarriageGivesBothObjects)
{
    WithSound();
    Seen().Found(S::kLever).Held(S::kLever);
    EnterScene();
    // Sends the step directly instead of clicking the spot in the camp.
    Post(Step(S::kOpenCarriage));
    Frame(kFrameStep);
    EXPECT_TRUE(Interest(S::kInterestCarriage));
    Click(kCarriage, S::kSocket);
    Frame(kFrameStep);
    EXPECT_TRUE(Playing(S::kLeverSound));
    EXPECT_TRUE(Bit(S::kBitLever));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_FALSE(Component(kCarriage, S::kSocket)->IsEnabled());
    // The pull becomes usable between 0.1 and 0.2 s after the lever is placed, so it is checked on
    // both sides.
    Run(0.1);
    EXPECT_FALSE(Component(kCarriage, S::kPull)->IsEnabled());
    Run(0.1);
    EXPECT_TRUE(Component(kCarriage, S::kPull)->IsEnabled());
    EXPECT_TRUE(Component(kCamp, S::kCampLever)->IsVisible());

    Click(kCarriage, S::kPull);
    Frame(kFrameStep);
    EXPECT_TRUE(Playing(S::kHandleSound));
    EXPECT_TRUE(Bit(S::kBitRoofOpen));
    // The objects stay out of reach until the roof has finished opening.
    EXPECT_FALSE(Component(kCarriage, S::kTurningMechanism)->IsEnabled());
    Run(0.8);
    EXPECT_TRUE(Component(kCarriage, S::kTurningMechanism)->IsEnabled());
    EXPECT_TRUE(Component(kCarriage, S::kControlElement)->IsEnabled());
    EXPECT_TRUE(Component(kCamp, S::kRoofOpen)->IsVisible());
    EXPECT_FALSE(Component(kCamp, S::kRoofClosed)->IsVisible());

    // The control element first: the mechanism's area grows over where it lay.
    ASSERT_EQ(Component(kCarriage, S::kTurningMechanism)->GetHitPolygon().size(), 6u);
    Click(kCarriage, S::kControlElement);
    Frame(kFrameStep);
    EXPECT_TRUE(Bit(S::kBitControlTaken));
    EXPECT_EQ(Component(kCarriage, S::kTurningMechanism)->GetHitPolygon().size(), 5u);
    EXPECT_FALSE(Component(kCamp, S::kCampControl)->IsVisible());
    // One object is still there, so the zoom stays open; it closes with the second.
    EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
    Click(kCarriage, S::kTurningMechanism);
    Frame(kFrameStep);
    EXPECT_TRUE(Bit(S::kBitMechanismTaken));
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 2);
    EXPECT_TRUE(Recorder().Saw(EVT_ZOOM_CLOSE));
    EXPECT_FALSE(Component(kCamp, S::kCarriageSpot)->IsEnabled());
    EXPECT_FALSE(Interest(S::kInterestCarriage));
}

TEST_F(cScene81Test, OneClickOverBothObjectsTakesOne)
{
    Seen().Bit(81, S::kBitLever).Bit(81, S::kBitRoofOpen);
    EnterScene();
    Recorder().Clear();
    ClickBoth();
    Frame(kFrameStep);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    // The two bits differ only when exactly one object was taken, whichever it is.
    EXPECT_NE(Bit(S::kBitControlTaken), Bit(S::kBitMechanismTaken));
}

// All four carriage bits are set beforehand. The entry must build the finished state directly,
// without sounds or a second handing over of the objects.
TEST_F(cScene81Test, TheCarriageRestoredFromTheRecordIsQuiet)
{
    WithSound();
    Seen().Bit(81, S::kBitLever).Bit(81, S::kBitRoofOpen).Bit(81, S::kBitMechanismTaken).Bit(81, S::kBitControlTaken);
    Profile().Found(S::kTurningMechanism).Found(S::kControlElement);
    EnterScene();
    Frame(kFrameStep);
    EXPECT_FALSE(Playing(S::kLeverSound));
    EXPECT_FALSE(Playing(S::kHandleSound));
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_TRUE(Component(kCarriage, S::kHandle)->IsVisible());
    EXPECT_EQ(Component(kCarriage, S::kRoofClosedUp)->GetAlpha(), 0.0f);
    EXPECT_FALSE(Component(kCarriage, S::kTurningMechanism)->IsEnabled());
    EXPECT_FALSE(Component(kCarriage, S::kControlElement)->IsEnabled());
    EXPECT_FALSE(Component(kCamp, S::kCarriageSpot)->IsEnabled());
    EXPECT_TRUE(Component(kCamp, S::kCampLever)->IsVisible());
    EXPECT_FALSE(Component(kCamp, S::kCampMechanism)->IsVisible());
}

// The dig and the hamster are separate stages: the third scoop gives the snow, but the figurine is
// freed only after the zoom is closed.
TEST_F(cScene81Test, TheShovelDigsInThreeScoopsAndTheHamsterComesOutAfterClosing)
{
    WithSound();
    Seen().Found(S::kShovel).Held(S::kShovel);
    EnterScene();
    Post(Step(S::kOpenHouse));
    Frame(kFrameStep);
    Click(kHouse, S::kSnow);
    Frame(kFrameStep);
    EXPECT_TRUE(Playing(S::kShovelSound));
    EXPECT_TRUE(Bit(S::kBitDug));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_FALSE(Component(kHouse, S::kSnow)->IsEnabled());
    Run(1.0);
    // One second in, the first scoop is not yet counted.
    EXPECT_EQ(m_scene.GetDigStep(), 0);
    // Waits for the snow to be handed over, which marks the end of the dig; 12 s is only the
    // limit.
    ASSERT_GT(RunUntil(EVT_COLLECT_ITEM, 12.0), 0.0);
    EXPECT_EQ(Collected(S::kShovelOfSnow), 1);
    EXPECT_EQ(m_scene.GetDigStep(), 3);
    // The flag set here is what makes the next EVT_BACK bring the hamster out.
    EXPECT_TRUE(m_scene.HasShovelOfSnowPending());
    for (int id = S::kFirstSnowPiece; id < S::kFirstSnowPiece + 5; ++id)
        EXPECT_NEAR(Component(kHouse, id)->GetAlpha(), 0.0f, 1e-3f) << id;
    // The third scoop is not tossed: its load leaves with the shovel at once.
    EXPECT_EQ(Component(kHouse, S::kShovelLoad)->GetAlpha(), 0.0f);
    EXPECT_FALSE(Component(kHouse, S::kFigurine)->IsEnabled());

    Post(EVT_BACK);
    Frame(kFrameStep);
    EXPECT_TRUE(Playing(S::kSnowGivenSound));
    EXPECT_FALSE(m_scene.HasShovelOfSnowPending());
    // Long enough for the hamster's appearance to finish, after which the figurine can be clicked.
    Run(5.0);
    EXPECT_TRUE(Component(kHouse, S::kFigurine)->IsEnabled());
    EXPECT_TRUE(Component(kCamp, S::kHamsterHat)->IsVisible());
    EXPECT_FALSE(Component(kCamp, S::kSnowHeap)->IsVisible());

    Click(kHouse, S::kFigurine);
    Frame(kFrameStep);
    EXPECT_TRUE(Bit(S::kBitHatTaken));
    EXPECT_EQ(Collected(S::kHatPart), 1);
    EXPECT_TRUE(Component(kHouse, S::kHatMask)->IsVisible());
    EXPECT_TRUE(Component(kHouse, S::kHamsterAfter)->IsEnabled());
}

TEST_F(cScene81Test, ClosingBeforeTheDigEndsDoesNotBringTheHamsterOut)
{
    Seen().Found(S::kShovel).Held(S::kShovel);
    EnterScene();
    Click(kHouse, S::kSnow);
    Run(1.0);
    // Sent during the dig, when no shovel of snow is pending, so closing the house starts nothing.
    Post(EVT_BACK);
    Run(3.0);
    EXPECT_FALSE(Component(kHouse, S::kFigurine)->IsEnabled());
    EXPECT_TRUE(Component(kCamp, S::kSnowHeap)->IsVisible());
}

TEST_F(cScene81Test, LeavingDuringTheDigBringsTheHamsterOutAtOnceAndHandsTheSnowLater)
{
    // The record says dug but the snow was never handed over, as after leaving in mid-dig. The
    // entry shows the end state and still owes the item.
    Seen().Bit(81, S::kBitDug);
    EnterScene();
    Frame(kFrameStep);
    EXPECT_TRUE(Component(kHouse, S::kFigurine)->IsEnabled());
    EXPECT_FALSE(Component(kCamp, S::kSnowHeap)->IsVisible());
    EXPECT_TRUE(Component(kCamp, S::kHamsterHat)->IsVisible());
    for (int id = S::kFirstSnowPiece; id < S::kFirstSnowPiece + 5; ++id)
        EXPECT_FALSE(Component(kHouse, id)->IsVisible()) << id;
    EXPECT_EQ(Collected(S::kShovelOfSnow), 0);
    // The snow comes between 0.3 and 0.6 s after the entry, so an item given too early fails as
    // well as one never given.
    Run(0.3);
    EXPECT_EQ(Collected(S::kShovelOfSnow), 0);
    Run(0.3);
    EXPECT_EQ(Collected(S::kShovelOfSnow), 1);
}

TEST_F(cScene81Test, SnowClicksWithoutTheShovelAlternateJaneAndTheHint)
{
    WithSound();
    Seen();
    EnterScene();
    Click(kHouse, S::kSnow);
    Frame(kFrameStep);
    // A second frame would bring out a text posted by the first click, so its absence below is
    // meaningful.
    Frame(kFrameStep);
    EXPECT_TRUE(Playing(S::kSnowSound));
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));
    Click(kHouse, S::kSnow);
    Frame(kFrameStep);
    EXPECT_EQ(LastText(), L"snow");
}

// The opening is run twice, first to its end and then cut short by a click. The camera must come
// to rest at offset 0 and zoom 1 both times.
TEST_F(cScene81Test, TheFirstVisitMovesTheCameraAndAClickReturnsItFromWhereItIs)
{
    EnterScene();
    ASSERT_NE(m_scene.GetVideo(S::kSmoke), nullptr);
    Videos().Set(m_scene.GetVideo(S::kSmoke), 4.0f);
    EXPECT_TRUE(Bit(S::kBitOpeningSeen));
    EXPECT_FALSE(Component(kCamp, S::kExit)->IsEnabled());
    Run(1.3);
    ExpectCamera(-244.0f, -166.0f, 0.501f);
    EXPECT_EQ(Batch().GetLayerTransformFirst(), S::kLayer);
    // With the 1.3 s above this makes 6.4 s, by which time the camera is back at rest.
    Run(2.5 + 2.6);
    ExpectCamera(0.0f, 0.0f, 1.0f);

    LeaveScene();
    // Cleared by hand, since the first run has marked the opening as seen and the next entry would
    // skip it.
    Profile().Bit(81, S::kBitOpeningSeen, false);
    EnterScene();
    Videos().Set(m_scene.GetVideo(S::kSmoke), 4.0f);
    Videos().SetTime(m_scene.GetVideo(S::kSmoke), 0.0f);
    // Stops on the way to the far view, so the click meets the camera between two views.
    Run(0.6);
    const float x = Batch().GetLayerTransformOffset().x;
    ASSERT_LT(x, 0.0f);
    Post(EVT_MOUSE_LEFT_UP);
    Run(0.1);
    EXPECT_TRUE(Component(kCamp, S::kExit)->IsEnabled());
    EXPECT_TRUE(Dialogues().IsPlaying(S::kFeyWaiting));
    // The return starts where the camera was, not from view A.
    EXPECT_LT(Batch().GetLayerTransformOffset().x, 0.0f);
    Run(1.0);
    ExpectCamera(0.0f, 0.0f, 1.0f);
    // The return path itself is the scene's copy: a second skip starts from the live view again.
    EXPECT_NE(m_scene.GetReturnPath()[0].view, nullptr);
}

TEST_F(cScene81Test, TheSolvedPuzzleOpensTheClosetOnceAndAReturnReopensTheHouse)
{
    WithSound();
    // Bit 0 of scene 92's record is what this scene reads as the solved puzzle.
    Seen().Bit(92, 0);
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitClosetOpened));
    // The house opens by itself about half a second after the entry: not by 0.4 s, but by 0.6 s.
    // The closet's sound follows by 1.3 s and the comb is free by 2.4 s.
    Run(0.4);
    EXPECT_FALSE(Opened(kHouse));
    Run(0.2);
    EXPECT_TRUE(Opened(kHouse));
    EXPECT_FALSE(Playing(S::kClosetSound));
    Run(0.7);
    EXPECT_TRUE(Playing(S::kClosetSound));
    Run(1.1);
    EXPECT_TRUE(Component(kHouse, S::kComb)->IsEnabled());
    LeaveScene();

    Profile().Bit(81, S::kBitBackFromPuzzle);
    Recorder().Clear();
    EnterScene();
    // The return mark is used up on entry, so the house reopens by itself only once for each
    // return.
    EXPECT_FALSE(Bit(S::kBitBackFromPuzzle));
    // kBitClosetOpened is already set, so the comb is free at once and the closet stays silent.
    EXPECT_TRUE(Component(kHouse, S::kComb)->IsEnabled());
    Run(0.6);
    EXPECT_TRUE(Opened(kHouse));
    EXPECT_FALSE(Playing(S::kClosetSound));
}

TEST_F(cScene81Test, HintsFallThroughCampCarriageAndHouse)
{
    struct Case {
        const char* name;
        std::function<void(ProfileBuilder&)> profile;
        sHintAnswer answer;
    };
    // Things inside the house or the carriage are hinted by the camp spot that leads to them. The
    // last case leaves nothing to do and expects no answer target.
    const Case cases[] = {
        {"blanket", [](ProfileBuilder& p) { p.Found(S::kBlanket); }, HintOn(kCamp, S::kFey)},
        {"shovel", [](ProfileBuilder& p) { p.Found(S::kShovel); }, HintKeptOn(kCamp, S::kHouseSpot)},
        {"comb", [](ProfileBuilder& p) { p.Bit(92, 0).Bit(81, S::kBitClosetOpened); }, HintKeptOn(kCamp, S::kHouseSpot)},
        {"lever", [](ProfileBuilder& p) { p.Found(S::kLever); }, HintKeptOn(kCamp, S::kCarriageSpot)},
        {"roof open", [](ProfileBuilder& p) { p.Bit(81, S::kBitRoofOpen); }, HintKeptOn(kCamp, S::kCarriageSpot)},
        {"all done",
         [](ProfileBuilder& p) {
             p.Bit(81, S::kBitBlanket).Bit(81, S::kBitHatTaken).Bit(81, S::kBitRoofOpen);
             p.Found(S::kControlElement).Found(S::kTurningMechanism);
         },
         NoHint(81)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen();
        c.profile(Profile());
        EnterScene();
        Frame(kFrameStep);
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        Frame(kFrameStep);
        ExpectHintAnswer(Recorder(), c.answer);
        LeaveScene();
        // What a case found stays in the bag; used, it asks for nothing more.
        for (int item : {S::kBlanket, S::kLever, S::kShovel})
            if (IsItemFound(item))
                Profile().Used(item);
        Profile().Get().GetSceneRecord(81).ResetProgress();
        // The comb case sets a bit in scene 92, which would carry over into the next case.
        Profile().Get().GetSceneRecord(92).ResetProgress();
    }
}

TEST_F(cScene81Test, ReleaseDuringTheOpeningAndTheDigLeavesNothing)
{
    // The opening is deliberately not marked as seen, so its steps and those of the dig are
    // pending together.
    Profile().Found(S::kShovel).Held(S::kShovel);
    EnterScene();
    Click(kHouse, S::kSnow);
    Run(1.5);
    // Makes sure there is something to cancel, or the zero after leaving would prove nothing.
    ASSERT_GT(LivePending(Step(0), Step(999)), 0);
    LeaveScene();
    EXPECT_EQ(LivePending(Step(0), Step(999)), 0);
    EXPECT_EQ(Batch().GetLayerTransformFirst(), -100);
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformOffset().x, 0.0f);
    for (int group : {kCamp, kCarriage, kHouse})
        EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
    EXPECT_EQ(m_scene.GetVideo(S::kSmoke), nullptr);
    EXPECT_FALSE(Dialogues().IsPlaying(S::kFeyWaiting));

    // The second visit, restored from the record: the opening is not played again.
    EnterScene();
    EXPECT_EQ(m_scene.GetVideo(S::kSmoke), nullptr);
    EXPECT_TRUE(Component(kCamp, S::kExit) != nullptr);
    Run(0.1);
    EXPECT_TRUE(Component(kCamp, S::kExit)->IsEnabled());
    // The dig was recorded at the click, so the interrupted dig counts as done and the figurine is
    // within reach.
    EXPECT_TRUE(Component(kHouse, S::kFigurine)->IsEnabled());
}

} // namespace
