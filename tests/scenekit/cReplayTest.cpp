/*
 * Checks that a scene can rebuild its state on a later visit by running the same steps that played
 * the first time. ReplayScene's Start opens a replay scope and posts the steps whose profile bits
 * are set; OnStep handles played and replayed steps with the same code. The kit's helpers make the
 * difference: under the scope, step times become 0, sounds stay silent and no item is handed out.
 * The bits must be in the profile before EnterScene, because Start reads them.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "Engine/dev/sound/cSoundSetParams.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cReplay.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 81;
constexpr int kItem = 500102;
constexpr int kSound = 601;
// Step numbers and profile bits are separate numberings: step 8 sets bit 0 and step 10 sets bit 2.
enum { kLeverStep = 8, kPickUpStep = 10 };
enum { kBitLever = 0, kBitPickUp = 2 };

// A location that rebuilds its lever and its taken pick-up by replaying their steps.
class ReplayScene : public cHandBuiltScene {
public:
    ReplayScene() : cHandBuiltScene(kScene, L"data/CE/scene81/") {}
    void Init() override
    {
        LoadSceneSound(L"601.ogg", kSound);
        AddSceneGroup(0);
        // The pick-up has to exist before Start, which looks it up to pass it along with the
        // replayed step.
        cWindow* w = cGUIManager::Instance()->AddWindow(GetGroupId(0));
        w->Init(0, kItem, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
    }
    void Start() override
    {
        StartPrologue(ChapterSoundSet(105124), -1);
        // The scope lasts as long as this named object, to the end of Start. A step posted without
        // delay runs inside PostStep, so both steps below still find the flag on.
        const cReplay::Scope replay(Replay());
        if (GetBit(kBitLever))
            PostStep(kLeverStep);
        if (GetBit(kBitPickUp))
            PostStep(kPickUpStep, 0.0f, -1, Component(0, kItem));
    }
    void Update() override {}

    using cHandBuiltScene::IsReplaying;
    using cHandBuiltScene::PostStep;
    // One entry for each lever step run, so the tests see both how often it ran and with what
    // time.
    std::vector<float> times;

protected:
    void OnStep(int k, void* data, int param) override
    {
        if (k == kLeverStep) {
            // Gives 1.5 when the step is played and 0 when it is replayed.
            times.push_back(StepTime(1.5f));
            RestartSound(kSound);
            SetBit(kBitLever);
        } else if (k == kPickUpStep) {
            // Played, this posts EVT_COLLECT_ITEM with the component and the parameter and sets
            // the bit; replayed, it posts nothing. The hiding below is needed in both cases.
            HandOut(static_cast<iGUIComponent*>(data), param, kBitPickUp);
            Show(0, kItem, false);
        }
    }
};

class cReplayTest : public HandBuiltSceneTest<ReplayScene> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest<ReplayScene>::SetUp();
        // The sound file must be in place before a test enters the scene, as Init loads it.
        WriteTones("data/CE/scene81/", {kSound});
        OpenSound();
    }
};

TEST_F(cReplayTest, APlayedStepTakesItsTimeSoundAndHandOut)
{
    EnterScene();
    EXPECT_FALSE(m_scene.IsReplaying());
    m_scene.PostStep(kLeverStep);
    // The profile holds no bits here, so Start replayed nothing and this single entry comes from
    // the step just posted.
    EXPECT_EQ(m_scene.times, std::vector<float>{1.5f});
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(kSound));

    iGUIComponent* item = Component(m_scene.GetGroupId(0), kItem);
    m_scene.PostStep(kPickUpStep, 0.0f, 7, item);
    ASSERT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, item);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->param, 7);
    EXPECT_TRUE(Bit(kBitPickUp));
}

TEST_F(cReplayTest, ASecondVisitReplaysAtOnceQuietlyAndHandsNothingOut)
{
    Profile().Bit(kScene, kBitLever).Bit(kScene, kBitPickUp);
    EnterScene();
    EXPECT_EQ(m_scene.times, std::vector<float>{0.0f});
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(kSound));
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
    EXPECT_FALSE(Component(m_scene.GetGroupId(0), kItem)->IsVisible());
    EXPECT_FALSE(m_scene.IsReplaying()) << "the scope ends with Start";

    // The chapter's music reached the sound engine.
    const cSoundSet* set = cSoundEngine::Instance().GetQueuedSoundSet();
    // The set may still be queued or may already be the current one; either shows that it arrived.
    if (!set)
        set = cSoundEngine::Instance().GetCurrentSoundSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->tracks[0], 105060);
    EXPECT_EQ(set->tracks[1], 105061);
    EXPECT_EQ(set->tracks[7], 105061);
    EXPECT_EQ(set->ambience, 105124);
    EXPECT_EQ(set->intro, -1);
    EXPECT_TRUE(set->keepIntro);
}

TEST(Replay, ScopesNestAndStepTimesFollowThem)
{
    cReplay replay;
    EXPECT_FLOAT_EQ(replay.StepTime(0.7f), 0.7f);
    {
        const cReplay::Scope outer(replay);
        {
            // The inner scope must restore the flag it found, not clear it, or the rest of the
            // outer scope would play its steps at full length.
            const cReplay::Scope inner(replay);
            EXPECT_TRUE(replay.IsOn());
        }
        EXPECT_TRUE(replay.IsOn()) << "the inner scope gives back the outer one's flag";
        EXPECT_FLOAT_EQ(replay.StepTime(0.7f), 0.0f);
    }
    EXPECT_FALSE(replay.IsOn());
}

} // namespace
