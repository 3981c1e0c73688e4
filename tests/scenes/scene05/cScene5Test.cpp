#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cBezierCurve.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene05/cScene5.h"
#include "game/scenes/scene05/cSparrowFlock.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "platform/os/Random.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

using namespace scenekit_test;

namespace {

constexpr int kLocation = 125900;
constexpr double kStep = 1.0 / 60.0;
constexpr int kPhoenix = 500024;
constexpr int kRustRemover = 500029;

int Private(int k)
{
    return ScenePrivateEvent(5, k);
}

class cScene5Test : public SceneKitTest {
protected:
    void SetUp() override
    {
        SceneKitTest::SetUp();
        WriteManifestPictures("data/Scene5/");
        Dialogues().Add(cScene5::kGreetingDialogue, Private(cScene5::kGreetingOver));
        Dialogues().Add(cScene5::kStarDialogue, Private(cScene5::kStarOffer));
        Dialogues().Add(cScene5::kPhoenixDialogue, Private(cScene5::kPhoenixTalkOver));
        Dialogues().Add(cScene5::kWhistleDialogue, Private(cScene5::kWhistleTalkOver));
    }
    void TearDown() override
    {
        if (m_entered)
            Leave(m_scene);
        if (m_sound) {
            cSoundEngine::Destroy();
            plat::sound::Close();
            plat::sound::SetOutput(plat::sound::Output::Device);
        }
        SceneKitTest::TearDown();
    }

    void WithSound()
    {
        testsupport::VorbisSpec melody;
        melody.rate = 22050;
        melody.channels = 1;
        melody.frames = 22050 * 3;
        Tree().Write("data/Scene5/melody7.ogg", testsupport::MakeVorbis(melody));
        Tree().Write("data/Scene5/224.ogg", testsupport::MakeVorbis(melody));
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
        m_sound = true;
    }
    void EnterScene()
    {
        Enter(m_scene);
        m_entered = true;
    }
    iGUIComponent* Component(int id)
    {
        cGUIMenu* g = Gui().FindGroup(kLocation);
        return g && g->HasComponent(id) ? g->GetComponent(id) : nullptr;
    }
    void Click(int id)
    {
        iGUIComponent* c = Component(id);
        ASSERT_NE(c, nullptr);
        cEventQueue::Instance().Post(c->GetClickEvent(0.0f, 0.0f), c, c->GetEventTag(), 0.0f);
    }
    bool InputBlocked() { return !Gui().IsPointInInputRects(0.0f, 0.0f) && !Gui().IsPointInInputRects(-0.99f, 0.99f); }
    bool Bit(int bit) { return Profile().Get().GetSceneRecord(5).GetBit(bit); }

    cScene5 m_scene;
    bool m_entered = false;
    bool m_sound = false;
};

TEST_F(cScene5Test, FirstVisitBlocksInputThenPlaysTheMelodyAndTheGreeting)
{
    WithSound();
    EnterScene();
    cSoundEngine& sound = cSoundEngine::Instance();
    EXPECT_TRUE(InputBlocked());
    EXPECT_FALSE(Bit(0));

    EXPECT_NEAR(RunUntil(108093, 2.0), 1.0, 0.05);
    EXPECT_TRUE(sound.IsSceneMusicPlaying(7000));
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f) << "the soundtrack falls silent under the melody";
    EXPECT_TRUE(InputBlocked());

    EXPECT_NEAR(RunUntil(Private(cScene5::kDialogue), 1.0), 0.5, 0.05);
    EXPECT_EQ(Recorder().Last(Private(cScene5::kDialogue))->param, cScene5::kGreetingDialogue);
    EXPECT_TRUE(Bit(0));
    EXPECT_TRUE(Dialogues().IsPlaying(cScene5::kGreetingDialogue));
    EXPECT_TRUE(InputBlocked()) << "input stays blocked until 1.6 s";
    Run(0.12);
    EXPECT_FALSE(InputBlocked());
}

TEST_F(cScene5Test, ALaterVisitSkipsTheGreeting)
{
    Profile().Bit(5, 0);
    EnterScene();
    EXPECT_FALSE(InputBlocked());
    Run(2.0);
    EXPECT_FALSE(Recorder().Saw(108093));
    EXPECT_FALSE(Recorder().Saw(Private(cScene5::kDialogue)));
    EXPECT_TRUE(Bit(5)) << "the greeting is over, the vent may knock the remover down";
}

// Bit 5 set, bit 6 clear and the location active: the vent loop takes vent 3, whose puff
// knocks the rust remover down in sixteen frames that block input until the last.
TEST_F(cScene5Test, VentThreeKnocksTheRustRemoverDown)
{
    Profile().Bit(5, 0).Bit(5, 5);
    EnterScene();
    ASSERT_GE(RunUntil(Private(cScene5::kVentPuff), 3.0), 0.0);
    EXPECT_EQ(Recorder().Last(Private(cScene5::kVentPuff))->param, 3);
    ASSERT_TRUE(Recorder().Saw(Private(cScene5::kRustFalls)));
    EXPECT_TRUE(Bit(6));
    EXPECT_TRUE(InputBlocked());
    iGUIComponent* hotlink = Component(kRustRemover);
    ASSERT_NE(hotlink, nullptr);

    const int firstFrame = Recorder().GetFrame();
    double elapsed = 0.0;
    while (Recorder().Count(Private(cScene5::kRustFrame)) < 16 && elapsed < 3.0) {
        EXPECT_FALSE(hotlink->IsEnabled());
        EXPECT_TRUE(InputBlocked());
        Frame(kStep);
        elapsed += kStep;
    }
    EXPECT_EQ(Recorder().Count(Private(cScene5::kRustFrame)), 16);
    float total = 0.0f;
    for (float t : cScene5::kRustFrameTimes)
        total += t;
    EXPECT_NEAR(total, 1.217f, 1e-4f);
    // Each step waits its frame time from the frame it runs in, so a step can lose a frame.
    const double fell = (Recorder().Last(Private(cScene5::kRustFrame))->frame - firstFrame) * kStep;
    EXPECT_GE(fell, 1.217 - kStep);
    EXPECT_LE(fell, 1.217 + 16 * kStep);
    EXPECT_TRUE(hotlink->IsEnabled());
    EXPECT_FALSE(InputBlocked());
    for (int id = 1040; id < 1055; ++id)
        EXPECT_FALSE(Component(id)->IsVisible()) << id;
    EXPECT_TRUE(Component(1055)->IsVisible());

    Click(kRustRemover);
    Frame(kStep);
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, hotlink);
    EXPECT_FALSE(hotlink->IsEnabled());
}

TEST_F(cScene5Test, VentThreeStaysStillBeforeTheRemoverFallsUnlessItKnocksItDown)
{
    // The remover was taken on an earlier visit without the fall (bit 6 clear): no forced puff.
    Profile().Bit(5, 0).Found(kRustRemover);
    EnterScene();
    Run(40.0);
    const int puffs = Recorder().Count(Private(cScene5::kVentPuff));
    EXPECT_GE(puffs, 4);
    int last = -1;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == Private(cScene5::kVentPuff)) {
            EXPECT_NE(e.param, 3);
            EXPECT_NE(e.param, last) << "the same vent twice in a row";
            last = e.param;
        }
    EXPECT_FALSE(Bit(6));
}

TEST_F(cScene5Test, ARemoverAlreadyFallenLiesAtTheBottomWithoutItsFrames)
{
    Profile().Bit(5, 0).Bit(5, 6);
    EnterScene();
    for (int id = 1040; id < 1055; ++id)
        EXPECT_EQ(Component(id), nullptr) << id;
    ASSERT_NE(Component(1055), nullptr);
    EXPECT_TRUE(Component(1055)->IsVisible());
    EXPECT_TRUE(Component(kRustRemover)->IsEnabled());
    EXPECT_NEAR(RunUntil(Private(cScene5::kDrip), 1.0), 0.5, 0.05);
}

// The greeting clip pauses the vents a little before it ends; when the greeting dialogue
// ends first, that pause goes with it instead of stopping the vents for the whole visit.
TEST_F(cScene5Test, TheGreetingsVentPauseEndsWithTheGreeting)
{
    Profile().Bit(5, 0);
    EnterScene();
    cEventQueue::Instance().Post(Private(cScene5::kVentPause), nullptr, -1, 6.0f);
    Run(1.0);
    cEventQueue::Instance().Post(Private(cScene5::kGreetingOver), nullptr, -1, 0.0f);
    Run(1.0);
    const int before = Recorder().Count(Private(cScene5::kVentPuff));
    Run(30.0);
    EXPECT_FALSE(Recorder().Saw(Private(cScene5::kVentPause)));
    EXPECT_GE(Recorder().Count(Private(cScene5::kVentPuff)) - before, 3) << "the vents go on puffing";
}

TEST_F(cScene5Test, ThePhoenixOnTheGnomeEarnsTheMetalStar)
{
    WithSound();
    Profile().Bit(5, 0).Found(kPhoenix).Held(kPhoenix);
    EnterScene();
    Run(0.1);
    Click(6);
    Frame(kStep);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(224));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(Bit(8));
    EXPECT_FALSE(Component(6)->IsEnabled());
    EXPECT_FALSE(Component(5)->IsEnabled());
    EXPECT_TRUE(Recorder().Saw(Private(cScene5::kPhoenixIdle)));

    EXPECT_NEAR(RunUntil(Private(cScene5::kDialogue), 1.0), 0.5 - kStep, 0.05);
    EXPECT_EQ(Recorder().Last(Private(cScene5::kDialogue))->param, cScene5::kPhoenixDialogue);
    EXPECT_TRUE(Dialogues().IsPlaying(cScene5::kPhoenixDialogue));
    Dialogues().End(cScene5::kPhoenixDialogue);
    Frame(kStep);
    ASSERT_TRUE(Recorder().Saw(Private(cScene5::kPhoenixTalkOver)));
    EXPECT_NEAR(RunUntil(Private(cScene5::kStarReward), 2.0), 1.0, 0.05);
    Frame(kStep);
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(500052));
    EXPECT_FALSE(Component(29)->IsVisible());
}

TEST_F(cScene5Test, TheGnomeRefusesAnythingButThePhoenix)
{
    Profile().Bit(5, 0).Found(kRustRemover).Held(kRustRemover);
    EnterScene();
    Click(6);
    Frame(kStep);
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Bit(8));
    EXPECT_TRUE(Recorder().Saw(EVT_SHOW_TEXT));
}

// Scene 54 solved for the first time: the close-up opens by itself the next frame and its
// cover 0.3 s later; then the feather, then the book, then the egg slot become available.
TEST_F(cScene5Test, TheSolvedLatchOpensTheIncubatorFeatherThenBookThenEgg)
{
    constexpr int kIncubator = 125901;
    Profile().Bit(5, 0).Bit(5, 3).Bit(54, 1).Used(500021).Found(500096).Held(500029);
    EnterScene();
    EXPECT_TRUE(Bit(4));
    EXPECT_FALSE(Recorder().Saw(Private(cScene5::kIncubator)));
    Frame(kStep);
    EXPECT_TRUE(Recorder().Saw(Private(cScene5::kIncubator)));
    EXPECT_NEAR(RunUntil(Private(cScene5::kIncubatorOpens), 1.0), 0.3 - kStep, 0.05);
    cGUIMenu* closeUp = Gui().FindGroup(kIncubator);
    ASSERT_NE(closeUp, nullptr);
    iGUIComponent* feather = closeUp->GetComponent(500056);
    iGUIComponent* book = closeUp->GetComponent(500111);
    iGUIComponent* slot = closeUp->GetComponent(3195);
    EXPECT_FALSE(feather->IsEnabled());
    EXPECT_NEAR(RunUntil(Private(cScene5::kFeatherReady), 2.0), 1.08, 0.05);
    EXPECT_TRUE(feather->IsEnabled());
    EXPECT_FALSE(book->IsEnabled());

    cEventQueue::Instance().Post(feather->GetClickEvent(0.0f, 0.0f), feather, 0, 0.0f);
    Frame(kStep);
    Frame(kStep);
    EXPECT_FALSE(feather->IsEnabled());
    EXPECT_TRUE(book->IsEnabled());
    EXPECT_FALSE(slot->IsEnabled());
    cEventQueue::Instance().Post(book->GetClickEvent(0.0f, 0.0f), book, 0, 0.0f);
    Frame(kStep);
    Frame(kStep);
    EXPECT_TRUE(slot->IsEnabled());

    // The wrong object on the slot only shows its text.
    cEventQueue::Instance().Post(slot->GetClickEvent(0.0f, 0.0f), slot, kItemTargetTag, 0.0f);
    Frame(kStep);
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(slot->IsEnabled());
    EXPECT_FALSE(Bit(9));
}

// A flock of twenty takes each slot once and never a neighbour of the last slot while
// another slot is free.
TEST(cSparrowFlockTest, TwentyPicksUseEverySlotOnceAndAvoidNeighbours)
{
    for (unsigned seed : {1u, 7u, 42u, 1234u, 99991u}) {
        SCOPED_TRACE(seed);
        plat::SeedRandom(seed);
        cSparrowFlock flock;
        flock.Reset();
        flock.Refill(static_cast<int>(seed % 20));
        std::set<int> used;
        for (int n = 0; n < cSparrowFlock::kSlots; ++n) {
            const int previous = flock.GetLastSlot();
            std::set<int> free;
            for (int s = 0; s < cSparrowFlock::kSlots; ++s)
                if (!used.count(s))
                    free.insert(s);
            bool farOneFree = false;
            for (int s : free)
                farOneFree = farOneFree || std::abs(s - previous) >= 2;
            const int pick = flock.PickSparrowSlot();
            EXPECT_TRUE(free.count(pick)) << "slot " << pick << " taken twice";
            if (farOneFree)
                EXPECT_GE(std::abs(pick - previous), 2) << "neighbour of " << previous;
            used.insert(pick);
        }
        EXPECT_EQ(used.size(), 20u);
        const int last = flock.GetLastSlot();
        EXPECT_EQ(flock.PickSparrowSlot(), (last + 1) % 20) << "an empty pool walks on";
    }
}

TEST(cSparrowFlockTest, EveryPathHasFourToTenPoints)
{
    struct sCase {
        const char* name;
        Vec2 start;
        float heading, turn, step, factor;
        int expected;
    };
    const Vec2 lo{-1.0f, -1.0f}, hi{1.0f, 1.0f};
    const sCase cases[] = {
        {"leaves at once", {0.9f, 0.0f}, 0.0f, 0.0f, 0.5f, 1.0f, 4},
        {"starts outside", {-1.5f, 0.0f}, 3.14159265f, 0.0f, 0.5f, 1.0f, 4},
        {"circles inside", {0.0f, 0.0f}, 0.0f, 1.2f, 0.05f, 1.0f, 10},
        {"leaves at point 5", {-0.9f, 0.0f}, 0.0f, 0.0f, 0.4f, 1.0f, 6},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 points[cSparrowFlock::kMaxPoints];
        const int count = cSparrowFlock::BuildPath(c.start, c.heading, c.turn, c.step, c.factor, lo, hi, points);
        EXPECT_EQ(count, c.expected);
        EXPECT_FLOAT_EQ(points[0].x, c.start.x);
        for (int n = 1; n + 1 < count; ++n)
            if (n >= 3)
                EXPECT_TRUE(points[n].x >= lo.x && points[n].x <= hi.x && points[n].y >= lo.y && points[n].y <= hi.y);
    }
}

TEST_F(cScene5Test, EverySparrowKindFliesAPathOfFourToTenPoints)
{
    Profile().Bit(5, 0);
    EnterScene();
    for (int kind = 0; kind < 7; ++kind)
        for (int n = 0; n < 20; ++n)
            cEventQueue::Instance().Post(Private(cScene5::kSparrow), nullptr, kind, 0.0f);
    Frame(kStep);
    const int firstIds[7] = {1057, 1157, 1357, 1557, 1657, 1857, 1957};
    for (int kind = 0; kind < 7; ++kind)
        for (int s = 0; s < 20; ++s) {
            iGUIComponent* w = Component(firstIds[kind] + s);
            ASSERT_NE(w, nullptr);
            const int count = w->GetTransform()->GetBezierCurve().GetPointCount();
            EXPECT_GE(count, 4) << kind << "/" << s;
            EXPECT_LE(count, 10) << kind << "/" << s;
        }
}

TEST_F(cScene5Test, LeavingCancelsEveryPendingStep)
{
    Profile().Bit(5, 0);
    EnterScene();
    Run(1.0);
    Leave(m_scene);
    m_entered = false;
    const int before = static_cast<int>(Recorder().All().size());
    Run(30.0);
    for (std::size_t i = static_cast<std::size_t>(before); i < Recorder().All().size(); ++i) {
        const int id = Recorder().All()[i].id;
        EXPECT_FALSE(id >= Private(0) && id <= Private(999)) << id;
    }
}

} // namespace
