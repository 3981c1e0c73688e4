/*
 * Plays through the cScene91 scene: two crystal sockets that lead on to a puzzle, an opening talk
 * on video, and an ending that takes over the whole screen. Saved bits choose the course at entry,
 * so a test sets them first: bit 0 of scene 98 starts the ending, and kBitTalkDone keeps the talk
 * away. Video length and position are set by the tests, which lets them place a video's end
 * exactly. Timed steps are checked shortly before and shortly after they fall due. A shared check
 * after leaving makes sure that events, groups, sounds and the input lock are gone.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene91/cScene91.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene91;
constexpr int kGuid = S::kGuid;
constexpr int kGotoPuzzle = 11646850;
constexpr int kGotoHallOfFans = 107712;

class cScene91Test : public DataDrivenSceneTest<cScene91> {
protected:
    void SetUp() override
    {
        // The base goes first, since the parts installed below build on it. The dialogues are
        // registered before any scene is entered, so that their videos can be found by number.
        DataDrivenSceneTest<cScene91>::SetUp();
        InstallGameParts(kVideos | kDialogues);
        Dialogues().Add(S::kTalkDialogue);
        Dialogues().Add(S::kFinalDialogue);
        // A failed assertion in SetUp keeps the test body from running, so missing scene files
        // show up here and not as a string of failed lookups later.
        ASSERT_GT(WriteSceneFiles(), 0);
        WriteManifestFiles("data/Common/");
        // Takes the HUD's part for the held item, as no real HUD runs in these tests.
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
    }

    // Reads bit n of the map. With the value 5 (binary 101), n = 2 gives 1 and n = 1 gives 0.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    // Looks only at events still waiting in the queue. One that has been delivered no longer
    // counts, so the recorder is asked for those.
    bool Pending(int id)
    {
        bool live = false;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { live = live || e.id == id; });
        return live;
    }
    // Must come before EnterScene, because the talk is scheduled on entry.
    void SkipTalk() { Profile().Bit(S::kScene, S::kBitTalkDone); }
    // Also needed before EnterScene. It turns the next entry into the ending in place of the usual
    // visit.
    void EnterEnding() { Profile().Bit(98, 0); }
    cLibtheoraPlayer* VideoOf(int dialogue)
    {
        // Gives null when the dialogue has no binding, so callers assert the result before they
        // set a length or a time on it.
        const cNPCDialogBinding* b = cNPCDialogs::Instance().FindBinding(dialogue);
        return b ? b->video : nullptr;
    }
    void ExpectNothingOfTheVisitLeft()
    {
        // The queue is searched before the frame below is run, because that frame could deliver a
        // leftover that is already due and so hide it from the later check.
        for (int id = 16000; id <= S::kLastObjectEvent; ++id)
            EXPECT_FALSE(Pending(id)) << id;
        Run(kFrameStep);
        EXPECT_TRUE(NothingOfTheScenePending(16000, S::kLastObjectEvent));
        for (int group : {kGuid, S::kTalkGroup, S::kBlackGroup})
            EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
        EXPECT_FALSE(Pending(EVT_CALLBACK)) << "the snow's relaunches go with the visit";
        EXPECT_FALSE(m_scene.IsInputLocked());
        for (int sound : {637, 642, 91000, 91001, 91002})
            EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(sound)) << sound;
    }
    // The socket clicked with the crystal held, then the crystal's action run to its end.
    void SetCrystal(int spot, int crystal)
    {
        // The crystal must be both owned and held at the click, or the socket would not take it.
        // Two seconds let the action finish and its done event arrive before the caller goes on.
        Profile().Found(crystal).Held(crystal);
        Click(kGuid, spot);
        Run(2.0);
    }
};

// --- The sockets ---

struct sOrder {
    // The name ends up in the test's name, where only letters, digits and underscores are allowed.
    // The spots give the order in which the two sockets are filled.
    const char* name;
    int firstSpot;
    int secondSpot;
};

class cScene91Order : public cScene91Test, public ::testing::WithParamInterface<sOrder> {};

TEST_P(cScene91Order, BothCrystalsOpenTheWayToThePuzzleOnceOneSecondAfterTheSecond)
{
    SkipTalk();
    EnterScene();
    Recorder().Clear();
    // The first crystal goes into whichever socket comes first, so the two orders together also
    // show that either crystal fits either socket.
    SetCrystal(GetParam().firstSpot, S::kCrystal1);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_FALSE(Pending(kGotoPuzzle)) << "one socket done is not enough";
    EXPECT_FALSE(Recorder().Saw(kGotoPuzzle));

    Profile().Found(S::kCrystal2).Held(S::kCrystal2);
    Click(kGuid, GetParam().secondSpot);
    EXPECT_TRUE(Bit(S::kBitSocket1));
    EXPECT_TRUE(Bit(S::kBitSocket2));
    // Each socket has its own done event and the second one filled decides. For the order 151, 152
    // that is kSocket2Done, and the travel must be waiting as soon as it arrives.
    const double toDone = RunUntil(GetParam().secondSpot == 151 ? S::kSocket1Done : S::kSocket2Done, 3.0);
    ASSERT_GE(toDone, 0.0);
    EXPECT_TRUE(Pending(kGotoPuzzle));
    // A late repeat of the data's event posts the travel no second time.
    Post(S::kSocket1Done);
    Post(S::kSocket2Done);
    // At 0.9 seconds the travel is still waiting, and at 1.1 it has been recorded exactly once.
    // This pins the delay to about a second and shows that the repeated done events added nothing.
    Run(0.9);
    EXPECT_FALSE(Recorder().Saw(kGotoPuzzle));
    EXPECT_FALSE(m_scene.IsActionRunning(107));
    Run(0.2);
    EXPECT_EQ(Recorder().Count(kGotoPuzzle), 1);
    EXPECT_FLOAT_EQ(Find(kGuid, 166)->GetAlpha(), 1.0f);
    EXPECT_FALSE(Interest(S::kInterestSocket1));
    EXPECT_FALSE(Interest(S::kInterestSocket2));
}

INSTANTIATE_TEST_SUITE_P(Orders, cScene91Order,
                         ::testing::Values(sOrder{"FirstSocketFirst", 151, 152}, sOrder{"SecondSocketFirst", 152, 151}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(cScene91Test, ACrystalPlaysItsSocketsSoundAndFadesItsPicture)
{
    SkipTalk();
    OpenSound();
    // The files have to exist before the scene is entered, so that the sounds can really play when
    // the socket is clicked.
    WriteTones("data/CE/Scene91/", {639, 640});
    EnterScene();
    Profile().Found(S::kCrystal2).Held(S::kCrystal2);
    Click(kGuid, 152);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundSocket2Set));
    // Filling socket 152 starts actions 502 and 222 and ends its own glow, 500. Action 501 belongs
    // to socket 151, which is still empty.
    EXPECT_TRUE(m_scene.IsActionRunning(502));
    EXPECT_TRUE(m_scene.IsActionRunning(222));
    EXPECT_FALSE(m_scene.IsActionRunning(500));
    EXPECT_TRUE(m_scene.IsActionRunning(501)) << "the other socket glows on";
    EXPECT_FALSE(m_scene.IsEnabled(kGuid, 152));
    Run(0.2);
    EXPECT_FLOAT_EQ(Find(kGuid, 138)->GetAlpha(), 0.0f);
}

TEST_F(cScene91Test, AnotherItemOnASocketDoesNothingAndNoItemShowsTheHint)
{
    SkipTalk();
    OpenSound();
    WriteTones("data/CE/Scene91/", {637, 638});
    EnterScene();
    // An id that is neither of the two crystals. The socket must refuse it without using it up, so
    // the item stays held and the spot stays armed.
    constexpr int kOther = 500192;
    Profile().Found(kOther).Held(kOther);
    Recorder().Clear();
    Click(kGuid, 151);
    Run(0.1);
    EXPECT_FALSE(Bit(S::kBitSocket1));
    EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_EQ(m_scene.HeldItemId(), kOther) << "the item stays held";
    EXPECT_TRUE(m_scene.IsEnabled(kGuid, 151));

    // With an empty hand the sockets answer differently: both show the same text, but each plays
    // its own sound.
    Profile().Get().ClearHeldItem();
    for (auto [spot, sound] : {std::pair{151, 637}, std::pair{152, 638}}) {
        Recorder().Clear();
        Click(kGuid, spot);
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(sound)) << spot;
        EXPECT_EQ(LastText(), L"Two hollows in the golem's base, each the shape of a crystal.") << spot;
    }
    EXPECT_FALSE(Bit(S::kBitSocket1));
    EXPECT_FALSE(Bit(S::kBitSocket2));
}

TEST_F(cScene91Test, TheSocketsAreArmedSparkledAndMarkedUntilFilled)
{
    SkipTalk();
    EnterScene();
    ExpectSpot(kGuid, 151, S::kSocket1Click, EVT_CURSOR_GEARS);
    ExpectSpot(kGuid, 152, S::kSocket2Click, EVT_CURSOR_GEARS);
    // The sparkle windows are numbered 5000 above their spots: 151 gives 5151 and 152 gives 5152.
    EXPECT_NE(Find(kGuid, 5151), nullptr);
    EXPECT_NE(Find(kGuid, 5152), nullptr);
    EXPECT_TRUE(Interest(S::kInterestSocket1));
    EXPECT_TRUE(Interest(S::kInterestSocket2));
}

TEST_F(cScene91Test, HintsPointAtTheFirstEmptySocketWhileACrystalIsInTheBag)
{
    SkipTalk();
    EnterScene();
    AskHint();
    EXPECT_TRUE(Recorder().Saw(EVT_HINT_NONE)) << "no crystal yet";
    // The scene is not entered again between the questions, so the answer must be worked out from
    // the profile at the moment of asking.
    Profile().Found(S::kCrystal1);
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kGuid, 151));
    // The first crystal is still in the bag while the first socket counts as filled, so the hint
    // moves to the second socket and does not tie a crystal to one place.
    Profile().Bit(S::kScene, S::kBitSocket1);
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kGuid, 152));
}

// --- A second visit ---

TEST_F(cScene91Test, ASecondVisitKeepsTheFilledSocketsAndTheirPicturesHidden)
{
    SkipTalk();
    EnterScene();
    SetCrystal(151, S::kCrystal1);
    LeaveScene();
    // Checked between the visits, so that what the second entry shows comes from the saved bits
    // and not from windows or events of the first.
    ExpectNothingOfTheVisitLeft();

    EnterScene();
    EXPECT_TRUE(Bit(S::kBitSocket1));
    EXPECT_FALSE(m_scene.IsEnabled(kGuid, 151));
    EXPECT_FALSE(Find(kGuid, 139)->IsVisible());
    EXPECT_TRUE(m_scene.IsEnabled(kGuid, 152));
    EXPECT_TRUE(Find(kGuid, 138)->IsVisible());
    EXPECT_FALSE(Interest(S::kInterestSocket1));
    EXPECT_TRUE(Interest(S::kInterestSocket2));
}

// --- The talk ---

TEST_F(cScene91Test, TheTalkOpensAfterItsDelayWithTheMelodyAndTheMusicMuted)
{
    OpenSound();
    EnterScene();
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kTalkMelody));
    // A product of 0 means that the music is silenced completely while the talk's melody plays,
    // even though the talk window opens only later.
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(0), 0.0f);
    // Nothing has opened at 1.4 seconds and the request is there at 1.6, so the delay lies between
    // the two.
    Run(1.4);
    EXPECT_FALSE(Recorder().Saw(EVT_OPEN_ZOOM));
    Run(0.2);
    ASSERT_TRUE(Recorder().Saw(EVT_OPEN_ZOOM));
    const ZoomRequest* zoom = Recorder().Last(EVT_OPEN_ZOOM)->Payload<ZoomRequest>();
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->groupId, S::kTalkGroup);
    EXPECT_TRUE(m_scene.IsActionRunning(S::kTalkDialogue));
    EXPECT_TRUE(m_scene.IsActionRunning(300));
    EXPECT_TRUE(Bit(S::kBitTalkVideoPlaying));
    EXPECT_EQ(Find(S::kTalkGroup, S::kTalkDialogue)->GetLayer(), 2);
}

TEST_F(cScene91Test, ClosingTheTalkPlays2030OnlyAfterTheVideosEnd)
{
    EnterScene();
    ASSERT_NE(VideoOf(S::kTalkDialogue), nullptr);
    // Makes the video three seconds long. It starts shortly before the 1.6 second mark, so its end
    // still lies ahead when the talk is closed.
    Videos().Set(VideoOf(S::kTalkDialogue), 3.0f);
    Run(1.6);
    ASSERT_TRUE(Bit(S::kBitTalkVideoPlaying));

    // Early: the talk stops, nothing follows, and the queued end still clears the bit.
    Post(S::kCloseTalk);
    Run(0.1);
    EXPECT_TRUE(Recorder().Saw(EVT_ZOOM_CLOSE));
    EXPECT_FALSE(m_scene.IsActionRunning(S::kTalkDialogue));
    EXPECT_FALSE(m_scene.IsActionRunning(300));
    // By now 0.7 seconds have passed since the close, more than the half second after which 2030
    // would start. The next 2.3 bring the total to three seconds, enough for the video's end to
    // clear the bit.
    Run(0.6);
    EXPECT_FALSE(m_scene.IsActionRunning(2030));
    Run(2.3);
    EXPECT_FALSE(Bit(S::kBitTalkVideoPlaying));

    // After the end: 2030 half a second later.
    Post(S::kOpenTalk);
    // This time the video runs out before the close. Action 2030 is still absent 0.4 seconds after
    // closing and running at 0.6.
    Run(3.0);
    EXPECT_FALSE(Bit(S::kBitTalkVideoPlaying));
    Post(S::kCloseTalk);
    Run(0.4);
    EXPECT_FALSE(m_scene.IsActionRunning(2030));
    Run(0.2);
    EXPECT_TRUE(m_scene.IsActionRunning(2030));
}

// --- Leaving ---

TEST_F(cScene91Test, FootstepsFollowTheBackButtonAlone)
{
    SkipTalk();
    EnterScene();
    Recorder().Clear();
    // Leaving without the back event must stay silent. Only the second visit posts kBack first,
    // and only then do footsteps follow.
    LeaveScene();
    EXPECT_FALSE(Recorder().Saw(EVT_FOOTSTEPS));

    EnterScene();
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, S::kBack);
    Recorder().Clear();
    Post(S::kBack);
    EXPECT_TRUE(Recorder().Saw(kGotoHallOfFans));
    LeaveScene();
    ASSERT_TRUE(Recorder().Saw(EVT_FOOTSTEPS));
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, S::kFootsteps);
}

TEST_F(cScene91Test, LeavingDuringTheTalkLeavesNothing)
{
    EnterScene();
    // At 1.6 seconds the talk and its video are running, so leaving has to stop them as well as
    // clear the queue.
    Run(1.6);
    LeaveScene();
    ExpectNothingOfTheVisitLeft();
}

// --- The ending ---

TEST_F(cScene91Test, TheEndingHidesTheHudHoldsTheMouseAndEndsOneSecondBeforeTheVideo)
{
    Profile().Bit(S::kScene, S::kBitSocket1).Bit(S::kScene, S::kBitSocket2);
    EnterEnding();
    OpenSound();
    WriteTones("data/CE/Scene91/", {641});
    // The HUD's group does not exist in the test, so it is created and shown by hand. Otherwise
    // its being hidden after the entry would prove nothing.
    Gui().AddGroup(S::kHudGroup);
    Gui().ShowGroup(S::kHudGroup, false, false);
    EnterScene();
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundEnding));
    EXPECT_EQ(Profile().Get().chapterindex, 2);
    EXPECT_TRUE(Recorder().Saw(EVT_STORY_END_2));
    EXPECT_TRUE(m_scene.IsInputLocked());
    EXPECT_FALSE(Gui().IsGroupShown(S::kHudGroup));
    EXPECT_FALSE(Find(kGuid, 131)->IsVisible());
    EXPECT_FALSE(Find(kGuid, 139)->IsVisible());
    EXPECT_TRUE(m_scene.IsActionRunning(108));
    EXPECT_FALSE(Recorder().Saw(EVT_OPEN_ZOOM)) << "no talk over the ending";

    // Something shows the HUD: the next frame hides it again.
    Gui().ShowGroup(S::kHudGroup, false, false);
    Run(kFrameStep);
    EXPECT_FALSE(Gui().IsGroupShown(S::kHudGroup));

    // The data's 16014 starts the last video, its 16007 gives the mouse back.
    ASSERT_GE(RunUntil(S::kPlayFinalVideo, 2.0), 0.0);
    EXPECT_TRUE(m_scene.IsActionRunning(S::kFinalDialogue));
    // Input stays locked through the start of the last video and is released by this later event,
    // with one more frame for the release to take effect.
    ASSERT_GE(RunUntil(S::kGiveInputBack, 4.0), 0.0);
    Run(kFrameStep);
    EXPECT_FALSE(m_scene.IsInputLocked());

    cLibtheoraPlayer* video = VideoOf(S::kFinalDialogue);
    ASSERT_NE(video, nullptr);
    // With a length of 30 seconds, 28.9 leaves 1.1 to go and nothing happens, while 29.0 leaves
    // exactly one and ends the chapter. The time is set directly, so the test need not play the
    // whole video.
    Videos().Set(video, 30.0f);
    Videos().SetTime(video, 28.9f);
    Recorder().Clear();
    Run(kFrameStep);
    EXPECT_FALSE(Bit(S::kBitEndingDone));
    Videos().SetTime(video, 29.0f);
    Run(kFrameStep);
    EXPECT_TRUE(Bit(S::kBitEndingDone));
    EXPECT_TRUE(Recorder().Saw(S::kEndChapter));
    EXPECT_TRUE(Gui().IsGroupShown(S::kBlackGroup));
    EXPECT_FALSE(Gui().IsGroupShown(kGuid));
    // The black group is up at once, but the return to the main menu waits: not yet at 0.9
    // seconds, recorded by 1.1.
    Run(0.9);
    EXPECT_FALSE(Recorder().Saw(EVT_RETURN_TO_MAIN_MENU));
    Run(0.2);
    ASSERT_TRUE(Recorder().Saw(EVT_RETURN_TO_MAIN_MENU));
    EXPECT_EQ(Recorder().Last(EVT_RETURN_TO_MAIN_MENU)->param, 1);
    EXPECT_FLOAT_EQ(Gui().FindGroup(S::kBlackGroup)->GetComponent(0)->GetAlpha(), 1.0f);
}

// Collects the sound engine's error reports while it lives, but for the missing timing record
// of a sound set (the tests define none).
class SoundEngineReports {
public:
    SoundEngineReports()
    {
        // The list is static and outlives each instance, so lines from an earlier test are dropped
        // before the observer is set.
        Lines().clear();
        SetErrorLineObserver([](const char* source, int line) {
            // The tolerated report is recognised by its line in cSoundEngine's source, so this
            // number has to follow whenever that line moves.
            constexpr int kNoTimingRecord = 177;
            if (std::string(source) == "cSoundEngine" && line != kNoTimingRecord)
                Lines().push_back(line);
        });
    }
    // Clears the observer without restoring an earlier one, so only one instance should live at a
    // time.
    ~SoundEngineReports() { SetErrorLineObserver(nullptr); }
    const std::vector<int>& Seen() const { return Lines(); }

private:
    // The observer captures nothing and therefore cannot reach a member. A static list gives both
    // it and Seen access to the same lines.
    static std::vector<int>& Lines()
    {
        static std::vector<int> lines;
        return lines;
    }
};

// The puzzle solved with the sockets filled, and solved without them (a profile that reached
// it another way): either way the ending's music and ambience are there to play.
class cScene91EndingSounds : public cScene91Test, public ::testing::WithParamInterface<bool> {};

TEST_P(cScene91EndingSounds, TheEndingsMusicAndAmbienceAreLoadedAndPlayWithoutAReport)
{
    if (GetParam())
        Profile().Bit(S::kScene, S::kBitSocket1).Bit(S::kScene, S::kBitSocket2);
    EnterEnding();
    // A fresh engine: an idle one still holds the paths that earlier tests registered.
    cSoundEngine::Destroy();
    OpenSound();
    WriteTones("data/CE/Scene91/", {641});
    WriteTones("data/CE/Scene91/", {"melody12.ogg", "ambience.ogg"});
    // Created before the entry, because the sounds are loaded there and a report made at that
    // point would otherwise be missed.
    const SoundEngineReports reports;
    EnterScene();
    Run(kFrameStep);
    for (int sound : {S::kEndingMusic, S::kEndingAmbience})
        EXPECT_TRUE(cSoundEngine::Instance().IsLoaded(sound)) << sound;
    EXPECT_EQ(reports.Seen(), std::vector<int>{});
}

// Bool supplies false and true, so the test runs once with empty sockets and once with filled
// ones.
INSTANTIATE_TEST_SUITE_P(Sockets, cScene91EndingSounds, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Filled" : "Empty"); });

TEST_F(cScene91Test, TheSnowFadesAt20Point1SecondsAndIsSwitchedOff)
{
    EnterEnding();
    EnterScene();
    // The last id of the range exists and the one after it does not, which fixes the end of the
    // snow windows at kSnowWindows.
    ASSERT_NE(Find(kGuid, S::kFirstSnowWindow + S::kSnowWindows - 1), nullptr) << "560 windows";
    EXPECT_EQ(Find(kGuid, S::kFirstSnowWindow + S::kSnowWindows), nullptr);
    // No fade has been recorded at 20.0 seconds and it is there at 20.2. Another 0.6 seconds cover
    // the fade itself.
    Run(20.0);
    EXPECT_FALSE(Recorder().Saw(S::kSnowFades));
    Run(0.2);
    EXPECT_TRUE(Recorder().Saw(S::kSnowFades));
    Run(0.6);
    // Samples the first window, one in the middle and the last of the 560, so a loop that stops
    // short is noticed.
    for (int k : {0, 279, 559})
        EXPECT_FALSE(Find(kGuid, S::kFirstSnowWindow + k)->IsVisible()) << k;
    EXPECT_FALSE(Pending(EVT_CALLBACK));
}

TEST_F(cScene91Test, AnEndingEnteredWithItsLastSecondSeenEndsAtOnce)
{
    EnterEnding();
    Profile().Bit(S::kScene, S::kBitEndingDone);
    EnterScene();
    // The end of the video was already seen, so no video is watched and the chapter ends on entry.
    // The return to the menu keeps its one second delay.
    EXPECT_EQ(m_scene.WatchedBinding(), nullptr);
    EXPECT_TRUE(Recorder().Saw(S::kEndChapter));
    Run(0.9);
    EXPECT_FALSE(Recorder().Saw(EVT_RETURN_TO_MAIN_MENU));
    Run(0.2);
    EXPECT_TRUE(Recorder().Saw(EVT_RETURN_TO_MAIN_MENU));
}

TEST_F(cScene91Test, LeavingTheEndingLeavesNothingAndGivesTheMouseBack)
{
    EnterEnding();
    EnterScene();
    ASSERT_TRUE(m_scene.IsInputLocked());
    // Half a second in, the ending still holds the input, so the release has to come from leaving
    // and not from the ending's own later event.
    Run(0.5);
    LeaveScene();
    ExpectNothingOfTheVisitLeft();
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
}

} // namespace
