/*
 * Plays cScene86 in steps of one sixtieth of a second, with files, texts and sounds that the
 * fixture writes itself. The story has three stages: two instruments break the wall, the pick axe
 * breaks the ice in the close-up, and the freed pixies fly once through the cave. Each stage
 * leaves bits in the record of scene 86, so a test can start at a later stage by setting them
 * before EnterScene. Timings come from the recorder, which notes the frame of each event. Leaving
 * cancels the pending steps, and one more frame has to pass before the queue is checked.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene86/cScene86.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene86;

// SceneGroupId takes the scene's number and an index: 0 is the location and 1 its close-up with
// the ice.
constexpr int kLocation = SceneGroupId(86, 0);
constexpr int kPrison = SceneGroupId(86, 1);
// Frame numbers from the recorder are multiplied by this to get seconds, so it has to match the
// step that the fixture really runs.
constexpr double kStep = 1.0 / 60.0; // the fixture's frame
constexpr int kMusicCategory = 0;   // the sound engine's music modifiers

// Supplies what the scene asks for at its entry and wraps the player's moves. The helpers that
// open and close the close-up do the HUD's share too, because posting or clicking alone does not
// show or hide a group.
class cScene86Test : public HandBuiltSceneTest<cScene86> {
protected:
    void SetUp() override
    {
        // The test framework does not call an overridden SetUp, so the base has to be called here.
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/CE/scene86/");
        WriteTexts();
        Dialogues().Add(S::kIdleVideo);
        Dialogues().Add(S::kClosingVideo);
        Dialogues().Add(S::kDialogueVideo);
    }
    void WriteTexts()
    {
        // The text file is UTF-16 with the low byte first, and these two bytes are its byte order
        // mark.
        std::string bytes = "\xFF\xFE";
        // The part before the equals sign is the key and the part after it is what LastText is
        // expected to return, such as "gap" for hint1.
        for (const std::string line : {"hint0=ice", "hint1=gap", "hint2=xylophone in", "hint3=fork in",
                                       "hint4_0=wall 0", "hint4_1=wall 1", "hint5=pick axe", "jane3=jane"})
            for (char ch : line + "\r\n") {
                bytes += ch;
                // An ASCII letter becomes its own byte followed by a zero, so "h" is written as 68
                // 00. Letters outside ASCII would come out wrong this way.
                bytes += '\0';
            }
        Tree().Write("data/CE/scene86/text.txt", bytes);
    }
    // Call this before EnterScene, which loads some of these sounds on its way in.
    void WithSound()
    {
        OpenSound();
        WriteTones("data/ce/Scene86/", {610, 611, 612, 613, 614, 615, 616, 617});
        WriteTones("data/ce/Scene86/", {"635a.ogg", "melody8.ogg", "melody9.ogg"}, 8);
        WriteTones("data/CE/scene86/", {"video_gap.ogg", "video_fey_jane_dialog.ogg"});
    }
    // A new player: no bits, nothing found.
    void FreshProfile()
    {
        // An assignment alone would build the new profile before destroying the old one, and both
        // would then use the same folder at once. The reset puts them in order. The scene has to
        // be left before this is called.
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
    }
    // Both instruments brought from their scenes.
    ProfileBuilder& Instruments() { return Profile().Found(S::kXylophone).Found(S::kTuningFork); }
    // The discovered interests are one number with a bit for each interest, so the wanted bit is
    // shifted down and masked.
    bool Interest(int n) { return (Profile().Get().GetSceneRecord(86).map_sceneDiscoveredInterests >> n) & 1; }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    iGUIComponent* At(int id) { return Component(kLocation, id); }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // The camera's offset in logical pixels and its zoom.
    void ExpectCamera(float px, float py, float zoom)
    {
        // One pixel is measured in world units, and dividing by it turns the camera's offset back
        // into pixels. The tolerances are one pixel and 0.002 of zoom.
        const Vec2 unit = pixelSizeToWorld(1, 1);
        EXPECT_EQ(Batch().GetLayerTransformFirst(), S::kLayer);
        EXPECT_NEAR(Batch().GetLayerTransformOffset().x / unit.x, px, 1.0f);
        EXPECT_NEAR(Batch().GetLayerTransformOffset().y / unit.y, py, 1.0f);
        EXPECT_NEAR(Batch().GetLayerTransformZoom(), zoom, 0.002f);
    }
    bool LayersNeutral()
    {
        // The comparison is exact because a release has to set the neutral values outright. A
        // sweep that had merely come close to them would not pass.
        return Batch().GetLayerTransformZoom() == 1.0f && Batch().GetLayerTransformOffset().x == 0.0f &&
               Batch().GetLayerTransformOffset().y == 0.0f;
    }
    // Holds the item, clicks the wall and runs one frame so that what was posted is handled.
    // Nothing here empties the hand again, so a test that goes on without the item sets Held(-1)
    // itself.
    void DropOnWall(int item)
    {
        Profile().Held(item);
        Click(kLocation, S::kWallSpot);
        Frame(kStep);
    }
    iGUIComponent* In(int id) { return Component(kPrison, id); }
    // A window that does not exist counts as not enabled, so the loops can ask for it without a
    // check of their own.
    bool PrisonEnabled(int id) { return In(id) && In(id)->IsEnabled(); }
    // Opens the close-up as the HUD does.
    void OpenPrison()
    {
        // The click asks for the close-up and the next call shows it. Without that call its group
        // would not be in front, and rules that depend on this would not apply.
        Click(kLocation, S::kCloseUpSpot);
        Gui().ShowGroup(kPrison, false, false);
        Frame(kStep);
    }
    void ClosePrison()
    {
        // The scene hears about the closing first, and the group is hidden afterwards.
        Post(EVT_ZOOM_CLOSE);
        Gui().HideGroup(kPrison);
    }
    // The pick axe on the ice, as the HUD hands a held item to an item target.
    void SwingPickAxe()
    {
        Profile().Held(S::kHack);
        Click(kPrison, S::kIceSpot);
    }
    // Seconds since the first recorded event of the id with the param, from the frame `from`.
    double SecondsOf(int k, int param, int from)
    {
        // The first match wins, so a repeated step is timed by its first arrival. An event 36
        // frames after `from` gives 0.6 s. A result of -1 means that it did not come, which is why
        // callers compare with zero.
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == Step(k) && e.param == param)
                return (e.frame - from) * kStep;
        return -1.0;
    }
    // Seconds of frames until done() holds (the time of the frame that made it hold).
    double Until(const std::function<bool()>& done, double limit)
    {
        const double t = RunUntilTrue(done, limit);
        // A timeout is reported without stopping the test, and the caller then receives the
        // negative time.
        EXPECT_GE(t, 0.0) << "not within " << limit << " s";
        return t;
    }
};

TEST_F(cScene86Test, TheWallNamesTheMissingInstrumentAndSendsThePickAxeBack)
{
    WithSound();
    Instruments().Found(S::kHack);
    EnterScene();
    // Nothing held: the two wall texts in turn, from the first at every visit.
    for (const wchar_t* text : {L"wall 0", L"wall 1", L"wall 0"}) {
        Click(kLocation, S::kWallSpot);
        Frame(kStep);
        EXPECT_EQ(LastText(), text);
    }
    // Leaving resets the turn of the two texts. After three clicks the next one would have been
    // "wall 1", so "wall 0" shows a fresh start.
    LeaveScene();
    EnterScene();
    Click(kLocation, S::kWallSpot);
    Frame(kStep);
    EXPECT_EQ(LastText(), L"wall 0");

    Recorder().Clear();
    DropOnWall(S::kHack);
    // The pick axe is not for this wall: it goes back to the bag unused, and a text of its own
    // explains it.
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_RETURN));
    EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_EQ(LastText(), L"pick axe");
    LeaveScene();

    struct Case {
        int item;
        int bit;
        int window;
        int sound;
        const wchar_t* text;
    } cases[] = {{S::kXylophone, S::kBitXylophoneIn, S::kXylophoneWindow, S::kXylophoneSound, L"xylophone in"},
                 {S::kTuningFork, S::kBitForkIn, S::kForkWindow, S::kForkSound, L"fork in"}};
    for (const Case& c : cases) {
        // Each instrument gets a new player, because with both in place the wall would break
        // instead of naming the one that is missing.
        FreshProfile();
        EnterScene();
        ASSERT_FALSE(At(c.window)->IsVisible());
        Recorder().Clear();
        DropOnWall(c.item);
        EXPECT_TRUE(Playing(c.sound));
        EXPECT_TRUE(Bit(c.bit));
        // One instrument sets its own bit and shows its window, but the wall stays whole and its
        // spot stays usable for the other.
        EXPECT_FALSE(Bit(S::kBitWallBroken));
        EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
        EXPECT_TRUE(At(c.window)->IsVisible());
        EXPECT_TRUE(Enabled(S::kWallSpot));
        // The profile is updated by hand the way the HUD would do it when an item is used, and the
        // hand is emptied so that the next click asks the wall for a text.
        Profile().Used(c.item).Held(-1);
        Click(kLocation, S::kWallSpot);
        Frame(kStep);
        EXPECT_EQ(LastText(), c.text);
        LeaveScene();
        // The instrument stays in its niche on the next visit.
        EnterScene();
        EXPECT_TRUE(At(c.window)->IsVisible());
        LeaveScene();
    }
}

TEST_F(cScene86Test, BothInstrumentsInEitherOrderPlayTheMelodyShatterTheWallAndOpenTheLocation)
{
    WithSound();
    HearSoundEvents();
    struct Case {
        int first;
        int firstBit;
        int second;
    } cases[] = {{S::kXylophone, S::kBitXylophoneIn, S::kTuningFork},
                 {S::kTuningFork, S::kBitForkIn, S::kXylophone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        FreshProfile();
        // The first instrument is already in its niche, so the drop below completes the pair. The
        // second case does the same in the opposite order.
        Instruments().Used(c.first).Bit(86, c.firstBit);
        EnterScene();
        ASSERT_TRUE(Interest(S::kInterestWall));
        // These spots lie behind the wall and have to be dead until it is gone.
        for (int id : {S::kPortalGap, S::kCloseUpSpot, S::kFigure1, S::kFigure2, S::kFigure3})
            ASSERT_FALSE(Enabled(id)) << id;
        DropOnWall(c.second);
        EXPECT_TRUE(Playing(S::kBothInPlaceSound));
        // The bit is set with the drop and not after the shattering, so a player who leaves in the
        // middle finds the wall gone.
        EXPECT_TRUE(Bit(S::kBitWallBroken));
        EXPECT_FALSE(Interest(S::kInterestWall));
        EXPECT_FALSE(Enabled(S::kWallSpot));

        // The hammer comes over 0.7 s, then strikes the fork and six bars.
        EXPECT_TRUE(At(S::kHammer)->IsVisible());
        // Two frames before the hammer has arrived no note may have sounded, and its fade-in
        // should be nearly complete.
        Run(0.7 - 2 * kStep);
        EXPECT_EQ(m_scene.GetCurrentNote(), -1);
        EXPECT_NEAR(Alpha(S::kHammer), 1.0f, 0.1f);
        std::vector<int> notes;
        double melody = 0.0;
        const double shatter = Until(
            [&] {
                // The current note is sampled in each frame and kept when it changes. The starting
                // value of -1 is skipped. Equal neighbours would merge into one, but the expected
                // melody has none.
                if (notes.empty() || notes.back() != m_scene.GetCurrentNote())
                    if (m_scene.GetCurrentNote() >= 0)
                        notes.push_back(m_scene.GetCurrentNote());
                // Adds up the time spent on the notes alone, leaving out the short pause before
                // the wall breaks.
                if (m_scene.GetMelodyIndex() < S::kMelodyLength)
                    melody += kStep;
                return m_scene.GetBigShake().IsActive();
            },
            8.0);
        EXPECT_EQ(notes, (std::vector<int>{8, 6, 0, 3, 7, 4, 5}));
        // The first strike takes 0.8318 s and six more take 0.55 s each, 4.1318 s together. A
        // pause of 0.2 s follows, so the wall breaks after 4.3318 s.
        EXPECT_NEAR(melody, 0.8318 + 6 * 0.55, 0.1);
        EXPECT_NEAR(shatter, 0.8318 + 6 * 0.55 + 0.2, 0.1);

        // The wall shatters: the theme over the silenced music, the big shake for 5.3 s.
        EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kShatterTheme));
        // The shake must still run at 5.2 s and be over at 5.4 s, which brackets its length of 5.3
        // s.
        Run(5.2);
        EXPECT_TRUE(m_scene.GetBigShake().IsActive());
        Run(0.2);
        EXPECT_FALSE(m_scene.GetBigShake().IsActive());
        EXPECT_FALSE(m_scene.GetCamera().IsRunning());
        // The camera waits a moment after the shake: it stands still at 5.4 s and is on its way by
        // 5.65 s.
        Run(0.25);
        EXPECT_TRUE(m_scene.GetCamera().IsRunning());
        EXPECT_NEAR(Alpha(S::kHammer), 0.0f, 1e-3f);

        // 206042 comes 6.45 s after the sweep began.
        Run(6.45 - 0.05 - 0.1);
        EXPECT_FALSE(Enabled(S::kCloseUpSpot));
        EXPECT_FALSE(m_scene.IsLocationOpen());
        Run(0.2);
        EXPECT_TRUE(m_scene.IsLocationOpen());
        for (int id : {S::kPortalGap, S::kCloseUpSpot, S::kFigure1, S::kFigure2, S::kFigure3})
            EXPECT_TRUE(Enabled(id)) << id;
        // By the time the player may click again the camera is back at rest, so the spots lie
        // where they are drawn.
        ExpectCamera(0.0f, 0.0f, 1.0f);
        LeaveScene();
    }
}

TEST_F(cScene86Test, TheCameraSweepsLayerTenAndReleasePutsItBack)
{
    Profile().Bit(86, S::kBitWallBroken);
    EnterScene();
    Post(Step(S::kCameraSweep));
    // The extra frame allows for the delivery of the posted step. The stations then follow at 1.5
    // s, 1.45 s later and 3.5 s after that. The total of 6.45 s equals the time after which the
    // previous test sees the location open.
    Run(1.5 + kStep);
    ExpectCamera(171.0f, 16.0f, 0.6f);
    Run(0.25 + 1.2);
    ExpectCamera(-40.0f, -25.0f, 0.6f);
    Run(2.0 + 1.5);
    ExpectCamera(0.0f, 0.0f, 1.0f);
    Run(0.1);
    EXPECT_FALSE(m_scene.GetCamera().IsRunning());

    Post(Step(S::kCameraSweep));
    // One second is inside the first leg of 1.5 s, so the scene is left with the camera between
    // two stations.
    Run(1.0);
    // Without this the check after leaving would also pass for a camera that had not moved at all.
    ASSERT_FALSE(LayersNeutral());
    LeaveScene();
    EXPECT_TRUE(LayersNeutral());
    EXPECT_FALSE(m_scene.GetCamera().IsRunning());
    Frame(kStep); // cancelled steps leave the queue
    EXPECT_TRUE(NothingOfTheScenePending());
}

TEST_F(cScene86Test, TheEyeOpensForAboutFiveSecondsAndEveryOtherOpeningIsADoubleBlink)
{
    EnterScene();
    // Alpha 1 means that the lid covers the eye, so the recording below starts in a shut state.
    ASSERT_NEAR(Alpha(S::kEyeLid), 1.0f, 1e-3f);
    // Spans of the lid open (alpha below one half) and shut, as the player sees them.
    struct Span {
        bool open;
        double seconds;
    };
    std::vector<Span> spans;
    bool open = false;
    double since = 0.0;
    // An opening and the pause after it take about 12 s together, so a minute is needed to collect
    // at least three openings.
    for (double t = 0.0; t < 60.0; t += kStep) {
        Frame(kStep);
        const bool now = Alpha(S::kEyeLid) < 0.5f;
        if (now != open) {
            // The span stored is the one that has just ended, with the state it had. The state now
            // beginning is recorded at the next change.
            spans.push_back({open, t - since});
            open = now;
            since = t;
        }
    }
    ASSERT_GT(spans.size(), 8u);
    // A shut span under a second is the blink inside an opening.
    std::vector<double> openings;
    std::vector<bool> doubled;
    std::vector<double> shut;
    // Span 0 is the wait before the first opening and says nothing about the regular rhythm.
    // States alternate from shut, so span 1 is open and the lists have an entry before any blink
    // needs one.
    for (size_t i = 1; i < spans.size(); ++i) {
        if (!spans[i].open && spans[i].seconds < 1.0) {
            // A blink is part of the opening around it: its time is added and the opening is
            // marked as double.
            doubled.back() = true;
            openings.back() += spans[i].seconds;
            continue;
        }
        if (spans[i].open) {
            // An open span after a blink continues the same opening. For example, 2.0 s open, 0.3
            // s shut and 2.7 s open count as one double opening of 5.0 s.
            if (i >= 2 && !spans[i - 1].open && spans[i - 1].seconds < 1.0) {
                openings.back() += spans[i].seconds;
            } else {
                openings.push_back(spans[i].seconds);
                doubled.push_back(false);
            }
        } else {
            shut.push_back(spans[i].seconds);
        }
    }
    ASSERT_GE(openings.size(), 3u);
    // The last opening is left out because the end of the minute may have cut it short.
    for (size_t i = 0; i + 1 < openings.size(); ++i) {
        EXPECT_NEAR(openings[i], 5.0, 1.3) << i;
        // Counting from zero, the even openings blink twice, beginning with the very first.
        EXPECT_EQ(doubled[i], i % 2 == 0) << i;
    }
    for (double s : shut)
        EXPECT_NEAR(s, 7.0, 1.3);
}

TEST_F(cScene86Test, TheCrystalShowsAtOnceWhenTheIceIsBrokenAndTakingItStopsItsGlowAndRings)
{
    WithSound();
    // With the ice already broken at the entry the crystal appears without its reveal, so its
    // alpha is checked before any frame has run.
    Profile().Bit(86, S::kBitWallBroken).Bit(86, S::kBitIceBroken);
    EnterScene();
    EXPECT_NEAR(Alpha(S::kShard), 1.0f, 1e-3f);
    EXPECT_TRUE(Enabled(S::kIceCrystal));
    EXPECT_TRUE(Recorder().Saw(EVT_SHOW_SPARKLE));
    // The idle video is not even created once the ice is broken, so there is nothing that could
    // play.
    EXPECT_EQ(m_scene.GetVideo(S::kIdleVideo), nullptr);
    EXPECT_FALSE(Dialogues().IsPlaying(S::kIdleVideo));
    EXPECT_FALSE(Interest(S::kInterestIce));
    Frame(kStep);
    EXPECT_TRUE(TransformOf(At(S::kShardGlow))->IsFading());
    EXPECT_TRUE(TransformOf(At(S::kCrystalRing1))->IsSizing());
    // The second ring starts later than the first, within the following second, so that the two do
    // not grow in step.
    EXPECT_FALSE(TransformOf(At(S::kCrystalRing2))->IsSizing());
    Run(1.0);
    EXPECT_TRUE(TransformOf(At(S::kCrystalRing2))->IsSizing());
    Run(3.0);
    // Four seconds later another glow is still queued, so the effect keeps scheduling itself.
    // Taking the crystal therefore has to cancel these steps and not just hide the windows.
    EXPECT_TRUE(cEventQueue::Instance().IsPending(Step(S::kCrystalGlow)));

    Recorder().Clear();
    Click(kLocation, S::kIceCrystal);
    Frame(kStep);
    EXPECT_TRUE(Playing(S::kCrystalSound));
    EXPECT_TRUE(Bit(S::kBitCrystalTaken));
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, At(S::kIceCrystal));
    for (int step : {S::kCrystalGlow, S::kRingIn, S::kRingOut})
        EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(step))) << step;
    for (int id : {S::kShard, S::kShardGlow, S::kCrystalRing1, S::kCrystalRing2})
        EXPECT_FALSE(At(id)->IsVisible()) << id;
    // Hidden rings must not go on animating either, so their transforms are asked as well.
    for (int id : {S::kCrystalRing1, S::kCrystalRing2})
        EXPECT_FALSE(TransformOf(At(id))->IsRunning()) << id;
    EXPECT_FALSE(Enabled(S::kIceCrystal));
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    Frame(kStep);
    EXPECT_FALSE(At(S::kShard)->IsVisible());
    EXPECT_FALSE(Enabled(S::kIceCrystal));
    // The taken crystal is restored from its bit, without the item being collected or its sound
    // being played again.
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_FALSE(Playing(S::kCrystalSound));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kCrystalGlow)));
}

TEST_F(cScene86Test, TheCrystalOfIceBrokenInThisVisitIsRevealedWhenTheLocationTakesInputAgain)
{
    struct Case {
        bool crystalTaken;
        bool revealed;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crystalTaken);
        FreshProfile();
        // The ice is left whole at the entry. Had its bit been set already, the scene would have
        // shown the crystal at once and skipped the reveal.
        Profile().Bit(86, S::kBitWallBroken).Bit(86, S::kBitCrystalTaken, c.crystalTaken);
        EnterScene();
        ASSERT_FALSE(Enabled(S::kIceCrystal));
        // The ice breaks in this visit; the flight takes the location's input and gives it back.
        Profile().Bit(86, S::kBitIceBroken);
        Post(Step(S::kLocationInputOff));
        EXPECT_FALSE(Enabled(S::kCloseUpSpot));
        for (int id : {S::kFigure1, S::kFigure2, S::kFigure3})
            EXPECT_FALSE(Enabled(id)) << id;
        Recorder().Clear();
        Post(Step(S::kLocationInputOn));
        EXPECT_TRUE(Enabled(S::kCloseUpSpot));
        EXPECT_TRUE(Recorder().Saw(EVT_SHOW_SPARKLE));
        for (int id : {S::kFigure1, S::kFigure2, S::kFigure3})
            EXPECT_TRUE(Enabled(id)) << id;
        Frame(kStep);
        // The reveal shows itself as a scaling about a point. It has to start for a waiting
        // crystal and must not start for one already taken.
        EXPECT_EQ(TransformOf(At(S::kShard))->IsScalingAboutPoint(), c.revealed);
        Run(1.0);
        // A second return of the input does not start the reveal again.
        Post(Step(S::kLocationInputOn));
        // The reveal has had 1.9 s by now. If the second step had started it again, just 0.9 s of
        // it would have run, and the crystal would not be ready.
        Run(0.9);
        EXPECT_EQ(Enabled(S::kIceCrystal), c.revealed);
        EXPECT_NEAR(Alpha(S::kShard), c.revealed ? 1.0f : 0.0f, 1e-3f);
        LeaveScene();
    }
}

TEST_F(cScene86Test, ThePortalGapAlternatesTheLineAndTheTextFromTheLineAtEveryVisit)
{
    WithSound();
    Instruments();
    Profile().Bit(86, S::kBitWallBroken);
    EnterScene();
    EXPECT_TRUE(cSoundEngine::Instance().IsLoaded(S::kGapVoice));
    Recorder().Clear();
    Click(kLocation, S::kPortalGap);
    Frame(kStep);
    EXPECT_TRUE(Playing(S::kPortalGapSound));
    EXPECT_TRUE(Recorder().Saw(Step(S::kJaneLine)));
    // The first answer is the spoken line without a text, the second is the text, and the third is
    // the line again. Clearing the recorder keeps an earlier answer from being taken for the new
    // one.
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));
    Click(kLocation, S::kPortalGap);
    Frame(kStep);
    EXPECT_EQ(LastText(), L"gap");
    Recorder().Clear();
    Click(kLocation, S::kPortalGap);
    Frame(kStep);
    EXPECT_TRUE(Recorder().Saw(Step(S::kJaneLine)));
    Click(kLocation, S::kPortalGap);
    LeaveScene();
    EnterScene();
    Recorder().Clear();
    Click(kLocation, S::kPortalGap);
    EXPECT_TRUE(Recorder().Saw(Step(S::kJaneLine)));
}

TEST_F(cScene86Test, EntryStatesFollowTheWallTheIceAndTheInstruments)
{
    // The flags say what must exist right after the entry. Shatter and flight themes and the
    // closing video need both instruments and end with the flight. The gap voice ends with the
    // broken ice. The portal sparkles need the instruments and stay.
    struct Case {
        const char* name;
        std::function<void(ProfileBuilder&)> profile;
        bool wall;
        bool idleVideo;
        bool closingVideo;
        bool themes;
        bool gapVoice;
        bool portalSparkles;
    } cases[] = {
        {"nothing yet", [](ProfileBuilder&) {}, true, true, false, false, false, false},
        {"instruments", [](ProfileBuilder& p) { p.Found(S::kXylophone).Found(S::kTuningFork); }, true, true, true,
         true, true, true},
        {"wall broken",
         [](ProfileBuilder& p) { p.Found(S::kXylophone).Found(S::kTuningFork).Bit(86, S::kBitWallBroken); }, false,
         true, true, true, true, true},
        {"ice broken",
         [](ProfileBuilder& p) {
             p.Found(S::kXylophone).Found(S::kTuningFork).Bit(86, S::kBitWallBroken).Bit(86, S::kBitIceBroken);
         },
         false, false, true, true, false, true},
        {"flight played",
         [](ProfileBuilder& p) {
             p.Found(S::kXylophone).Found(S::kTuningFork).Bit(86, S::kBitWallBroken).Bit(86, S::kBitIceBroken);
             p.Bit(86, S::kBitFlightPlayed);
         },
         false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A sound left by Release lingers in the engine until it loads again.
        CloseSound();
        WithSound();
        // Rows must not inherit bits or items from one another, so each starts from a new player.
        FreshProfile();
        c.profile(Profile());
        Recorder().Clear();
        EnterScene();
        cSoundEngine& sound = cSoundEngine::Instance();
        // The wall's windows are not created at all once it is broken, so they are looked for by
        // pointer and not by visibility.
        EXPECT_EQ(At(S::kWallSpot) != nullptr, c.wall);
        EXPECT_EQ(At(S::kHammer) != nullptr, c.wall);
        EXPECT_EQ(Interest(S::kInterestWall), c.wall);
        EXPECT_EQ(m_scene.IsLocationOpen(), !c.wall);
        for (int id : {S::kPortalGap, S::kCloseUpSpot, S::kFigure1, S::kFigure2, S::kFigure3})
            EXPECT_EQ(Enabled(id), !c.wall) << id;
        EXPECT_EQ(m_scene.GetVideo(S::kIdleVideo) != nullptr, c.idleVideo);
        EXPECT_EQ(Dialogues().IsPlaying(S::kIdleVideo), c.idleVideo);
        EXPECT_EQ(m_scene.GetVideo(S::kClosingVideo) != nullptr, c.closingVideo);
        EXPECT_EQ(sound.IsLoaded(S::kShatterTheme), c.themes);
        EXPECT_EQ(sound.IsLoaded(S::kFlightTheme), c.themes);
        EXPECT_EQ(sound.IsLoaded(S::kGapVoice), c.gapVoice);
        for (int id : {S::kPortalSparklesA, S::kPortalSparklesB, S::kPortalSparklesC})
            EXPECT_EQ(At(id) != nullptr, c.portalSparkles) << id;
        // The interest in the ice lasts exactly as long as the idle video in these rows: both end
        // when the ice is broken.
        EXPECT_EQ(Interest(S::kInterestIce), c.idleVideo);
        // The location enters as every location does, with the way back to scene 85.
        const auto entry = Recorder().LocationEvents(true);
        // An empty list would make front() invalid, so the test stops here in that case.
        ASSERT_FALSE(entry.empty());
        // Setting the back target has to be the first event of the entry. The tuple holds the
        // event's id, its data and its parameter.
        EXPECT_EQ(std::get<0>(entry.front()), EVT_SET_BACK_TARGET);
        EXPECT_EQ(std::get<2>(entry.front()), Step(S::kBack));
        EXPECT_NE(std::find(entry.begin(), entry.end(), std::tuple<int, void*, int>{EVT_SCENE_STATE_CHANGED, nullptr, 86}),
                  entry.end());
        LeaveScene();
    }
}

TEST_F(cScene86Test, TheHiddenFiguresGoToTheBookAndTheFirstStaysTakenOnTheNextVisit)
{
    Profile().Bit(86, S::kBitWallBroken);
    EnterScene();
    // The figure's own window is an invisible area that can still be clicked. What the player sees
    // is the separate part checked further down.
    ASSERT_FALSE(At(S::kFigure1)->IsVisible());
    ASSERT_TRUE(Enabled(S::kFigure1));
    struct Case {
        int step;
        int window;
        int number;
    } cases[] = {{S::kFigure1Press, S::kFigure1, 2}, {S::kFigure2Press, S::kFigure2, 11},
                 {S::kFigure3Press, S::kFigure3, 12}};
    for (const Case& c : cases) {
        Recorder().Clear();
        // The step is posted with the pressed window as its data, as a real press would send it.
        Post(Step(c.step), At(c.window), -1);
        const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        ASSERT_NE(found, nullptr) << c.window;
        ASSERT_NE(found->Payload<CollectibleFound>(), nullptr);
        EXPECT_EQ(found->Payload<CollectibleFound>()->window, At(c.window));
        // The figure's number from the table travels in the lift field.
        EXPECT_EQ(found->Payload<CollectibleFound>()->lift, c.number);
    }
    // The bit and the hidden part keep the first figure from being found twice, as the second
    // entry confirms.
    EXPECT_TRUE(Bit(S::kBitFigure1Taken));
    EXPECT_FALSE(At(S::kFigure1Part)->IsVisible());
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(At(S::kFigure1Part)->IsVisible());
    EXPECT_FALSE(Enabled(S::kFigure1));
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECTIBLE_FOUND));
}

TEST_F(cScene86Test, HintsFollowTheWallTheCloseUpAndTheCrystal)
{
    // A profile function describes the player, closeUp says whether the prison is in front, and
    // the answer is the one expected for both together.
    struct Case {
        const char* name;
        std::function<void(ProfileBuilder&)> profile;
        bool closeUp;
        sHintAnswer answer;
    };
    // While work remains inside the close-up, a player outside is sent to its spot with a hint
    // that is kept. Inside it, the hint names the thing itself. The crystal's turn comes when the
    // close-up has nothing left.
    const Case cases[] = {
        {"xylophone to the wall", [](ProfileBuilder& p) { p.Found(S::kXylophone); }, false, HintAt(0.0f, 0.0f)},
        {"fork to the wall", [](ProfileBuilder& p) { p.Found(S::kTuningFork); }, false, HintAt(0.0f, 0.0f)},
        {"wall without instruments", [](ProfileBuilder&) {}, false, NoHint(86)},
        {"bag key waits", [](ProfileBuilder& p) { p.Bit(86, S::kBitWallBroken); }, false,
         HintKeptOn(kLocation, S::kCloseUpSpot)},
        {"pick axe waits",
         [](ProfileBuilder& p) { p.Bit(86, S::kBitWallBroken).Found(S::kBagKey).Found(S::kHack); }, false,
         HintKeptOn(kLocation, S::kCloseUpSpot)},
        {"button waits",
         [](ProfileBuilder& p) { p.Bit(86, S::kBitWallBroken).Found(S::kBagKey).Found(S::kHack).Used(S::kHack); },
         false, HintKeptOn(kLocation, S::kCloseUpSpot)},
        {"crystal waits",
         [](ProfileBuilder& p) {
             p.Bit(86, S::kBitWallBroken).Bit(86, S::kBitIceBroken).Found(S::kBagKey).Found(S::kVentilatorButton);
         },
         false, HintOn(kLocation, S::kIceCrystal)},
        {"all done",
         [](ProfileBuilder& p) {
             p.Bit(86, S::kBitWallBroken).Bit(86, S::kBitIceBroken).Found(S::kBagKey).Found(S::kVentilatorButton);
             p.Found(S::kIceCrystal);
         },
         false, NoHint(86)},
        {"close-up: the key", [](ProfileBuilder& p) { p.Bit(86, S::kBitWallBroken); }, true, HintOn(kPrison, S::kBagKey)},
        {"close-up: the ice",
         [](ProfileBuilder& p) { p.Bit(86, S::kBitWallBroken).Found(S::kBagKey).Found(S::kHack); }, true,
         HintAt(0.0083f, 0.1601f)},
        {"close-up: the button",
         [](ProfileBuilder& p) { p.Bit(86, S::kBitWallBroken).Found(S::kBagKey).Found(S::kHack).Used(S::kHack); },
         true, HintOn(kPrison, S::kVentilatorButton)},
        {"close-up: nothing left",
         [](ProfileBuilder& p) {
             p.Bit(86, S::kBitWallBroken).Found(S::kBagKey).Found(S::kHack).Used(S::kHack);
             p.Found(S::kVentilatorButton);
         },
         true, NoHint(86)},
        {"close-up before the wall breaks", [](ProfileBuilder&) {}, true, NoHint(86)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshProfile();
        c.profile(Profile());
        EnterScene();
        if (c.closeUp)
            Gui().ShowGroup(kPrison, false, false);
        Frame(kStep);
        Recorder().Clear();
        // One frame has passed and the recorder is empty, so whatever is recorded from here on
        // answers this request.
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
        LeaveScene();
    }
}

TEST_F(cScene86Test, ReleaseDuringTheShatteringLeavesNothingAndTheNextVisitFindsTheWallGone)
{
    WithSound();
    HearSoundEvents();
    Instruments().Used(S::kXylophone).Bit(86, S::kBitXylophoneIn);
    EnterScene();
    DropOnWall(S::kTuningFork);
    // The hammer takes 0.7 s and the melody with its pause about 4.33 s. After 6.9 s the test is
    // therefore nearly 2 s into the shake of 5.3 s.
    Run(0.7 + 4.2 + 2.0);
    // These assertions make sure that shake, theme and lowered music are really active, since
    // otherwise their absence after leaving would prove nothing.
    ASSERT_TRUE(m_scene.GetBigShake().IsActive());
    ASSERT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kShatterTheme));
    ASSERT_LT(cSoundEngine::Instance().GetSettledModifierProduct(kMusicCategory), 1.0f);
    LeaveScene();
    EXPECT_TRUE(LayersNeutral());
    Frame(kStep); // cancelled steps leave the queue
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_FALSE(m_scene.GetBigShake().IsActive());
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(kMusicCategory), 1.0f);
    for (int group : {kLocation, kPrison})
        EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
    EXPECT_FALSE(Dialogues().IsPlaying(S::kIdleVideo));
    EXPECT_EQ(m_scene.GetVideo(S::kIdleVideo), nullptr);

    // Restored from the record: the wall is gone and the location open at once.
    EnterScene();
    // The bit was set when the second instrument went in, so leaving early does not bring the wall
    // back.
    EXPECT_EQ(At(S::kWallSpot), nullptr);
    EXPECT_TRUE(m_scene.IsLocationOpen());
    EXPECT_TRUE(Enabled(S::kCloseUpSpot));
    EXPECT_TRUE(Enabled(S::kPortalGap));
    Run(0.5);
    // Half a second later the camera is still neutral: no sweep starts when the wall was gone at
    // the entry.
    EXPECT_TRUE(LayersNeutral());
}

TEST_F(cScene86Test, TheCloseUpHotSpotOpensTheIcePrisonAndMarksItsWork)
{
    WithSound();
    Profile().Bit(86, S::kBitWallBroken);
    EnterScene();
    Recorder().Clear();
    Click(kLocation, S::kCloseUpSpot);
    // The click alone marks the close-up as open, before its group has been shown.
    EXPECT_TRUE(m_scene.IsCloseUpOpen());
    EXPECT_TRUE(Interest(S::kInterestCloseUp));
    EXPECT_TRUE(Recorder().Saw(Step(S::kCloseUpDialogue)));
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(zoom->Payload<ZoomRequest>(), nullptr);
    // The request names the group to bring forward, which is how the HUD knows what to show.
    EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kPrison);
    Post(EVT_ZOOM_CLOSE);
    EXPECT_FALSE(m_scene.IsCloseUpOpen());
}

TEST_F(cScene86Test, TheIceAnswersOtherItemsAndAnEmptyHandWithItsText)
{
    WithSound();
    struct Case {
        int held; // -1: nothing
        bool sound;
    } cases[] = {{-1, true}, {S::kBagKey, false}};
    // An empty hand gets the text with a sound. The bag key gets the same text without the sound
    // and goes back to the bag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        FreshProfile();
        Profile().Bit(86, S::kBitWallBroken).Found(S::kBagKey);
        EnterScene();
        OpenPrison();
        Recorder().Clear();
        if (c.held >= 0)
            Profile().Held(c.held);
        Click(kPrison, S::kIceSpot);
        Frame(kStep);
        EXPECT_EQ(LastText(), L"ice");
        EXPECT_EQ(Playing(S::kIceSound), c.sound);
        EXPECT_EQ(Recorder().Saw(EVT_HELD_ITEM_RETURN), c.held >= 0);
        EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
        EXPECT_FALSE(Bit(S::kBitIceBroken));
        EXPECT_TRUE(PrisonEnabled(S::kIceSpot));
        LeaveScene();
    }
}

TEST_F(cScene86Test, ThePickAxeSwingsInTimedStepsCracksTheIceAndSendsThePiecesFlying)
{
    WithSound();
    Instruments().Found(S::kHack).Bit(86, S::kBitWallBroken);
    EnterScene();
    OpenPrison();
    EXPECT_TRUE(Interest(S::kInterestIce));
    Recorder().Clear();
    // The frame is noted before the swing, so all the times below count from the click.
    const int start = Recorder().GetFrame();
    SwingPickAxe();
    EXPECT_TRUE(Playing(S::kPickAxeSound));
    EXPECT_TRUE(Bit(S::kBitIceBroken));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_FALSE(Interest(S::kInterestIce));
    EXPECT_TRUE(m_scene.WasPickAxeUsedThisVisit());
    EXPECT_FALSE(Enabled(S::kPortalGap));
    bool shook = false;
    for (double t = 0.0; t < 5.5; t += kStep) {
        // The ice has to stay dead through the whole animation, or a second click could start
        // another swing over the first.
        ASSERT_FALSE(PrisonEnabled(S::kIceSpot)) << t;
        Frame(kStep);
        // The shake is short and over before the loop ends, so having seen it once is remembered.
        shook = shook || m_scene.GetSmallShake().IsActive();
    }
    const double steps[] = {0.0, 0.6, 2.0, 2.55, 3.95, 4.55, 5.05};
    // The steps are numbered from -1, so step p is found at p + 1: step 3 is expected at steps[4],
    // 3.95 s, together with the small shake. The tolerance of 2.5 frames is about 0.04 s.
    for (int p = -1; p <= 5; ++p)
        EXPECT_NEAR(SecondsOf(S::kPickAxeStep, p, start), steps[p + 1], 2.5 * kStep) << p;
    EXPECT_NEAR(SecondsOf(S::kSmallShake, -1, start), 3.95, 2.5 * kStep);
    EXPECT_TRUE(shook);
    // The swings alternate: 0, 2 and 4 go forwards, while 1 and 3 go back.
    for (int r : {0, 2, 4})
        EXPECT_GE(SecondsOf(S::kSwing, r, start), 0.0) << r;
    for (int r : {1, 3})
        EXPECT_GE(SecondsOf(S::kSwingBack, r, start), 0.0) << r;
    for (int crack = S::kFirstCrack; crack < S::kFirstCrack + 3; ++crack)
        EXPECT_GE(SecondsOf(S::kCrack, crack, start), 0.0) << crack;
    // The pieces fly off after their delays; then the pixies are free to go.
    Run(0.4);
    // No piece may leave before the break at 5.05 s. Their delays differ, so just the lower limit
    // is checked.
    for (int p = 0; p < 8; ++p)
        EXPECT_GE(SecondsOf(S::kPieceFlies, p, start), 5.05) << p;
    EXPECT_TRUE(TransformOf(In(S::kFirstIcePiece + 2))->IsMoving());
    EXPECT_NEAR(SecondsOf(S::kPixiesFree, -1, start), 5.05 + 0.35, 2.5 * kStep);
    // The door fades out over 1 s from the break (5.05 s); 5.9 s have passed.
    EXPECT_NEAR(Alpha(S::kDoor), 0.15f, 0.05f);
}

TEST_F(cScene86Test, ThePixiesEscapeOneByOneAndTheCloseUpClosesWhenItsWorkIsDone)
{
    WithSound();
    Instruments().Found(S::kHack).Bit(86, S::kBitWallBroken);
    EnterScene();
    OpenPrison();
    // The key is taken first so that it cannot keep the close-up open later. Taking it does not
    // close anything yet, since the ice is still whole.
    Click(kPrison, S::kBagKey);
    Frame(kStep);
    EXPECT_TRUE(Bit(S::kBitBagKeyTaken));
    EXPECT_FALSE(PrisonEnabled(S::kBagKey));
    EXPECT_FALSE(In(S::kBagKeyPicture)->IsVisible());
    EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
    Recorder().Clear();
    const int start = Recorder().GetFrame();
    SwingPickAxe();
    // No one presses close here. The scene sends the closing by itself after the last pixie has
    // gone.
    const double closed = Until([&] { return Recorder().Saw(EVT_ZOOM_CLOSE); }, 20.0);
    double lastFade = 0.0;
    for (int k = 0; k < S::kIcePixies; ++k) {
        const double grow = SecondsOf(S::kEscapeGrow, k, start);
        const double fade = SecondsOf(S::kEscapeFade, k, start);
        // A pixie that did not come would give -1 and spoil the differences below, so the test
        // stops at the first one missing.
        ASSERT_GE(grow, 0.0) << k;
        // Each leaves 2 to 4.5 s after it starts its escape, fading for its last 0.6 s.
        EXPECT_GE(fade + 0.6 - grow, 2.0 - 2 * kStep) << k;
        EXPECT_LE(fade + 0.6 - grow, 4.5 + 2 * kStep) << k;
        EXPECT_TRUE(m_scene.GetIcePixie(k).IsHalted()) << k;
        // The delays vary, so the last pixie to fade need not be the one with the highest number.
        lastFade = std::max(lastFade, fade);
    }
    EXPECT_EQ(m_scene.GetEscapedCount(), 6);
    // The close-up closes when the last fade of 0.6 s has ended, not when it begins.
    EXPECT_NEAR((Recorder().GetFrame() - start) * kStep - lastFade, 0.6, 2.5 * kStep);
    (void)closed;
    // The button became takeable with the close; taking it finishes the close-up.
    EXPECT_TRUE(PrisonEnabled(S::kVentilatorButton));
    // The scene has closed the close-up, so it is shown again before the button in it can be
    // clicked.
    Gui().ShowGroup(kPrison, false, false);
    Recorder().Clear();
    Click(kPrison, S::kVentilatorButton);
    Frame(kStep);
    EXPECT_TRUE(Bit(S::kBitVentilatorTaken));
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, In(S::kVentilatorButton));
    // With key, ice and button all done, taking the button closes the close-up for good and its
    // spot in the location goes dead.
    EXPECT_TRUE(Recorder().Saw(EVT_ZOOM_CLOSE));
    EXPECT_FALSE(Enabled(S::kCloseUpSpot));
    EXPECT_FALSE(Interest(S::kInterestCloseUp));
}

TEST_F(cScene86Test, TheFlightPlaysOnceAndTheLocationTakesInputAgainAfterThePortalCloses)
{
    WithSound();
    HearSoundEvents();
    Instruments().Found(S::kHack).Bit(86, S::kBitWallBroken);
    EnterScene();
    // This has to follow the entry, because the closing video is created there.
    Videos().Set(m_scene.GetVideo(S::kClosingVideo), 3.0f);
    OpenPrison();
    Recorder().Clear();
    const int start = Recorder().GetFrame();
    SwingPickAxe();
    Until([&] { return Recorder().Saw(EVT_ZOOM_CLOSE); }, 20.0);
    Gui().HideGroup(kPrison);
    ASSERT_EQ(Recorder().Count(Step(S::kFlight)), 2); // from the last escape and from the close
    // The flight step arrives twice, but the location's input is taken away once: the second
    // arrival finds the flight already played and does nothing.
    EXPECT_EQ(Recorder().Count(Step(S::kLocationInputOff)), 1);
    // The bit is set at the start, so the flight counts as played even while the fairies are still
    // in the air.
    EXPECT_TRUE(Bit(S::kBitFlightPlayed));
    EXPECT_TRUE(Playing(S::kFlightSound));
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kFlightTheme));
    EXPECT_FALSE(Enabled(S::kCloseUpSpot));
    EXPECT_TRUE(m_scene.AreFairiesFlying());
    // The first of the two steps is the one that started the flight, and SecondsOf returns the
    // first.
    const double flight = SecondsOf(S::kFlight, -1, start);
    RunWithSound(0.5);
    EXPECT_LT(cSoundEngine::Instance().GetSettledModifierProduct(kMusicCategory), 1.0f);
    // Each fairy flies its own path across the cave, and shows.
    EXPECT_NE(m_scene.GetFairy(0).GetWindow()->GetCentre().x, m_scene.GetFairy(3).GetWindow()->GetCentre().x);
    EXPECT_GT(m_scene.GetFairy(0).GetWindow()->GetAlpha(), 0.3f);
    Until([&] { return Recorder().Saw(Step(S::kPortalCloses)); }, 8.0);
    EXPECT_EQ(Recorder().Count(Step(S::kFlightEnd)), 1);
    EXPECT_NEAR(SecondsOf(S::kFlightEnd, -1, start) - flight, 4.8, 2.5 * kStep);
    EXPECT_NEAR(SecondsOf(S::kPortalCloses, -1, start) - flight, 6.8, 2.5 * kStep);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kClosingVideo));
    int bursts = 0;
    // Dust also appears before and during the flight, so just the bursts after its end at 4.8 s
    // are counted. A burst on the boundary needs the strict comparison to stay out.
    for (const sRecordedEvent& e : Recorder().All())
        bursts += e.id == Step(S::kDustOn) && (e.frame - start) * kStep > flight + 4.8 ? 1 : 0;
    EXPECT_EQ(bursts, 7);
    // The close-up is hidden by now, so the dust is heard at full volume.
    EXPECT_FLOAT_EQ(m_scene.GetLastDustVolume(), 1.0f);
    Until([&] { return Recorder().Saw(Step(S::kLocationInputOn)); }, 6.0);
    Frame(kStep);
    EXPECT_FALSE(m_scene.AreFairiesShown());
    EXPECT_TRUE(Enabled(S::kCloseUpSpot));
    EXPECT_TRUE(Enabled(S::kPortalGap));
    for (int id : {S::kFigure1, S::kFigure2, S::kFigure3})
        EXPECT_TRUE(Enabled(id)) << id;
    // Once played, neither a close nor the flight's own step starts it again.
    Recorder().Clear();
    OpenPrison();
    ClosePrison();
    Post(Step(S::kFlight));
    // A flight ends 4.8 s after it starts, so five seconds are enough for a wrongly repeated one
    // to give itself away by its end step.
    Run(5.0);
    // The one step counted is the one this test posted, so closing the close-up no longer asks for
    // the flight.
    EXPECT_EQ(Recorder().Count(Step(S::kFlight)), 1);
    EXPECT_FALSE(Recorder().Saw(Step(S::kLocationInputOff)));
    EXPECT_FALSE(Recorder().Saw(Step(S::kFlightEnd)));
    EXPECT_TRUE(Enabled(S::kCloseUpSpot));
    LeaveScene();
    Frame(kStep);
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(kMusicCategory), 1.0f);
}

TEST_F(cScene86Test, AnEntryAfterTheIceBrokeWithoutTheFlightPlaysTheWholeFlightWhenTheCloseUpCloses)
{
    WithSound();
    // This is a player who broke the ice and left before the flight. No pixies escape in this
    // visit, so the closing of the close-up is the one thing that can start it.
    Instruments().Bit(86, S::kBitWallBroken).Bit(86, S::kBitIceBroken).Bit(86, S::kBitBagKeyTaken);
    EnterScene();
    Videos().Set(m_scene.GetVideo(S::kClosingVideo), 3.0f);
    EXPECT_TRUE(Enabled(S::kPortalGap));
    OpenPrison();
    Recorder().Clear();
    const int start = Recorder().GetFrame();
    ClosePrison();
    Frame(kStep);
    EXPECT_TRUE(Bit(S::kBitFlightPlayed));
    EXPECT_FALSE(Enabled(S::kCloseUpSpot));
    // The limit covers the flight, the portal and the closing video together.
    Until([&] { return Recorder().Saw(Step(S::kLocationInputOn)); }, 15.0);
    EXPECT_NEAR(SecondsOf(S::kFlightEnd, -1, start) - SecondsOf(S::kFlight, -1, start), 4.8, 2.5 * kStep);
    EXPECT_TRUE(Recorder().Saw(Step(S::kPortalCloses)));
    Frame(kStep);
    EXPECT_TRUE(Enabled(S::kCloseUpSpot));
    EXPECT_TRUE(Enabled(S::kPortalGap));
    LeaveScene();
}

TEST_F(cScene86Test, ABrokenIceIsShownAtOnceWithoutSwingShakeOrSound)
{
    WithSound();
    Instruments().Bit(86, S::kBitWallBroken).Bit(86, S::kBitIceBroken).Bit(86, S::kBitFlightPlayed);
    EnterScene();
    // The animation's last step is reached during the entry itself, without passing through the
    // timed ones.
    EXPECT_EQ(m_scene.GetPickAxeStep(), 5);
    EXPECT_FALSE(Playing(S::kPickAxeSound));
    EXPECT_FALSE(m_scene.GetSmallShake().IsActive());
    EXPECT_FALSE(Recorder().Saw(Step(S::kSmallShake)));
    EXPECT_FALSE(Recorder().Saw(Step(S::kPixiesFree)));
    // The loop stops before kIceOutline, so it covers the window ids of the pixies in the ice and
    // leaves out the outline, which is checked by its alpha.
    for (int id = S::kFirstIcePixieWindow; id < S::kIceOutline; ++id)
        EXPECT_FALSE(In(id)->IsVisible()) << id;
    EXPECT_FALSE(PrisonEnabled(S::kIceSpot));
    EXPECT_TRUE(PrisonEnabled(S::kVentilatorButton));
    // The key was not taken before, so it must still be within reach although the ice is gone.
    EXPECT_TRUE(PrisonEnabled(S::kBagKey));
    EXPECT_TRUE(Enabled(S::kPortalGap));
    EXPECT_FALSE(m_scene.GetFairy(S::kPortalPixie).GetWindow()->IsVisible());
    // Two frames let the transforms apply their end values before the alphas are read.
    Frame(kStep);
    Frame(kStep);
    EXPECT_NEAR(Alpha(S::kDoor), 0.0f, 1e-3f);
    for (int p = 0; p < 8; ++p)
        EXPECT_NEAR(In(S::kFirstIcePiece + p)->GetAlpha(), 0.0f, 1e-3f) << p;
    EXPECT_NEAR(In(S::kIceOutline)->GetAlpha(), 0.0f, 1e-3f);
    EXPECT_FALSE(m_scene.GetSmallShake().IsActive());
    // No pick axe was used in this visit: the pixies stay where they are.
    EXPECT_FALSE(m_scene.WasPickAxeUsedThisVisit());
    LeaveScene();
}

TEST_F(cScene86Test, DustBurstsAreQuietWhileTheCloseUpShows)
{
    WithSound();
    Profile().Bit(86, S::kBitWallBroken);
    EnterScene();
    Run(3.0);
    // The scene has to have made a burst of its own by now, since the volume checked next is that
    // of the last one.
    ASSERT_TRUE(Recorder().Saw(Step(S::kDustOn)));
    EXPECT_FLOAT_EQ(m_scene.GetLastDustVolume(), 1.0f);
    OpenPrison();
    Recorder().Clear();
    // A burst is posted by hand instead of waiting for the next one, so the volume can be read at
    // once. It falls to a tenth but is not silenced.
    Post(Step(S::kDustOn), Component(kLocation, S::kPortalPixieDust));
    EXPECT_FLOAT_EQ(m_scene.GetLastDustVolume(), 0.1f);
    EXPECT_TRUE(Playing(S::kDustSound));
    LeaveScene();
}

TEST_F(cScene86Test, LeavingDuringTheEscapeLeavesNothingAndTheNextVisitShowsTheBrokenIce)
{
    WithSound();
    HearSoundEvents();
    Instruments().Found(S::kHack).Bit(86, S::kBitWallBroken);
    EnterScene();
    OpenPrison();
    // Opening the close-up loads the voice of its dialogue, which gives the release something to
    // unload.
    EXPECT_TRUE(cSoundEngine::Instance().IsLoaded(S::kDialogueVideo));
    SwingPickAxe();
    // The ice breaks at 5.05 s and the pixies are free at about 5.4 s, so at 7 s some escapes have
    // begun.
    Run(7.0);
    ASSERT_GT(Recorder().Count(Step(S::kEscapeGrow)), 0);
    LeaveScene();
    RunWithSound(0.1);
    EXPECT_TRUE(NothingOfTheScenePending());
    // Callbacks are general engine events and not steps of the scene, so they are looked for
    // separately.
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(S::kDialogueVideo));
    EXPECT_FALSE(m_scene.GetSmallShake().IsActive());
    EXPECT_TRUE(LayersNeutral());
    for (int group : {kLocation, kPrison})
        EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;

    Recorder().Clear();
    EnterScene();
    // The dialogue counts as seen even though its visit was broken off, so its voice is not loaded
    // again.
    EXPECT_TRUE(Bit(S::kBitDialogueSeen));
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(S::kDialogueVideo));
    EXPECT_EQ(m_scene.GetPickAxeStep(), 5);
    // The pixies that had not escaped do not come back. The next visit goes straight to the final
    // state, with the button ready to be taken.
    EXPECT_FALSE(In(S::kFirstIcePixieWindow + 2)->IsVisible());
    EXPECT_TRUE(PrisonEnabled(S::kVentilatorButton));
    EXPECT_FALSE(Playing(S::kPickAxeSound));
    LeaveScene();
}

TEST_F(cScene86Test, ScenesElsewhereReadTheBrokenIcePrison)
{
    // The question is static and reads the profile, so other scenes can ask it while cScene86 has
    // not been entered, as is the case here.
    EXPECT_FALSE(cScene86::IsIcePrisonBroken());
    Profile().Bit(86, S::kBitIceBroken);
    EXPECT_TRUE(cScene86::IsIcePrisonBroken());
}

} // namespace
