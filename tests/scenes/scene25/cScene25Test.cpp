#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenes/scene25/cScene25.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <span>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene25;

constexpr int kScene = 25;
constexpr int kLake = SceneGroupId(25);
constexpr int kCoral = SceneGroupId(25, 1);

class cScene25Test : public DataDrivenSceneTest<cScene25> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene25>::SetUp();
        ASSERT_GT(WriteManifestFiles("data/scene25/"), 0);
        for (int id : {S::kEntryDialogue, S::kFeyDialogue, S::kLongShadow, S::kShortShadow})
            Dialogues().Add(id);
    }

    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    void SetBits(std::initializer_list<int> bits)
    {
        for (int bit : bits)
            Record().SetBit(bit, true);
    }
    // Init, then the test's own set-up of what Init made, then Start: as the container enters.
    template <class F>
    void EnterWith(F beforeStart)
    {
        Scene() = &m_scene;
        m_scene.Init();
        beforeStart();
        m_scene.SetActive(true);
        m_scene.Start();
        m_entered = true;
    }
    // The sickle in the hand, used on the coral socket of the close-up.
    void UseSickle()
    {
        Profile().Found(S::kSickle).Held(S::kSickle);
        Click(kLake, S::kCoralSpot);
        Click(kCoral, S::kSocketSpot);
        Profile().Held(-1).Used(S::kSickle);
    }
    int CollectedCount() { return Recorder().Count(EVT_COLLECT_ITEM); }
    // The frames (1/60 s) at which the step went out, of one param when given.
    std::vector<int> Frames(int k, std::optional<int> param = std::nullopt)
    {
        std::vector<int> frames;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == Step(k) && (!param || e.param == *param))
                frames.push_back(e.frame);
        return frames;
    }
    static cLibtheoraPlayer* ShadowPlayer(int shadow)
    {
        const cNPCDialogBinding* binding = cNPCDialogs::Instance().FindBinding(shadow);
        return binding ? binding->video : nullptr;
    }
};

// The lake's look follows bit 0: the bad water with the shadows and the prisoners, or the good
// water with the grass and the prison empty.
TEST_F(cScene25Test, TheLakeIsDarkUntilItIsHealed)
{
    struct sCase {
        bool healed;
        int waterA;
        int waterB;
    };
    for (const sCase c : {sCase{false, S::kBadWaterA, S::kBadWaterB}, sCase{true, S::kGoodWaterA, S::kGoodWaterB}}) {
        SCOPED_TRACE(c.healed);
        Record().SetBit(S::kBitLakeHealed, c.healed);
        EnterScene();
        EXPECT_EQ(m_scene.GetWaterWindow(0), c.waterA);
        EXPECT_EQ(m_scene.GetWaterWindow(1), c.waterB);
        for (int copy : {0, 1}) {
            ASSERT_NE(m_scene.GetWaterPlayer(copy), nullptr);
            EXPECT_EQ(cNPCDialogs::Instance().FindBinding(m_scene.GetWaterWindow(copy))->video,
                      m_scene.GetWaterPlayer(copy));
        }
        for (int other : {S::kBadWaterA, S::kGoodWaterA}) {
            if (other != c.waterA) {
                EXPECT_EQ(Component(kLake, other), nullptr);
            }
        }
        for (int shadow : {S::kLongShadow, S::kShortShadow})
            EXPECT_EQ(Component(kLake, shadow) != nullptr, !c.healed) << shadow;
        for (int id = 116; id <= 128; ++id)
            EXPECT_EQ(Visible(kLake, id), !c.healed) << id;
        for (int id : {108, 147, 148})
            EXPECT_EQ(Visible(kLake, id), c.healed) << id;
        EXPECT_EQ(Visible(kCoral, 200), c.healed);
        EXPECT_EQ(Visible(kCoral, 201), !c.healed);
        LeaveScene();
    }
}

// The sickle on the coral: bit 3 and the item used at once, then the cut, and 2.4 s later the
// coral flies to the bag from the close-up's window 500082 while the lake shows the cut coral.
TEST_F(cScene25Test, TheSickleCutsTheCoralAndTheCoralFollowsTwoSecondsLater)
{
    OpenSound();
    EnterScene();
    UseSickle();
    EXPECT_TRUE(Bit(S::kBitCoralCut));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSickleSound));
    EXPECT_FALSE(Enabled(kCoral, S::kSocketSpot));
    EXPECT_FALSE(Visible(kLake, 113));
    EXPECT_EQ(CollectedCount(), 0);

    const double t = RunUntil(EVT_COLLECT_ITEM, 3.0);
    EXPECT_NEAR(t, 2.4, 0.05);
    const sRecordedEvent* coral = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(coral, nullptr);
    EXPECT_EQ(coral->data, Component(kCoral, S::kCoralItem));
    EXPECT_EQ(coral->param, -1);
    EXPECT_TRUE(Visible(kLake, 112));
    EXPECT_FALSE(Visible(kLake, 114));
    EXPECT_FLOAT_EQ(Alpha(kCoral, S::kCoralPicture), 0.0f) << "faded out before it flies";
    EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE)) << "the tulip is still there";
    EXPECT_TRUE(Enabled(kLake, S::kCoralSpot));
}

// Whichever is taken last, the tulip or the coral, empties the close-up: it closes, its spot in
// the lake goes off and the map no longer marks the lake.
TEST_F(cScene25Test, TheLastOfTulipAndCoralClosesTheCloseUp)
{
    for (bool tulipFirst : {true, false}) {
        SCOPED_TRACE(tulipFirst);
        Record() = cSceneRecord{};
        Profile().Get().RemoveItem(S::kSickle);
        Recorder().Clear();
        EnterScene();
        if (tulipFirst) {
            Click(kCoral, S::kTulip);
            EXPECT_TRUE(Bit(S::kBitTulipTaken));
            EXPECT_EQ(CollectedCount(), 1);
            EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
            EXPECT_TRUE(Enabled(kLake, S::kCoralSpot));
            UseSickle();
            Run(2.35);
            EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE)) << "not before the coral";
            Run(0.1);
        } else {
            UseSickle();
            Run(2.5);
            EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
            Click(kCoral, S::kTulip);
        }
        EXPECT_EQ(CollectedCount(), 2);
        EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
        EXPECT_FALSE(Enabled(kLake, S::kCoralSpot));
        EXPECT_FALSE(Interest(S::kInterestCoral));
        LeaveScene();
    }
}

// Leaving while the sickle swings: nothing flies then, and the next visit collects the coral
// 0.5 s after it starts.
TEST_F(cScene25Test, LeavingMidCutCollectsTheCoralHalfASecondAfterTheNextStart)
{
    EnterScene();
    UseSickle();
    Run(1.0);
    LeaveScene();
    Run(2.0);
    EXPECT_EQ(CollectedCount(), 0);

    EnterScene();
    EXPECT_FALSE(Visible(kCoral, S::kCoralPicture)) << "the uncut coral is gone in both views";
    EXPECT_FALSE(Visible(kLake, 114));
    EXPECT_TRUE(Visible(kLake, 112));
    const double t = RunUntil(EVT_COLLECT_ITEM, 1.0);
    EXPECT_NEAR(t, 0.5, 0.05);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kCoral, S::kCoralItem));
}

// A second visit after the close-up was emptied: everything taken stays taken, the snail sits at
// its end and nothing in the close-up takes clicks any more.
TEST_F(cScene25Test, ASecondVisitRestoresTheEmptiedCloseUp)
{
    SetBits({S::kBitSnailCrawled, S::kBitCoralCut, S::kBitTulipTaken, S::kBitEntryDialogue});
    Profile().Found(S::kTulip).Found(S::kCoralItem).Found(S::kSickle).Used(S::kSickle);
    EnterScene();
    EXPECT_FALSE(Enabled(kLake, S::kCoralSpot));
    EXPECT_FALSE(Enabled(kCoral, S::kSocketSpot));
    EXPECT_FALSE(Visible(kCoral, S::kTulip));
    EXPECT_FALSE(Enabled(kCoral, S::kTulip));
    EXPECT_FALSE(Visible(kCoral, S::kCutUpper));
    EXPECT_TRUE(Visible(kLake, 112));
    EXPECT_FALSE(Visible(kLake, 113));
    EXPECT_FLOAT_EQ(Component(kCoral, 210)->GetPosition()->x, 0.0808f);
    EXPECT_FLOAT_EQ(Component(kCoral, 211)->GetPosition()->x, 0.2085f);
    Run(1.0);
    EXPECT_EQ(CollectedCount(), 0);
    EXPECT_FALSE(Recorder().Saw(EVT_DIALOG_AVATAR)) << "the entry dialogue played before";
}

// The snail crawls on the first opening only: ten passes of stretch and contract, 56 s.
TEST_F(cScene25Test, TheSnailCrawlsOnTheFirstOpeningOnly)
{
    EnterScene();
    const float start = Component(kCoral, 211)->GetCentre().x;
    Click(kLake, S::kCoralSpot);
    EXPECT_TRUE(Bit(S::kBitSnailCrawled));
    EXPECT_TRUE(Interest(S::kInterestCoral));
    EXPECT_EQ(Recorder().Count(EVT_OPEN_ZOOM), 1);
    Run(57.0);
    const float e = 0.03f * pixelSizeToWorld(256, 0).x;
    EXPECT_NEAR(Component(kCoral, 211)->GetCentre().x, start - 10.0f * e, 1e-4f);
    LeaveScene();

    EnterScene();
    const float later = Component(kCoral, 211)->GetCentre().x;
    Click(kLake, S::kCoralSpot);
    Run(6.0);
    EXPECT_FLOAT_EQ(Component(kCoral, 211)->GetCentre().x, later);
}

// The ways out: the back target leads to scene 23, the way north (on the first frame of a press)
// to scene 41.
TEST_F(cScene25Test, TheBackLeadsToTheHubAndTheWayNorthToThePrison)
{
    EnterScene();
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, Step(S::kBack));
    Post(back->param);
    EXPECT_TRUE(Recorder().Saw(GotoSceneEvent(23)));
    iGUIComponent* north = Component(kLake, S::kExitNorth);
    ASSERT_NE(north, nullptr);
    EXPECT_TRUE(north->IsEnabled());
    EXPECT_EQ(north->GetPressEvent(0.0f, 0.0f), GotoSceneEvent(41));
    EXPECT_EQ(north->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_NORTH);
}

// Neither a wrong object nor an empty hand cuts the coral: the comment "hint0".
TEST_F(cScene25Test, OnlyTheSickleCutsTheCoral)
{
    EnterScene();
    for (int held : {S::kTulip, -1}) {
        Recorder().Clear();
        if (held >= 0)
            Profile().Found(held);
        Profile().Held(held);
        Click(kCoral, S::kSocketSpot);
        EXPECT_FALSE(Bit(S::kBitCoralCut));
        EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
        EXPECT_EQ(LastText(), L"The coral is too hard to break with bare hands. Something sharp would cut it.");
    }
}

// One clip of 5 s in two copies: copy B comes in over A at 4 s (1 s before A's end), and a
// second later A is stopped and made transparent.
TEST_F(cScene25Test, TheWaterCopiesCrossFadeOneSecondBeforeTheEnd)
{
    EnterWith([this] {
        for (int copy : {0, 1})
            Videos().Set(m_scene.GetWaterPlayer(copy), 5.0f);
    });
    cLibtheoraPlayer* a = m_scene.GetWaterPlayer(0);
    cLibtheoraPlayer* b = m_scene.GetWaterPlayer(1);
    ASSERT_TRUE(a && b && a->IsLoaded() && b->IsLoaded());
    const int windowA = m_scene.GetWaterWindow(0);
    const int windowB = m_scene.GetWaterWindow(1);
    EXPECT_FALSE(a->IsPaused());

    Run(1.05);
    EXPECT_TRUE(b->IsPaused()) << "the idle copy is stopped";
    EXPECT_FLOAT_EQ(Alpha(kLake, windowB), 0.0f);
    Run(2.9);
    EXPECT_TRUE(b->IsPaused()) << "3.95 s";
    EXPECT_FLOAT_EQ(Alpha(kLake, windowB), 0.0f);
    Run(0.1);
    EXPECT_FALSE(b->IsPaused()) << "B starts at 4 s";
    EXPECT_GT(Alpha(kLake, windowB), 0.0f);
    EXPECT_FALSE(a->IsPaused());
    Run(0.9);
    EXPECT_FALSE(a->IsPaused()) << "4.95 s";
    Run(0.1);
    EXPECT_TRUE(a->IsPaused()) << "A stopped at 5 s";
    EXPECT_FLOAT_EQ(Alpha(kLake, windowA), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(kLake, windowB), 1.0f);
    Run(4.0);
    EXPECT_FALSE(a->IsPaused()) << "A again at 9 s";
}

// Ten minutes on the water: the hook never leaves its polygon, and the bottom corners of the
// fishing line follow its centre.
TEST_F(cScene25Test, TheHookDriftsInsideItsPolygonAndTheLineFollowsIt)
{
    SetBits({S::kBitLakeHealed, S::kBitGnomesBack, S::kBitEntryDialogue, S::kBitFeyVideo, S::kBitLakeLine});
    EnterScene();
    iGUIComponent* hook = Component(kLake, S::kHookWindow);
    iGUIComponent* line = Component(kLake, S::kFishingLine);
    ASSERT_TRUE(hook && line);
    EXPECT_TRUE(line->IsVisible());
    const std::span<const Vec2> polygon(S::kHookPolygon);
    const float kx = 1.0f / pixelSizeToWorld(128, 0).x;
    const float ky = 1.0f / pixelSizeToWorld(0, 256).y;
    const Vec2 anchor = {-0.2067f, -0.3636f};
    Frame(kFrameStep);
    Vec2 first = hook->GetCentre();
    float travelled = 0.0f;
    for (int i = 0; i < 6000; ++i) {
        const int ticks = Recorder().Count(Step(S::kLineTick));
        Frame(0.1);
        ASSERT_GT(Recorder().Count(Step(S::kLineTick)), ticks) << "the line timer ticks every frame";
        const Vec2 c = hook->GetCentre();
        ASSERT_TRUE(pointInPolygon(c, polygon)) << i << ": " << c.x << ", " << c.y;
        travelled += std::fabs(c.x - first.x) + std::fabs(c.y - first.y);
        first = c;
        Post(Step(S::kLineTick));
        const float u = kx * (anchor.x - c.x) * 1.05f;
        const float v = ky * (c.y - anchor.y) * 1.5f + 1.0f;
        ASSERT_NEAR(line->GetCornerUV(0)->x, u, 1e-5f);
        ASSERT_NEAR(line->GetCornerUV(0)->y, v, 1e-5f);
        ASSERT_NEAR(line->GetCornerUV(2)->x, u + 1.0f, 1e-5f);
        ASSERT_NEAR(line->GetCornerUV(2)->y, v, 1e-5f);
    }
    EXPECT_GT(travelled, 0.5f) << "it keeps drifting";
    EXPECT_FALSE(m_scene.GetHook().IsStuck());
}

// With the lake healed and the gnomes back, a first visit plays the fey's video after 0.5 s and
// never the entry dialogue; the prisoners' loops do not run.
TEST_F(cScene25Test, TheReturnedGnomesBringTheFeyVideoInsteadOfTheEntryDialogue)
{
    SetBits({S::kBitLakeHealed, S::kBitGnomesBack});
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitFeyVideo));
    EXPECT_FALSE(Bit(S::kBitEntryDialogue));
    Run(0.45);
    EXPECT_FALSE(Dialogues().IsPlaying(S::kFeyDialogue));
    Run(0.1);
    EXPECT_TRUE(Dialogues().IsPlaying(S::kFeyDialogue));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, S::kFeyDialogue);
    Run(10.0);
    EXPECT_FALSE(Dialogues().IsPlaying(S::kEntryDialogue));
    EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), 1);
    EXPECT_EQ(Recorder().Count(Step(S::kEyelidsClose)), 0);
    EXPECT_EQ(Recorder().Count(Step(S::kShadowFade)), 0);
    EXPECT_TRUE(Visible(kLake, 146)) << "the diadem";
    EXPECT_TRUE(Enabled(kLake, S::kGnomeSpot));
}

// The first visit: the entry dialogue over its melody; the dialogue's end fades the melody and
// its stop brings the soundtrack back.
TEST_F(cScene25Test, TheFirstVisitPlaysTheEntryDialogueOverItsMelody)
{
    OpenSound();
    HearSoundEvents();
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitEntryDialogue));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kEntryDialogue));
    EXPECT_EQ(Recorder().Last(EVT_DIALOG_AVATAR)->param, S::kEntryDialogue);
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kEntryMelody));
    Dialogues().End(S::kEntryDialogue);
    RunWithSound(1.0);
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kEntryMelody));
    EXPECT_FALSE(m_scene.GetWaterPlayer(0) == nullptr);
    LeaveScene();
    EnterScene();
    EXPECT_FALSE(Dialogues().IsPlaying(S::kEntryDialogue));
}

// The gnome's place: the rod and the can of worms sparkle and go to the bag; once the rod is
// gone the gnome's hotlink takes the taller quad; found ones stay hidden on the next visit.
TEST_F(cScene25Test, TheRodAndTheWormsAreTakenOnce)
{
    SetBits({S::kBitLakeHealed, S::kBitGnomesBack, S::kBitFeyVideo, S::kBitEntryDialogue, S::kBitLakeLine});
    EnterScene();
    EXPECT_GE(Recorder().Count(EVT_SHOW_SPARKLE), 2);
    for (int item : {S::kFishingRod, S::kCanOfWorms}) {
        EXPECT_TRUE(Visible(kLake, item)) << item;
        EXPECT_TRUE(Enabled(kLake, item)) << item;
    }
    const auto quadBottom = [this] { return Component(kLake, S::kGnomeSpot)->GetHitPolygon()[1].y; };
    const float before = quadBottom();
    Click(kLake, S::kFishingRod);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kLake, S::kFishingRod));
    EXPECT_LT(quadBottom(), before);
    Click(kLake, S::kCanOfWorms);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kLake, S::kCanOfWorms));
    Click(kLake, S::kGnomeSpot);
    EXPECT_EQ(LastText(), L"He is fishing. I should not disturb his catch.");
    LeaveScene();

    Profile().Found(S::kFishingRod).Found(S::kCanOfWorms);
    EnterScene();
    for (int item : {S::kFishingRod, S::kCanOfWorms}) {
        EXPECT_FALSE(Visible(kLake, item)) << item;
        EXPECT_FALSE(Enabled(kLake, item)) << item;
    }
}

// The hint answers, first match in each view, and none when nothing is left.
TEST_F(cScene25Test, TheHintPointsAtWhatIsLeft)
{
    struct sCase {
        const char* name;
        bool gnomes;
        std::vector<int> found;
        std::vector<int> used;
        int event; // -1: none
        float x;
        float y;
    };
    const sCase cases[] = {
        {"rod first", true, {}, {}, EVT_HINT_SHOW_POS, -0.3857f, -0.2714f},
        {"then the worms", true, {S::kFishingRod}, {}, EVT_HINT_SHOW_POS, -0.5871f, -0.2984f},
        {"the tulip waits", true, {S::kFishingRod, S::kCanOfWorms}, {}, EVT_HINT_SHOW_POS_KEEP, 0.0849f, -0.2849f},
        {"the sickle waits", false, {S::kTulip, S::kSickle}, {}, EVT_HINT_SHOW_POS_KEEP, 0.0849f, -0.2849f},
        {"nothing", false, {S::kTulip, S::kSickle}, {S::kSickle}, -1, 0.0f, 0.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Record() = cSceneRecord{};
        SetBits({S::kBitEntryDialogue, S::kBitFeyVideo, S::kBitLakeLine});
        Record().SetBit(S::kBitGnomesBack, c.gnomes);
        for (int item : {S::kFishingRod, S::kCanOfWorms, S::kTulip, S::kSickle})
            Profile().Get().RemoveItem(item);
        for (int item : c.found)
            Profile().Found(item);
        for (int item : c.used)
            Profile().Used(item);
        EnterScene();
        Gui().ShowGroup(kLake, false, false);
        AskHint();
        if (c.event < 0) {
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, kScene);
        } else {
            const sRecordedEvent* hint = Recorder().Last(c.event);
            ASSERT_NE(hint, nullptr);
            const cHintTarget* target = hint->Payload<cHintTarget>();
            ASSERT_NE(target, nullptr);
            EXPECT_FLOAT_EQ(target->x, c.x);
            EXPECT_FLOAT_EQ(target->y, c.y);
        }
        LeaveScene();
    }
}

struct sOtherTarget : CallbackTarget {
    int calls = 0;
    void OnCallback(int) override { ++calls; }
};

// Leaving with every loop running: no line tick, step or callback of the scene arrives any more,
// while another owner's sequence step and callback still do; eight visits leave nothing behind.
TEST_F(cScene25Test, LeavingEndsTheVisitAndOnlyTheVisit)
{
    SetBits({S::kBitLakeHealed, S::kBitGnomesBack});
    sOtherTarget other;
    cSequencePlayer otherSteps(false, -1);
    otherSteps.AddStep({[](int, int) { return 0.0f; }, 0, 0});
    for (int visit = 0; visit < 8; ++visit) {
        Record().SetBit(S::kBitCoralCut, false);
        Profile().Get().RemoveItem(S::kSickle);
        EnterScene();
        Run(1.0);
        ASSERT_GT(Recorder().Count(Step(S::kLineTick)), 0);
        UseSickle();
        Run(0.6);
        other.Schedule(0, 0.5f);
        otherSteps.Rewind();
        otherSteps.Advance(0.5f);
        LeaveScene();
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        for (int group : {kLake, kCoral})
            EXPECT_EQ(Gui().FindGroup(group), nullptr);
        Recorder().Clear();
        Run(1.0);
        EXPECT_EQ(Recorder().Count(Step(S::kLineTick)), 0);
        for (int k = 0; k <= 22; ++k)
            EXPECT_EQ(Recorder().Count(Step(k)), 0) << k;
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
        ASSERT_EQ(Recorder().Count(EVT_SEQUENCE_STEP), 1) << "another owner's step still fires";
        EXPECT_EQ(Recorder().Last(EVT_SEQUENCE_STEP)->data, &otherSteps);
        EXPECT_EQ(other.calls, visit + 1) << "another owner's callback still fires";
        EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
        for (int id : {S::kEntryDialogue, S::kFeyDialogue, S::kLongShadow, S::kShortShadow, S::kBadWaterA,
                       S::kGoodWaterA, S::kGoodWaterB}) {
            const cNPCDialogBinding* binding = cNPCDialogs::Instance().FindBinding(id);
            EXPECT_TRUE(!binding || !binding->video) << id << ": no binding keeps a released player";
        }
    }
}

// While the lake is bad the mermaid's shadow clips follow each other for ever: the first at 7 s,
// each next one the clip's length plus 3 to 7 s later, often the other clip; each fades out
// 1.4 s before its end and is whole again 3 s later. The lake healed ends the loop at its next
// step.
TEST_F(cScene25Test, TheShadowClipsFollowEachOtherUntilTheLakeIsHealed)
{
    constexpr double kClip = 4.0;
    EnterWith([this] {
        for (int shadow : {S::kLongShadow, S::kShortShadow}) {
            ASSERT_NE(ShadowPlayer(shadow), nullptr) << shadow;
            Videos().Set(ShadowPlayer(shadow), static_cast<float>(kClip));
        }
    });
    const int start = Recorder().GetFrame();
    std::set<int> clips;
    ASSERT_GE(RunUntil(Step(S::kShadowNext), 8.0), 0.0);
    clips.insert(m_scene.GetCurrentShadow());
    EXPECT_TRUE(Dialogues().IsPlaying(m_scene.GetCurrentShadow()));
    ASSERT_GE(RunUntil(Step(S::kShadowFade), 3.0), 0.0);
    Run(1.05);
    EXPECT_NEAR(Alpha(kLake, m_scene.GetCurrentShadow()), 0.0f, 1e-3f) << "faded out";
    ASSERT_GE(RunUntil(Step(S::kShadowRestore), 3.0), 0.0);
    EXPECT_FLOAT_EQ(Alpha(kLake, m_scene.GetCurrentShadow()), 1.0f);
    for (int i = 0; i < 8; ++i) {
        ASSERT_GE(RunUntil(Step(S::kShadowNext), kClip + 7.1), 0.0) << "clip " << i + 2;
        clips.insert(m_scene.GetCurrentShadow());
        EXPECT_TRUE(Dialogues().IsPlaying(m_scene.GetCurrentShadow()));
    }
    EXPECT_EQ(clips.size(), 2u) << "both clips play";

    const std::vector<int> next = Frames(S::kShadowNext);
    const std::vector<int> fades = Frames(S::kShadowFade);
    const std::vector<int> restores = Frames(S::kShadowRestore);
    ASSERT_EQ(next.size(), 9u);
    EXPECT_NEAR((next[0] - start) / 60.0, 7.0, 0.03);
    for (size_t i = 1; i < next.size(); ++i) {
        const double gap = (next[i] - next[i - 1]) / 60.0;
        EXPECT_GE(gap, kClip + 3.0 - 0.03) << i;
        EXPECT_LE(gap, kClip + 7.0 + 0.03) << i;
    }
    ASSERT_GE(fades.size(), next.size() - 1);
    for (size_t i = 0; i + 1 < next.size(); ++i)
        EXPECT_NEAR((fades[i] - next[i]) / 60.0, kClip - 1.4, 0.03) << i;
    ASSERT_GE(restores.size(), next.size() - 1);
    for (size_t i = 0; i + 1 < next.size(); ++i)
        EXPECT_NEAR((restores[i] - fades[i]) / 60.0, 3.0, 0.03) << i;

    Record().SetBit(S::kBitLakeHealed, true);
    Run(kClip + 7.1);
    Run(kClip + 7.1);
    EXPECT_LE(Frames(S::kShadowNext).size(), next.size() + 1) << "the step that finds the lake healed is the last";
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kShadowNext)));
}

// The long shadow clip sounds in its second second: strictly between 1 and 2 s of its playing
// time, and never over itself.
TEST_F(cScene25Test, TheLongShadowSoundsInItsSecondSecond)
{
    OpenSound();
    cLibtheoraPlayer* shadow = nullptr;
    EnterWith([&] {
        shadow = ShadowPlayer(S::kLongShadow);
        ASSERT_NE(shadow, nullptr);
        Videos().Set(shadow, 6.0f);
        Videos().SetTime(shadow, 0.0f);
    });
    ASSERT_NE(shadow, nullptr);
    cSoundEngine& sound = cSoundEngine::Instance();
    const struct {
        float time;
        bool sounds;
    } cases[] = {{0.5f, false}, {1.0f, false}, {1.05f, true}, {1.5f, true}, {1.95f, true}, {2.0f, false}, {4.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        sound.StopSfx(S::kShadowSound);
        ASSERT_FALSE(sound.IsSfxPlaying(S::kShadowSound));
        Videos().SetTime(shadow, c.time);
        Frame(kFrameStep);
        EXPECT_EQ(sound.IsSfxPlaying(S::kShadowSound), c.sounds);
    }
    sound.StopSfx(S::kShadowSound);
    LeaveScene();

    // The healed lake has no shadow clips and no such sound.
    Record().SetBit(S::kBitLakeHealed, true);
    EnterScene();
    Run(0.1);
    EXPECT_EQ(ShadowPlayer(S::kLongShadow), nullptr);
    EXPECT_FALSE(sound.IsSfxPlaying(S::kShadowSound));
}

// The three prisoners blink on their own: the first after 1, 3 and 5 s; the lids close in 0.15 s,
// stay shut 0.05 s, open in 0.15 s and close again 1.5 to 4.5 s after opening, for ever.
TEST_F(cScene25Test, ThePrisonersBlinkForEver)
{
    EnterScene();
    const int start = Recorder().GetFrame();
    ASSERT_GE(RunUntil(Step(S::kEyelidsClose), 1.1), 0.0);
    Run(0.16);
    EXPECT_NEAR(Alpha(kLake, 117), 1.0f, 1e-3f) << "shut";
    ASSERT_GE(RunUntil(Step(S::kEyelidsOpen), 0.1), 0.0);
    Run(0.16);
    EXPECT_NEAR(Alpha(kLake, 117), 0.0f, 1e-3f) << "open";
    Run(40.0);

    const struct {
        int row;
        int window;
        double first;
    } rows[] = {{0, 117, 1.0}, {1, 122, 3.0}, {2, 123, 5.0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const std::vector<int> closes = Frames(S::kEyelidsClose, r.row);
        const std::vector<int> opens = Frames(S::kEyelidsOpen, r.row);
        ASSERT_GE(closes.size(), 8u);
        ASSERT_GE(opens.size(), closes.size() - 1);
        EXPECT_NEAR((closes[0] - start) / 60.0, r.first, 0.03);
        for (size_t i = 0; i + 1 < closes.size(); ++i) {
            EXPECT_NEAR((opens[i] - closes[i]) / 60.0, 0.2, 0.03) << i;
            const double rest = (closes[i + 1] - opens[i]) / 60.0;
            EXPECT_GE(rest, 1.5 - 0.03) << i;
            EXPECT_LE(rest, 4.5 + 0.03) << i;
        }
        for (const sRecordedEvent& e : Recorder().All())
            if ((e.id == Step(S::kEyelidsClose) || e.id == Step(S::kEyelidsOpen)) && e.param == r.row) {
                ASSERT_EQ(e.data, Component(kLake, r.window));
            }
    }
}

// Each struggling fish flashes once or twice, 0.28 s apart, then rests 1.5 to 5.5 s, for ever;
// a flash is lit within 0.1 s and dark again 0.25 s after it began.
TEST_F(cScene25Test, TheFishFlashInBurstsOfOneOrTwo)
{
    SetBits({S::kBitLakeHealed, S::kBitGnomesBack, S::kBitEntryDialogue, S::kBitFeyVideo, S::kBitLakeLine});
    EnterScene();
    const int start = Recorder().GetFrame();
    ASSERT_GE(RunUntil(Step(S::kFishFlashOn), 6.0), 0.0);
    const sRecordedEvent on = *Recorder().Last(Step(S::kFishFlashOn));
    const int lit = on.param;
    Run(0.12);
    EXPECT_NEAR(Alpha(kLake, lit), 1.0f, 1e-3f);
    ASSERT_GE(RunUntilTrue(
                  [&] {
                      const sRecordedEvent* off = Recorder().Last(Step(S::kFishFlashOff));
                      return off && off->param == lit && off->frame > on.frame;
                  },
                  0.3),
              0.0);
    Run(0.11);
    EXPECT_NEAR(Alpha(kLake, lit), 0.0f, 1e-3f);
    Run(60.0);

    std::set<size_t> burstSizes;
    for (int fish : {144, 145}) {
        SCOPED_TRACE(fish);
        std::vector<int> bursts;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == Step(S::kFishBurst) && e.data == Component(kLake, fish))
                bursts.push_back(e.frame);
        const std::vector<int> flashes = Frames(S::kFishFlashOn, fish);
        ASSERT_GE(bursts.size(), 10u);
        const double first = (bursts[0] - start) / 60.0;
        EXPECT_GE(first, 1.5 - 0.03);
        EXPECT_LE(first, 5.5 + 0.03);
        size_t f = 0;
        for (size_t i = 0; i + 1 < bursts.size(); ++i) {
            std::vector<int> burst;
            for (; f < flashes.size() && flashes[f] < bursts[i + 1]; ++f)
                burst.push_back(flashes[f]);
            ASSERT_TRUE(burst.size() == 1 || burst.size() == 2) << i << ": " << burst.size();
            burstSizes.insert(burst.size());
            EXPECT_LE(burst[0] - bursts[i], 1) << "the first flash at once";
            if (burst.size() == 2) {
                EXPECT_NEAR((burst[1] - burst[0]) / 60.0, 0.28, 0.03);
            }
            const double rest = (bursts[i + 1] - burst.back()) / 60.0;
            EXPECT_GE(rest, 0.28 + 1.5 - 0.03) << i;
            EXPECT_LE(rest, 0.28 + 5.5 + 0.03) << i;
        }
        const std::vector<int> offs = Frames(S::kFishFlashOff, fish);
        ASSERT_GE(offs.size() + 1, flashes.size());
        for (size_t j = 0; j < offs.size(); ++j)
            EXPECT_NEAR((offs[j] - flashes[j]) / 60.0, 0.15, 0.03) << j;
    }
    EXPECT_EQ(burstSizes, (std::set<size_t>{1, 2}));
}

} // namespace
