#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenes/scene41/cScene41.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <functional>

using namespace scenekit_test;

namespace {

using S = cScene41;

constexpr int kLocation = SceneGroupId(41, 0);
constexpr int kCloseUp = SceneGroupId(41, 1);
constexpr int kMusicCategory = 0; // the sound engine's music modifiers

int Private(int k)
{
    return ScenePrivateEvent(41, k);
}

class cScene41Test : public DataDrivenSceneTest<cScene41> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene41>::SetUp();
        ASSERT_GT(WriteManifestFiles("data/scene41/"), 0);
        Dialogues().Add(S::kHealedSpeech, Private(S::kHealedIdle));
        Dialogues().Add(S::kSphereSpeechDialogue, Private(S::kBallHandOver));
        Dialogues().Add(S::kHintSpeechDialogue, Private(S::kGoodIdle));
        for (int id : {S::kGoodIdleLoop, S::kEvilIdleLoop, S::kTiaraIdleLoop, S::kEvilSpeech})
            Dialogues().Add(id);
    }

    void Healed(bool sphereGiven = false)
    {
        Profile().Bit(41, S::kBitHealed).Bit(41, S::kBitFirstSpeech).Found(S::kHealingItem).Used(S::kHealingItem);
        if (sphereGiven)
            Profile().Bit(41, S::kBitSphereGiven).Found(S::kSphereItem).Used(S::kSphereItem);
    }
    std::wstring Key(const wchar_t* key) const
    {
        const wchar_t* text = m_scene.Text(key);
        return text ? text : L"(missing)";
    }
    bool Visible(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c && c->IsVisible() && c->GetAlpha() > 0.0f;
    }
    bool Enabled(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c && c->IsEnabled();
    }
    void Run(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrameStep)
            Frame(kFrameStep);
    }
    // Seconds until the condition holds, or -1.
    double Until(const std::function<bool()>& done, double limit)
    {
        for (double t = 0.0; t <= limit; t += kFrameStep) {
            if (done())
                return t;
            Frame(kFrameStep);
        }
        return -1.0;
    }
    void ExpectNothingPending()
    {
        Frame(kFrameStep); // cancelled events leave the queue's list on its next update
        cEventQueue& queue = cEventQueue::Instance();
        for (int id = Private(0); id <= Private(999); ++id)
            ASSERT_FALSE(queue.IsPending(id)) << id;
        EXPECT_FALSE(queue.IsPending(EVT_SEQUENCE_STEP));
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
    for (const sCase c : {sCase{false, false}, sCase{true, false}, sCase{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.healed << c.sphereGiven);
        if (c.healed)
            Healed(c.sphereGiven);
        for (int visit = 0; visit < 2; ++visit) {
            EnterScene();
            // Not even the first frame shows what the record has left behind.
            for (int id : {S::kHealedSpeech, S::kEvilIdleLoop, S::kEvilSpeech})
                EXPECT_EQ(Component(kLocation, id) != nullptr, !c.healed) << id;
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
    OpenSound();
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitFirstSpeech));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kEvilSpeech));
    EXPECT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(kMusicCategory), 0.0f);
    LeaveScene();
    EXPECT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(kMusicCategory), 1.0f);
    ExpectNothingPending();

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
    int expected = 0;
    for (const sCase c : {sCase{false, L"hint4"}, sCase{true, L"hint2"}}) {
        Profile().Bit(23, 9, c.kidsBit);
        EnterScene();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m_scene.GetVoiceIndex(), expected);
            Click(kLocation, i % 2 ? S::kGnomesRight : S::kGnomesLeft);
            expected = (expected + 1) % 4;
            EXPECT_EQ(LastText(), Key(c.text));
        }
        LeaveScene();
    }
    EXPECT_EQ(m_scene.GetVoiceIndex(), 2);
}

TEST_F(cScene41Test, TheEvilMermaidRefusesEveryObject)
{
    Profile().Found(500001).Held(500001);
    EnterScene();
    Click(kLocation, S::kMermaidSpot);
    EXPECT_EQ(LastText(), Key(L"hint0"));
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
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kHintSpeechDialogue));
    EXPECT_FALSE(Dialogues().IsPlaying(S::kGoodIdleLoop));
    Dialogues().End(S::kHintSpeechDialogue);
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
    EXPECT_TRUE(Profile().Get().GetSceneRecord(25).GetBit(1));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kSphereSpeechDialogue));
    EXPECT_FALSE(Enabled(kLocation, S::kMermaidSpot));

    Profile().Held(-1).Used(S::kSphereItem);
    Dialogues().End(S::kSphereSpeechDialogue);
    Frame(kFrameStep);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Component(kLocation, S::kEnergyBall));
    EXPECT_TRUE(Enabled(kLocation, S::kTiaraSpot));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kTiaraIdleLoop));
    EXPECT_TRUE((Profile().Get().GetSceneRecord(23).map_sceneDiscoveredInterests >> 5) & 1);
}

// Left during the sphere speech: the ball comes half a second after the next Start.
TEST_F(cScene41Test, ABallNotYetFoundArrivesHalfASecondAfterStart)
{
    Healed(true);
    Profile().Get().GetSceneRecord(69).visited = true;
    EnterScene();
    EXPECT_TRUE(cEventQueue::Instance().IsPending(Private(S::kBallHandOver)));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kTiaraIdleLoop));
    EXPECT_TRUE(Enabled(kLocation, S::kTiaraSpot));
    const double t = Until([this] { return Recorder().Count(EVT_COLLECT_ITEM) > 0; }, 1.0);
    EXPECT_NEAR(t, 0.5, 2.5 * kFrameStep);
    EXPECT_FALSE(Profile().Get().GetSceneRecord(69).visited);
    Click(kLocation, S::kTiaraSpot);
    EXPECT_EQ(LastText(), Key(L"hint3"));

    LeaveScene();
    Profile().Found(S::kEnergyBall);
    Recorder().Clear();
    EnterScene();
    Run(1.0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
}

TEST_F(cScene41Test, TheHandleIsTakenInTheCloseUpAndItsAreasStayOff)
{
    Healed(true);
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
    struct sCase {
        const char* name;
        std::function<void()> set;
        sHintAnswer answer;
    };
    const sHintAnswer mermaid = HintAt(-0.0865f, 0.2143f);
    const sCase cases[] = {
        {"evil, nothing", [] {}, NoHint(41)},
        {"evil, healing object", [this] { Profile().Found(S::kHealingItem); }, mermaid},
        {"healed, no handle", [this] { Healed(); }, HintKeptAt(-0.6803f, 0.0098f)},
        {"healed, sphere object", [this] { Healed(); Profile().Found(S::kSphereItem); }, mermaid},
        {"done", [this] { Healed(true); Profile().Found(S::kSafeHandle).Found(S::kEnergyBall); }, NoHint(41)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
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
    ASSERT_GE(Until([hand] { return hand->GetIndex() == 2; }, 10.0), 0.0);
    const double wave = Until([hand] { return hand->GetIndex() == 3; }, 10.0);
    EXPECT_NEAR(wave, 4 * S::kGnome4WaveStep, 2.5 * kFrameStep);
}

// Leaving stops the gnomes' players where they are and leaves another cartridge's steps alone.
TEST_F(cScene41Test, LeavingCancelsOnlyTheScenesOwnSequenceSteps)
{
    cSequencePlayer other(false, -1);
    other.AddStep({[](int, int) { return 0.0f; }, 0, 0});
    EnterScene();
    Run(1.0);
    other.Advance(5.0f);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_SEQUENCE_STEP));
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
        const Vec2 rest = *torso->GetSize();
        float peak = 0.0f;
        for (double t = 0.0; t < 3.0; t += kFrameStep) {
            Frame(kFrameStep);
            peak = std::max(peak, torso->GetSize()->x / rest.x);
        }
        EXPECT_NEAR(peak, c.factor, 0.002f);
        EXPECT_NEAR(torso->GetSize()->x, rest.x, 1e-4f);
        EXPECT_TRUE(cEventQueue::Instance().IsPending(Private(S::kBreath)));
        LeaveScene();
        ExpectNothingPending();
    }
}

} // namespace
