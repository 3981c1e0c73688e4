/*
 * Drives cScene41 frame by frame through its visits and checks what the player would see, hear and
 * be able to click as the mermaid goes from evil to healed to having handed over the ball. A test
 * first puts the profile into a state, then enters the scene, because what is built and shown
 * follows from the record at that moment. Clicks, posted steps and dialogues ended by hand then
 * move the scene on, while frames of a fixed length let timed events come due. Results are read
 * from the components, the record, the event recorder, the sprite batch and the sound engine.
 * Several tests leave midway and check that no event, camera move or muted music outlives the
 * visit.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenes/scene41/cScene41.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace scenekit_test;

namespace {

using S = cScene41;

constexpr int kLocation = SceneGroupId(41, 0);
constexpr int kCloseUp = SceneGroupId(41, 1);
constexpr int kMusicCategory = 0; // the sound engine's music modifiers

class cScene41Test : public DataDrivenSceneTest<cScene41> {
protected:
    // The base fixture has to be set up first. A fatal assertion here makes googletest skip the
    // test body, so no test runs without its scene data files.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene41>::SetUp();
        ASSERT_GT(WriteManifestFiles("data/scene41/"), 0);
        // These three speeches post a scene step when they end, and that step carries the story
        // on. The dialogues in the loop below get no end event, so ending one of them posts
        // nothing.
        AddDialogue(S::kHealedSpeech, Step(S::kHealedIdle));
        AddDialogue(S::kSphereSpeechDialogue, Step(S::kBallHandOver));
        AddDialogue(S::kHintSpeechDialogue, Step(S::kGoodIdle));
        for (int id : {S::kGoodIdleLoop, S::kEvilIdleLoop, S::kTiaraIdleLoop, S::kEvilSpeech})
            AddDialogue(id);
    }
    // A dialogue that ends only when the test ends it (FakeDialogues::Add writes its end time
    // in a form the reader does not take, so there it ends with its video).
    static void AddDialogue(int id, int endEvent = -1)
    {
        std::string xml = "<npcdialogsdb><dialog><index>" + std::to_string(id) + "</index><endcase>time,100000</endcase>";
        // A negative endEvent leaves the tag out. Zero still counts as an event id and is written.
        if (endEvent >= 0)
            xml += "<onend>" + std::to_string(endEvent) + "</onend>";
        cNPCDialogs::Instance().LoadFromText(xml + "</dialog></npcdialogsdb>");
    }

    // Writes the record as an earlier visit would have left it, so it has to run before
    // EnterScene. The sphere's bit and object are added on top of the healed ones, never without
    // them.
    void Healed(bool sphereGiven = false)
    {
        Profile().Bit(41, S::kBitHealed).Bit(41, S::kBitFirstSpeech).Found(S::kHealingItem).Used(S::kHealingItem);
        if (sphereGiven)
            Profile().Bit(41, S::kBitSphereGiven).Found(S::kSphereItem).Used(S::kSphereItem);
    }
    std::wstring Key(const wchar_t* key) const
    {
        // A std::wstring must not be built from a null pointer, so a key without text becomes a
        // marker that shows up in the failure message.
        const wchar_t* text = m_scene.Text(key);
        return text ? text : L"(missing)";
    }
    // Shown and not faded out.
    bool Visible(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c && c->IsVisible() && c->GetAlpha() > 0.0f;
    }
    void Run(double seconds)
    {
        // The small margin keeps rounding from adding a frame. If the step were 0.1, ten additions
        // would give 0.9999999999999999, and Run(1.0) would play an eleventh frame without it.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrameStep)
            Frame(kFrameStep);
    }
    // Seconds until the condition holds, or -1.
    double Until(const std::function<bool()>& done, double limit)
    {
        // The condition is tested before each frame, so one that already holds returns 0 and plays
        // nothing. The result is a whole number of frames, which is why callers compare it with a
        // tolerance of a few frame steps. The -1 of a timeout fails those comparisons as well.
        for (double t = 0.0; t <= limit; t += kFrameStep) {
            if (done())
                return t;
            Frame(kFrameStep);
        }
        return -1.0;
    }
    // The mermaid healed with the object on the cursor; the first speech is over unless asked.
    void Heal(bool firstSpeechOver = true)
    {
        // Without this bit the evil mermaid's speech starts on entry and would still be running
        // when the object is used.
        if (firstSpeechOver)
            Profile().Bit(41, S::kBitFirstSpeech);
        Profile().Found(S::kHealingItem).Held(S::kHealingItem);
        EnterScene();
        // Drops what entering the scene recorded, so that later counts start with the click.
        Recorder().Clear();
        Click(kLocation, S::kMermaidSpot);
    }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // The zoom and offset the sprite batch gives layer 10 (the camera's layers).
    float Zoom()
    {
        const cSpriteRenderEngine& b = Batch();
        // The batch has one transform for a range of layers. It counts as the camera's only if the
        // range covers both 10 and 11; otherwise those layers are drawn unscaled, which is a zoom
        // of 1.
        return b.GetLayerTransformFirst() <= 10 && b.GetLayerTransformLast() >= 11 ? b.GetLayerTransformZoom() : 1.0f;
    }
    Vec2 Offset()
    {
        const cSpriteRenderEngine& b = Batch();
        // The same range test as in Zoom, negated. Change both together, or AtRest would mix two
        // different answers.
        if (b.GetLayerTransformFirst() > 10 || b.GetLayerTransformLast() < 11)
            return {0.0f, 0.0f};
        return {b.GetLayerTransformOffset().x, b.GetLayerTransformOffset().y};
    }
    // Compares exactly, on purpose of the end state: a camera that stops merely close to 1 and 0
    // is not at rest, and waits on this function would time out.
    bool AtRest() { return Zoom() == 1.0f && Offset().x == 0.0f && Offset().y == 0.0f; }
    // Samples a single point, the origin, which drops out of the input rectangles while the flash
    // shuts input out.
    bool InputOpen() { return Gui().IsPointInInputRects(0.0f, 0.0f); }
    bool Pending(int id) { return cEventQueue::Instance().IsPending(id); }
    // Meant for use after LeaveScene, since it also expects both groups to be gone. The ASSERT in
    // the loop returns from this helper only: the checks after it are skipped, but the calling
    // test goes on.
    void ExpectNothingPending()
    {
        Frame(kFrameStep); // cancelled events leave the queue's list on its next update
        cEventQueue& queue = cEventQueue::Instance();
        for (int id = Step(0); id <= Step(999); ++id)
            ASSERT_FALSE(queue.IsPending(id)) << id;
        // Sequence steps and the three flash events are posted under ids of their own and not
        // through Step, so the loop above does not cover them.
        EXPECT_FALSE(queue.IsPending(EVT_SEQUENCE_STEP));
        for (int id : {S::kFlashIn, S::kFlashOut, S::kFlashDone})
            EXPECT_FALSE(queue.IsPending(id)) << id;
        EXPECT_TRUE(InputOpen());
        EXPECT_TRUE(AtRest());
        EXPECT_FALSE(m_scene.IsCameraMoving());
        EXPECT_TRUE(m_scene.GetShakes().empty());
        EXPECT_EQ(Gui().FindGroup(kLocation), nullptr);
        EXPECT_EQ(Gui().FindGroup(kCloseUp), nullptr);
    }
};

// --- Restore ---

// The evil and the healed prison: what Init makes and what Start shows, on two visits each.
TEST_F(cScene41Test, EachStateShowsItsOwnFormOnEveryVisit)
{
    struct sCase {
        bool healed;
        bool sphereGiven;
    };
    // The profile is not reset between cases, so they must run in the order of the story: each one
    // only adds bits to those before. A sphere given to an evil mermaid is not a state that is
    // tried.
    for (const sCase c : {sCase{false, false}, sCase{true, false}, sCase{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.healed << c.sphereGiven);
        if (c.healed)
            Healed(c.sphereGiven);
        // The second visit shows whether the first one left something behind. In the evil case the
        // two also differ: the first speech is due on the first visit only, yet the idle loop must
        // be playing on both.
        for (int visit = 0; visit < 2; ++visit) {
            EnterScene();
            // Not even the first frame shows what the record has left behind.
            for (int id : {S::kHealedSpeech, S::kEvilIdleLoop, S::kEvilSpeech})
                EXPECT_EQ(Component(kLocation, id) != nullptr, !c.healed) << id;
            // These two speeches are already built in the evil state, because the mermaid can be
            // healed and spoken to within the same visit. Only the given sphere makes them
            // needless.
            for (int id : {S::kSphereSpeechDialogue, S::kHintSpeechDialogue})
                EXPECT_EQ(Component(kLocation, id) != nullptr, !c.sphereGiven) << id;
            for (int id : {S::kGoodIdleLoop, S::kTiaraIdleLoop, S::kFlash})
                EXPECT_NE(Component(kLocation, id), nullptr) << id;
            for (int id : {103, 104, 105, 106, 107, 108, 109, 110, 120, 121, 143, 144, 145, 146, 147, 148, 149})
                EXPECT_EQ(Visible(kLocation, id), !c.healed) << id;
            for (int id : {116, 117})
                EXPECT_EQ(Visible(kLocation, id), !c.healed) << id;
            for (int id = S::kFirstFlower; id <= S::kLastFlower; ++id)
                EXPECT_EQ(Visible(kLocation, id), c.healed) << id;
            // The ghosts are transparent on entry in every state, the evil one included; they
            // become a matter of alpha and position only during the healing. Layer 11 keeps them
            // inside the range that Zoom and Offset look at.
            for (int id = S::kFirstGhost; id <= S::kLastGhost; ++id) {
                iGUIComponent* ghost = Component(kLocation, id);
                ASSERT_NE(ghost, nullptr) << id;
                EXPECT_EQ(ghost->GetLayer(), 11) << id;
                EXPECT_EQ(ghost->GetAlpha(), 0.0f) << id;
            }
            EXPECT_EQ(Component(kLocation, 162)->GetLayer(), 10);
            EXPECT_EQ(Enabled(kLocation, S::kGnomesLeft), !c.healed);
            EXPECT_EQ(Enabled(kLocation, S::kGnomesRight), !c.healed);
            EXPECT_EQ(Enabled(kLocation, S::kCloseUpLeft), c.healed);
            EXPECT_EQ(Enabled(kLocation, S::kTiaraSpot), c.sphereGiven);
            // The mermaid's own area and the tiara's exclude each other: giving the sphere
            // switches the first off and the second on.
            EXPECT_EQ(Enabled(kLocation, S::kMermaidSpot), !c.sphereGiven);
            EXPECT_EQ(Dialogues().IsPlaying(S::kEvilIdleLoop), !c.healed);
            EXPECT_EQ(Dialogues().IsPlaying(S::kGoodIdleLoop), c.healed && !c.sphereGiven);
            EXPECT_EQ(Dialogues().IsPlaying(S::kTiaraIdleLoop), c.sphereGiven);
            LeaveScene();
            ExpectNothingPending();
            EXPECT_EQ(m_scene.GetBuilderCount(), 0);
            for (int id : {S::kEvilIdleLoop, S::kGoodIdleLoop, S::kTiaraIdleLoop, S::kEvilSpeech})
                EXPECT_FALSE(Dialogues().IsPlaying(id)) << id;
        }
    }
}

TEST_F(cScene41Test, TheMelodiesAreLoadedOnlyWhileTheMermaidIsEvil)
{
    OpenSound();
    for (bool healed : {false, true}) {
        SCOPED_TRACE(healed);
        if (healed)
            Healed();
        EnterScene();
        // Both melodies belong to the way from evil to healed, so a healed visit has no use for
        // them. The click sound and the cries below are loaded in both states.
        for (int id : {S::kSpeechMelody, S::kHealingMelody})
            EXPECT_EQ(cSoundEngine::Instance().IsLoaded(id), !healed) << id;
        for (int id : {S::kEvilClickSound, S::kFirstCry, S::kFirstCry + 3})
            EXPECT_TRUE(cSoundEngine::Instance().IsLoaded(id)) << id;
        LeaveScene();
        RunWithSound(1.0); // a melody fading out goes when it has stopped
        for (int id : {S::kSpeechMelody, S::kHealingMelody, S::kEvilClickSound, S::kFirstCry, S::kHealedSpeech})
            EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(id)) << id;
    }
}

// --- The first speech ---

TEST_F(cScene41Test, TheEvilMermaidSpeaksOnceAndLeavingMidSpeechGivesTheMusicBack)
{
    // Sound must be open before the scene is entered, as entering is what mutes the music here.
    OpenSound();
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitFirstSpeech));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kEvilSpeech));
    // The settled product is the value the fades are heading for, so it can be checked at once,
    // without running the sound.
    EXPECT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(kMusicCategory), 0.0f);
    LeaveScene();
    EXPECT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(kMusicCategory), 1.0f);
    ExpectNothingPending();

    // The bit was set when the speech began and not when it ended, so a speech cut short by
    // leaving is not repeated.
    EnterScene();
    EXPECT_FALSE(Dialogues().IsPlaying(S::kEvilSpeech));
}

// --- Clicks ---

TEST_F(cScene41Test, TheGnomesCryInTurnAcrossVisitsAndTheCommentFollowsSceneTwentyThree)
{
    struct sCase {
        bool kidsBit;
        const wchar_t* text;
    };
    // Kept outside the loop because the scene carries its voice index over from one visit to the
    // next. Resetting it per visit would fail on the second, which starts at 3.
    int expected = 0;
    for (const sCase c : {sCase{false, L"hint4"}, sCase{true, L"hint2"}}) {
        Profile().Bit(23, 9, c.kidsBit);
        EnterScene();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m_scene.GetVoiceIndex(), expected);
            // Left, right, left: both areas draw on the same index, so the cries go on in turn
            // whichever side is clicked.
            Click(kLocation, i % 2 ? S::kGnomesRight : S::kGnomesLeft);
            expected = (expected + 1) % 4;
            EXPECT_EQ(LastText(), Key(c.text));
        }
        LeaveScene();
    }
    // Six clicks use the voices 0, 1, 2, 3, 0, 1, which leaves 2 as the next one.
    EXPECT_EQ(m_scene.GetVoiceIndex(), 2);
}

TEST_F(cScene41Test, TheEvilMermaidRefusesEveryObject)
{
    Profile().Found(500001).Held(500001);
    EnterScene();
    Click(kLocation, S::kMermaidSpot);
    EXPECT_EQ(LastText(), Key(L"hint0"));
    // A refused object must not be used up, so no use event may be sent, and the healed bit must
    // stay clear.
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_FALSE(Bit(S::kBitHealed));
}

TEST_F(cScene41Test, TheHealedMermaidAnswersEmptyHandsWithTextThenHerHintSpeech)
{
    Healed();
    EnterScene();
    Click(kLocation, S::kMermaidSpot);
    EXPECT_EQ(LastText(), Key(L"hint1"));
    Recorder().Clear();
    Click(kLocation, S::kMermaidSpot);
    // The second click gives the speech in place of a text. Once the speech is over the turn
    // starts again with the text, as the third click shows.
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kHintSpeechDialogue));
    EXPECT_FALSE(Dialogues().IsPlaying(S::kGoodIdleLoop));
    Dialogues().End(S::kHintSpeechDialogue);
    // The end of a dialogue takes effect through its end event, so a frame has to pass before the
    // idle loop is back.
    Frame(kFrameStep);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kGoodIdleLoop));
    Click(kLocation, S::kMermaidSpot);
    EXPECT_EQ(LastText(), Key(L"hint1"));
}

TEST_F(cScene41Test, GivingTheSphereObjectSetsTheBitsAndTheSpeechHandsOverTheBall)
{
    Healed();
    Profile().Found(S::kSphereItem).Held(S::kSphereItem);
    EnterScene();
    Click(kLocation, S::kMermaidSpot);
    EXPECT_TRUE(Bit(S::kBitSphereGiven));
    // Giving the sphere is also noted in scene 25's record, under bit 1; the healing uses bit 0 of
    // the same record.
    EXPECT_TRUE(Profile().Get().GetSceneRecord(25).GetBit(1));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kSphereSpeechDialogue));
    EXPECT_FALSE(Enabled(kLocation, S::kMermaidSpot));

    // The test itself empties the cursor and marks the object used before the speech is ended.
    Profile().Held(-1).Used(S::kSphereItem);
    Dialogues().End(S::kSphereSpeechDialogue);
    Frame(kFrameStep);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    // The event carries a pointer to the ball's component, so this compares identity and not an
    // id.
    EXPECT_EQ(collect->data, Component(kLocation, S::kEnergyBall));
    EXPECT_TRUE(Enabled(kLocation, S::kTiaraSpot));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kTiaraIdleLoop));
    // Shifting by 5 and masking with 1 reads the bit worth 32 in scene 23's map of interests.
    EXPECT_TRUE((Profile().Get().GetSceneRecord(23).map_sceneDiscoveredInterests >> 5) & 1);
}

// Left during the sphere speech: the ball comes half a second after the next Start.
TEST_F(cScene41Test, ABallNotYetFoundArrivesHalfASecondAfterStart)
{
    Healed(true);
    // Set beforehand so that the check further down proves that handing over the ball clears it.
    Profile().Get().GetSceneRecord(69).visited = true;
    EnterScene();
    EXPECT_TRUE(cEventQueue::Instance().IsPending(Step(S::kBallHandOver)));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kTiaraIdleLoop));
    EXPECT_TRUE(Enabled(kLocation, S::kTiaraSpot));
    const double t = Until([this] { return Recorder().Count(EVT_COLLECT_ITEM) > 0; }, 1.0);
    EXPECT_NEAR(t, 0.5, 2.5 * kFrameStep);
    EXPECT_FALSE(Profile().Get().GetSceneRecord(69).visited);
    Click(kLocation, S::kTiaraSpot);
    EXPECT_EQ(LastText(), Key(L"hint3"));

    LeaveScene();
    // With the ball found, entering must not schedule the hand-over again. The second that is run
    // is twice the usual delay.
    Profile().Found(S::kEnergyBall);
    Recorder().Clear();
    EnterScene();
    Run(1.0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
}

TEST_F(cScene41Test, TheHandleIsTakenInTheCloseUpAndItsAreasStayOff)
{
    Healed(true);
    // Keeps the delayed hand-over of the ball away, so the single collect event counted below can
    // only be the handle's.
    Profile().Found(S::kEnergyBall);
    EnterScene();
    ASSERT_TRUE(Enabled(kLocation, S::kCloseUpLeft));
    EXPECT_TRUE((Profile().Get().GetSceneRecord(41).map_sceneDiscoveredInterests >> 5) & 1);
    Click(kLocation, S::kCloseUpLeft);
    EXPECT_EQ(Recorder().Count(EVT_OPEN_ZOOM), 1);
    Click(kCloseUp, S::kSafeHandle);
    EXPECT_TRUE(Bit(S::kBitHandleTaken));
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(Enabled(kLocation, S::kCloseUpLeft));
    // The interest in this scene goes out together with its last reason, the handle; before the
    // click the same bit was set.
    EXPECT_FALSE((Profile().Get().GetSceneRecord(41).map_sceneDiscoveredInterests >> 5) & 1);
    LeaveScene();

    Profile().Found(S::kSafeHandle);
    EnterScene();
    EXPECT_FALSE(Enabled(kLocation, S::kCloseUpLeft));
    EXPECT_FALSE(Enabled(kLocation, S::kCloseUpRight));
}

// --- Hints ---

TEST_F(cScene41Test, TheHintPointsAtWhatIsLeftToDo)
{
    // The setup is a function and not a value, because it may only touch the profile after the
    // previous case has been left and the record cleared.
    struct sCase {
        const char* name;
        std::function<void()> set;
        sHintAnswer answer;
    };
    const sHintAnswer mermaid = HintAt(-0.0865f, 0.2143f);
    // The order of the cases is that of the story. The fourth also fixes a priority: the handle is
    // still not taken, but the sphere object in the bag draws the hint to the mermaid.
    const sCase cases[] = {
        {"evil, nothing", [] {}, NoHint(41)},
        {"evil, healing object", [this] { Profile().Found(S::kHealingItem); }, mermaid},
        {"healed, no handle", [this] { Healed(); }, HintKeptAt(-0.6803f, 0.0098f)},
        {"healed, sphere object", [this] { Healed(); Profile().Found(S::kSphereItem); }, mermaid},
        {"done", [this] { Healed(true); Profile().Found(S::kSafeHandle).Found(S::kEnergyBall); }, NoHint(41)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only scene 41's record starts afresh here. What the profile keeps elsewhere carries
        // over, which suits cases that go from the least progress to the most.
        Profile().Get().GetSceneRecord(41) = cSceneRecord();
        c.set();
        EnterScene();
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
        LeaveScene();
    }
}

// --- Idle life ---

TEST_F(cScene41Test, GnomeFourWavesTwiceOutAndBackBeforeLoweringHisHand)
{
    EnterScene();
    cSequencePlayer* hand = m_scene.GetPlayer(S::kHand4);
    ASSERT_NE(hand, nullptr);
    // Waits for the waving step to begin, so that the next wait measures that step alone and not
    // the time before it.
    ASSERT_GE(Until([hand] { return hand->GetIndex() == 2; }, 10.0), 0.0);
    const double wave = Until([hand] { return hand->GetIndex() == 3; }, 10.0);
    // Two waves, each out and back, make four movements of one wave step.
    EXPECT_NEAR(wave, 4 * S::kGnome4WaveStep, 2.5 * kFrameStep);
}

// Leaving stops the gnomes' players where they are and leaves another cartridge's steps alone.
TEST_F(cScene41Test, LeavingCancelsOnlyTheScenesOwnSequenceSteps)
{
    cSequencePlayer other(false, -1);
    other.AddStep({[](int, int) { return 0.0f; }, 0, 0});
    EnterScene();
    Run(1.0);
    // Leaves a step of a player the scene does not own in the queue, under the same event id as
    // the scene's own steps.
    other.Advance(5.0f);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_SEQUENCE_STEP));
    // The waiting step is tied to a local variable, so it is taken out before the test returns and
    // the player is destroyed.
    cEventQueue::Instance().CancelPendingMatching(EVT_SEQUENCE_STEP, &other, -1);
    Frame(kFrameStep);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_SEQUENCE_STEP));
}

TEST_F(cScene41Test, TheTorsoBreathesByItsFactorEveryThreeSeconds)
{
    struct sCase {
        bool healed;
        int torso;
        float factor;
    };
    for (const sCase c : {sCase{false, S::kEvilTorso, 1.022f}, sCase{true, S::kGoodTorso, 1.015f}}) {
        SCOPED_TRACE(c.healed);
        if (c.healed)
            Healed();
        EnterScene();
        EXPECT_FLOAT_EQ(m_scene.GetBreathingFactor(), c.factor);
        iGUIComponent* torso = Component(kLocation, c.torso);
        ASSERT_NE(torso, nullptr);
        // A copy, because the window's size itself changes with each frame of the breath.
        const Vec2 rest = *torso->GetSize();
        float peak = 0.0f;
        for (double t = 0.0; t < 3.0; t += kFrameStep) {
            Frame(kFrameStep);
            peak = std::max(peak, torso->GetSize()->x / rest.x);
        }
        // The tolerance is well below the 0.007 between the two factors, so a torso breathing with
        // the other state's factor would fail.
        EXPECT_NEAR(peak, c.factor, 0.002f);
        EXPECT_NEAR(torso->GetSize()->x, rest.x, 1e-4f);
        EXPECT_TRUE(cEventQueue::Instance().IsPending(Step(S::kBreath)));
        LeaveScene();
        ExpectNothingPending();
    }
}

// --- The healing ---

TEST_F(cScene41Test, TheHealingObjectHealsTheMermaidAndTheCameraZoomsOntoHerAndBack)
{
    OpenSound();
    // Makes sure that the bit seen after the click was set by the healing.
    ASSERT_FALSE(Profile().Get().GetSceneRecord(25).GetBit(0));
    Heal();
    EXPECT_TRUE(Bit(S::kBitHealed));
    // The lake is healed: its good water and the gnome at the waterfall hang on this bit.
    EXPECT_TRUE(Profile().Get().GetSceneRecord(25).GetBit(0));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kHealSound));
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kHealingMelody));
    EXPECT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(kMusicCategory), 0.0f);
    EXPECT_FALSE(Enabled(kLocation, S::kGnomesLeft));
    EXPECT_FALSE(Enabled(kLocation, S::kGnomesRight));
    EXPECT_FALSE(Enabled(kLocation, S::kMermaidSpot));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kGoodIdleLoop));

    // In by 1.5 s, half-way out, in again and back to rest by 9.3 s.
    Run(1.0);
    EXPECT_GT(Zoom(), 0.61f);
    // Waits for the exact end value. One second has passed already, so about half a second more
    // gives the expected 1.5.
    const double in = Until([this] { return Zoom() == 0.6f; }, 2.0);
    EXPECT_NEAR(1.0 + in, 1.5, 2.5 * kFrameStep);
    const Vec2 near = pixelSizeToWorld(48, -77);
    EXPECT_FLOAT_EQ(Offset().x, near.x);
    EXPECT_FLOAT_EQ(Offset().y, near.y);
    // The move half-way out does not end this wait, since AtRest needs the full zoom of 1 and no
    // offset. The tolerance is wider because two waits are added up.
    const double rest = Until([this] { return AtRest(); }, 10.0);
    EXPECT_NEAR(1.0 + in + rest, 9.3, 4 * kFrameStep);
    // The camera may still count as moving in the frame in which it arrives.
    Frame(kFrameStep);
    EXPECT_FALSE(m_scene.IsCameraMoving());
}

TEST_F(cScene41Test, TheFlashShutsOutInputUntilItHasFadedAndPlaysOnlyOnce)
{
    Heal();
    const double flash = Until([this] { return !InputOpen(); }, 5.0);
    EXPECT_NEAR(flash, 3.3, 2.5 * kFrameStep);
    EXPECT_TRUE(Bit(S::kBitFlashPlayed));
    const double open = Until([this] { return InputOpen(); }, 5.0);
    // Input stays shut for about 3.9 seconds, from 3.3 to 7.2 after the click.
    EXPECT_NEAR(flash + open, 7.2, 3.5 * kFrameStep);
    EXPECT_EQ(Component(kLocation, S::kFlash)->GetAlpha(), 0.0f);
    // The gnomes are gone, the flowers are out.
    for (int id : {103, 106, 107, 110, 116, 117})
        EXPECT_FALSE(Visible(kLocation, id)) << id;
    for (int id = S::kFirstFlower; id <= S::kLastFlower; ++id)
        EXPECT_NEAR(Component(kLocation, id)->GetAlpha(), 1.0f, 1e-4f) << id;
    LeaveScene();

    // Played already: the flash window only hides.
    Profile().Get().GetSceneRecord(41).SetBit(S::kBitHealed, false);
    EnterScene();
    Post(S::kFlashIn);
    EXPECT_FALSE(Component(kLocation, S::kFlash)->IsVisible());
    EXPECT_TRUE(InputOpen());
    EXPECT_FALSE(Pending(Step(S::kGnomesFreed)));
    // Gives a wrongly started fade time to show: the gnomes must still be there.
    Run(0.5);
    EXPECT_TRUE(Visible(kLocation, 103));
}

TEST_F(cScene41Test, TheGhostsTrembleForTheirTimeThenBurstEachAtItsOwnAngle)
{
    Heal();
    // A reference to the scene's own list, so the loops below see the live state of each shake.
    const std::vector<cShakeEffect>& shakes = m_scene.GetShakes();
    ASSERT_EQ(shakes.size(), 12u);
    std::vector<Vec2> corners;
    // The positions before the first frame of the healing, from which the distance of the burst is
    // measured later.
    for (int id = S::kFirstGhost; id <= S::kLastGhost; ++id)
        corners.push_back(*Component(kLocation, id)->GetPosition());
    std::vector<double> ended(shakes.size(), -1.0);
    float drift = 0.0f;
    // Runs past the longest shake: twelve shakes last from 3.2 to 3.211 seconds.
    for (double t = 0.0; t < 3.4; t += kFrameStep) {
        Frame(kFrameStep);
        for (size_t i = 0; i < shakes.size(); ++i) {
            if (shakes[i].IsActive()) {
                const Vec2 p = *shakes[i].GetWindow()->GetPosition();
                drift = std::max({drift, std::fabs(p.x - shakes[i].GetBase().x), std::fabs(p.y - shakes[i].GetBase().y)});
            } else if (ended[i] < 0.0) {
                // The frame has been played before the check, so the time passed is one step more
                // than t. The -1 marks a shake not yet seen to end and keeps the first end from
                // being overwritten.
                ended[i] = t + kFrameStep;
            }
        }
    }
    EXPECT_LE(drift, S::kShakeAmplitude + 1e-6f);
    // The upper bound alone would also hold for ghosts that do not move, so they must reach at
    // least half the amplitude.
    EXPECT_GT(drift, 0.5f * S::kShakeAmplitude);
    for (size_t i = 0; i < shakes.size(); ++i) {
        EXPECT_FLOAT_EQ(shakes[i].GetDuration(), 3.2f + 0.001f * static_cast<float>(i)) << i;
        EXPECT_NEAR(ended[i], shakes[i].GetDuration(), 2.5 * kFrameStep) << i;
    }
    Run(1.5);
    // a = 4 pi / (k - 149): 150 and 151 to the right, 153 to the left, 152 down and left.
    struct sCase {
        int id;
        float dx;
        float dy;
    };
    // For 152 the angle is 4 pi / 3, with cosine -0.5 and sine -0.866, so at a distance of 0.9 it
    // ends at about -0.45 and -0.78. For 150 and 151 the angles are 4 pi and 2 pi, both full
    // turns, and for 153 it is pi.
    for (const sCase c : {sCase{150, 1, 0}, sCase{151, 1, 0}, sCase{153, -1, 0}, sCase{152, -0.5f, -0.866f}}) {
        const Vec2 moved = *Component(kLocation, c.id)->GetPosition() - corners[static_cast<size_t>(c.id - 150)];
        EXPECT_NEAR(moved.x, 0.9f * c.dx, 0.01f) << c.id;
        EXPECT_NEAR(moved.y, 0.9f * c.dy, 0.01f) << c.id;
        EXPECT_EQ(Component(kLocation, c.id)->GetAlpha(), 0.0f) << c.id;
    }
    for (int id = 143; id <= 149; ++id)
        EXPECT_EQ(Component(kLocation, id)->GetAlpha(), 0.0f) << id;
}

TEST_F(cScene41Test, TheSparklesRiseFromTheBurstForFifteenSeconds)
{
    Heal();
    // True only while all four emitters run. The first wait therefore ends with the last one to
    // start, the second with the first one to stop.
    auto started = [this] {
        bool all = true;
        for (int id = S::kFirstEmitter; id <= S::kFirstEmitter + 3; ++id)
            all = all && Component(kLocation, id)->AsEmitter()->IsStarted();
        return all;
    };
    EXPECT_FALSE(started());
    EXPECT_NEAR(Until(started, 5.0), 4.0, 2.5 * kFrameStep);
    EXPECT_NEAR(Until([&] { return !started(); }, 20.0), 15.0, 2.5 * kFrameStep);
}

TEST_F(cScene41Test, TheHealedSpeechShowsAfterFiveSecondsAndItsEndBringsTheHealedIdle)
{
    Heal();
    Frame(kFrameStep);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kHealedSpeech));
    // The speech is already playing but still transparent; its video runs under the flash and is
    // only faded in later.
    EXPECT_EQ(Component(kLocation, S::kHealedSpeech)->GetAlpha(), 0.0f);
    Run(5.7);
    EXPECT_NEAR(Component(kLocation, S::kHealedSpeech)->GetAlpha(), 1.0f, 1e-4f);
    // Brings the time to about 9.7 seconds, past the end of the camera's move at 9.3, before the
    // speech is ended.
    Run(4.0);
    Recorder().Clear();
    Dialogues().End(S::kHealedSpeech);
    Frame(kFrameStep);
    EXPECT_TRUE(Enabled(kLocation, S::kMermaidSpot));
    EXPECT_TRUE(Enabled(kLocation, S::kCloseUpLeft));
    EXPECT_TRUE(Enabled(kLocation, S::kCloseUpRight));
    EXPECT_EQ(Recorder().Count(EVT_SHOW_SPARKLE), 3);
    EXPECT_TRUE(Pending(Step(S::kBreath)));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kGoodIdleLoop));
}

// The melody of the healing takes over the first speech's hold of the soundtrack, even while
// that hold is being given back; the soundtrack returns once, when the healed speech ends.
TEST_F(cScene41Test, TheHealingMelodyHoldsTheMusicThatTheFirstSpeechHeld)
{
    OpenSound();
    HearSoundEvents();
    WriteTones("data/scene41/", {std::string("melody21.ogg"), std::string("melody22.ogg")}, 10);
    // Found but not yet held, and without the first speech's bit: the speech has to start on
    // entry, which is why Heal is not used here.
    Profile().Found(S::kHealingItem);
    EnterScene();
    ASSERT_TRUE(Dialogues().IsPlaying(S::kEvilSpeech));
    Dialogues().End(S::kEvilSpeech);
    RunWithSound(0.7); // the first melody has faded out and the soundtrack is coming back
    ASSERT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kSpeechMelody));
    // Reads the current product and not the settled one, to be sure the click falls into the
    // middle of the fade.
    ASSERT_GT(cSoundEngine::Instance().GetModifierProduct(kMusicCategory), 0.0f);
    Profile().Held(S::kHealingItem);
    Click(kLocation, S::kMermaidSpot);
    RunWithSound(2.0);
    ASSERT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kHealingMelody));
    EXPECT_EQ(cSoundEngine::Instance().GetModifierProduct(kMusicCategory), 0.0f);
    Dialogues().End(S::kHealedSpeech);
    RunWithSound(2.0);
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kHealingMelody));
    // One release has to be enough. A hold counted twice would leave the music muted here.
    EXPECT_NEAR(cSoundEngine::Instance().GetModifierProduct(kMusicCategory), 1.0f, 1e-4f);
}

TEST_F(cScene41Test, TheCameraReturnsToRestFromWhereverItIsInOneSecond)
{
    Healed();
    Profile().Bit(41, S::kBitFlashPlayed);
    EnterScene();
    Recorder().Clear();
    // With the camera at rest already, this step must not start a move.
    Post(Step(S::kCameraRest));
    EXPECT_EQ(Recorder().Count(Step(S::kCameraStart)), 0);
    EXPECT_FALSE(m_scene.IsCameraMoving());
    LeaveScene();

    Profile().Get().GetSceneRecord(41) = cSceneRecord();
    Heal();
    // By now the zoom in, over at 1.5 seconds, is complete.
    Run(2.0);
    ASSERT_LT(Zoom(), 0.7f);
    Post(Step(S::kCameraRest));
    EXPECT_TRUE(m_scene.IsCameraMoving());
    const float from = Zoom();
    Frame(kFrameStep);
    EXPECT_NEAR(Zoom(), from, 0.01f); // no jump
    const double rest = Until([this] { return AtRest(); }, 3.0);
    EXPECT_NEAR(rest, 1.0, 2.5 * kFrameStep);
    // Eleven seconds after the click, past the 9.3 at which the full move would have ended, so any
    // part of it still waiting would have shown.
    Run(8.0);
    EXPECT_TRUE(AtRest()) << "the rest of the healing's move was dropped";
}

struct sLeaveCase {
    const char* name;
    double seconds;
};

class cScene41LeaveTest : public cScene41Test, public testing::WithParamInterface<sLeaveCase> {};

// Left in the middle of the healing: nothing of it runs on, and the next visit is healed.
TEST_P(cScene41LeaveTest, LeavingDuringTheHealingLeavesNothingBehind)
{
    OpenSound();
    // The first speech is left running, so leaving has to give back music that the speech muted
    // and the healing took over.
    Heal(false);
    Run(GetParam().seconds);
    LeaveScene();
    EXPECT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(kMusicCategory), 1.0f);
    ExpectNothingPending();
    // Time for anything left over to act. In the case left at 2.0 seconds, for example, the flash
    // would have been due 1.3 seconds later.
    Run(5.0);
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(AtRest());

    Profile().Held(-1).Used(S::kHealingItem);
    EnterScene();
    for (int id : {103, 106, 107, 110, 120, 121, 143, 144, 149})
        EXPECT_FALSE(Visible(kLocation, id)) << id;
    for (int id = S::kFirstFlower; id <= S::kLastFlower; ++id)
        EXPECT_TRUE(Visible(kLocation, id)) << id;
    EXPECT_TRUE(Dialogues().IsPlaying(S::kGoodIdleLoop));
    EXPECT_TRUE(Enabled(kLocation, S::kMermaidSpot));
    EXPECT_TRUE(AtRest());
}

// At 2.0 the camera is in and the flash still to come, at 4.0 input is shut, and at 6.5 input is
// still shut while the camera has not yet returned. The case names become parts of the test names,
// so they must not contain spaces.
INSTANTIATE_TEST_SUITE_P(Moments, cScene41LeaveTest,
                         testing::Values(sLeaveCase{"zooming", 2.0}, sLeaveCase{"flash", 4.0},
                                         sLeaveCase{"zoomedAgain", 6.5}),
                         [](const testing::TestParamInfo<sLeaveCase>& info) { return info.param.name; });

// --- The energy sphere ---

TEST_F(cScene41Test, TheSphereComesIntoViewAndItsLightsGrowToFullSize)
{
    OpenSound();
    Healed();
    Profile().Found(S::kSphereItem).Held(S::kSphereItem);
    EnterScene();
    std::vector<Vec2> sizes;
    // The full sizes, taken before the click because the parts shrink to almost nothing when the
    // sphere appears. The index is the id less kSphereGlow.
    for (int id = S::kSphereGlow; id <= S::kLastLight; ++id)
        sizes.push_back(*Component(kLocation, id)->GetSize());
    Recorder().Clear();
    Click(kLocation, S::kMermaidSpot);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kSphereSpeechDialogue));
    const double hand = RunUntil(Step(S::kSphereHand), 4.0);
    EXPECT_NEAR(hand, 3.5, 2.5 * kFrameStep);
    EXPECT_TRUE(Component(kLocation, S::kHandSphere)->IsVisible());
    const double shown = RunUntil(Step(S::kSphereShown), 2.0);
    EXPECT_NEAR(hand + shown, 5.0, 3.5 * kFrameStep);
    EXPECT_TRUE(m_scene.IsSphereShown());
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSphereSound));
    // Just shown, the sphere is below a fiftieth of its full width, from which it grows.
    EXPECT_LT(Component(kLocation, S::kSphereMesh)->GetSize()->x, 0.02f * sizes[1].x);
    Run(1.5);
    EXPECT_LT(Zoom(), 0.9f) << "the camera looks at the sphere";
    // Together with the run above this makes three seconds of growing, with two frames to spare
    // for the last step.
    Run(1.5 + 2 * kFrameStep);
    for (int id = S::kSphereGlow; id <= S::kLastLight; ++id) {
        const Vec2 size = *Component(kLocation, id)->GetSize();
        EXPECT_NEAR(size.x, sizes[static_cast<size_t>(id - S::kSphereGlow)].x, 1e-4f) << id;
        EXPECT_TRUE(Component(kLocation, id)->IsVisible()) << id;
    }
    EXPECT_TRUE(Pending(Step(S::kLightFlicker)));
    EXPECT_TRUE(Component(kLocation, S::kSphereMesh)->GetTransform()->IsRunning()) << "the sphere turns";

    // The speech ends: the ball goes to the bag and the sphere goes out.
    Profile().Get().GetSceneRecord(69).visited = true;
    Profile().Held(-1).Used(S::kSphereItem);
    Dialogues().End(S::kSphereSpeechDialogue);
    Frame(kFrameStep);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Component(kLocation, S::kEnergyBall));
    EXPECT_EQ(collect->param, -1);
    EXPECT_TRUE(Enabled(kLocation, S::kTiaraSpot));
    EXPECT_FALSE(Profile().Get().GetSceneRecord(69).visited);
    EXPECT_TRUE((Profile().Get().GetSceneRecord(23).map_sceneDiscoveredInterests >> 5) & 1);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kTiaraIdleLoop));
    for (int id : {S::kHandSphere, S::kHandBack, S::kSphereGlow, S::kSphereMesh, S::kFirstLight, S::kLastLight,
                   S::kReflection})
        EXPECT_FALSE(Component(kLocation, id)->IsVisible()) << id;
    const double rest = Until([this] { return AtRest(); }, 3.0);
    // Rules out the -1 of a timeout, which the upper bound alone would accept.
    EXPECT_GE(rest, 0.0);
    EXPECT_LE(rest, 1.0 + 2.5 * kFrameStep);
    Run(2.0);
    // Flicker and turning keep posting their next step while the sphere is shown; once it is gone,
    // those chains must have ended.
    EXPECT_FALSE(Pending(Step(S::kLightFlicker)));
    EXPECT_FALSE(Pending(Step(S::kSphereTurn)));
}

TEST_F(cScene41Test, TheSphereStepsDoNothingWithoutTheSphere)
{
    Healed();
    EnterScene();
    iGUIComponent* light = Component(kLocation, S::kFirstLight);
    Post(Step(S::kSphereTurn));
    Post(Step(S::kLightsTurn));
    // The flicker step is given the light it acts on as its data.
    Post(Step(S::kLightFlicker), light);
    for (int id = S::kSphereMesh; id <= S::kLastLight; ++id) {
        cGUITransform* t = Component(kLocation, id)->GetTransform();
        // A component may have no transform at all, which counts as not moving.
        EXPECT_FALSE(t && t->IsRunning()) << id;
    }
    EXPECT_FALSE(Pending(Step(S::kLightFlicker)));
    EXPECT_FALSE(Pending(Step(S::kSphereTurn)));
}

} // namespace
