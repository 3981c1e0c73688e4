/*
 * Checks the three sets of snow particles: their counts, window ids, pictures and starting points,
 * the rocking of the large flakes, and the relaunches that keep them falling. Initialising makes
 * the particles, and spawning a set then gives it windows and one pending callback per particle.
 * Ids come from the spawn target, whose next id grows with every window, so the order of spawning
 * decides who gets which id. The tests find relaunches by comparing callback targets in the shared
 * event queue with the particles' addresses.
 */
#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/sceneUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

using namespace scenekit_test;

namespace {

// Scene 81's snowfall target.
constexpr int kGroup = 201900;
constexpr int kFirstId = 1138;

// Has no part in the sets, so its callback shows whether a cancel spares other targets.
class Counter : public CallbackTarget {
public:
    void OnCallback(int) override { ++calls; }
    int calls = 0;
};

class FloatingParticleSetsTest : public SceneKitTest {
protected:
    void SetUp() override
    {
        SceneKitTest::SetUp();
        ASSERT_GE(WriteManifestPictures("data/Common/"), 2);
        // Loads the picture into the fixture's own group, which holds it until TearDown.
        ASSERT_NE(SharedSceneTexture(m_textures, kSnowflakeTexture), nullptr);
        ASSERT_NE(SharedSceneTexture(m_textures, kDustTexture), nullptr);
        ASSERT_NE(Gui().AddGroup(kGroup), nullptr);
        m_sets.SetSpawnTarget(kGroup, kFirstId, 10, -90.0f);
    }
    void TearDown() override
    {
        // The event queue outlives the fixture, and the relaunches point at particles that go with
        // it, so they are dropped first.
        m_sets.CancelRelaunches();
        m_textures.ReleaseAll();
        SceneKitTest::TearDown();
    }

    // As scene 81 spawns its snow: the fine flakes first, the large ones on top.
    void Snow()
    {
        m_sets.InitSnowfall();
        // Ids are handed out in this order: set 2 gets 1138 to 1255, set 1 gets 1256 to 1323 and
        // set 0 gets 1324 to 1443.
        for (int set : {2, 1, 0})
            m_sets.SpawnAndLaunch(set);
    }
    // Pending callbacks whose target is one of the listed objects, and all of them.
    static int PendingCallbacksOf(const std::set<const void*>& targets)
    {
        int n = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) {
            n += e.id == EVT_CALLBACK && targets.count(e.data) != 0;
        });
        return n;
    }
    std::set<const void*> Particles()
    {
        std::set<const void*> all;
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < m_sets.Set(s).GetCount(); ++i)
                all.insert(m_sets.Set(s).GetParticle(i));
        return all;
    }
    cWindow* Window(int set, int i)
    {
        cVFXFloatingParticle* p = m_sets.Set(set).GetParticle(i);
        return p ? p->GetWindow(0) : nullptr;
    }

    cTextureGroup m_textures;
    // Declared after the textures, so the particles are destroyed before the group that holds
    // their pictures.
    FloatingParticleSets m_sets;
};

TEST_F(FloatingParticleSetsTest, TheSnowfallTakesItsSetsFromTheTableAndIdsInSpawnOrder)
{
    Snow();
    ASSERT_EQ(m_sets.Set(0).GetCount(), 120);
    ASSERT_EQ(m_sets.Set(1).GetCount(), 68);
    ASSERT_EQ(m_sets.Set(2).GetCount(), 118);
    EXPECT_EQ(m_sets.GetParticleCount(), 306);

    // Spawned 2, 1, 0: ids 1138-1443 follow one another in that order.
    int id = kFirstId;
    for (int set : {2, 1, 0})
        for (int i = 0; i < m_sets.Set(set).GetCount(); ++i, ++id) {
            cWindow* w = Window(set, i);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->GetId(), id) << "set " << set << " particle " << i;
            EXPECT_EQ(w->GetLayer(), 10);
        }
    // The loops leave the id one past the last window, and that is also the next id the target
    // gives out.
    EXPECT_EQ(id - 1, 1443);
    EXPECT_EQ(m_sets.SpawnTarget().nextId, 1444);
    EXPECT_NE(Gui().FindGroup(kGroup)->GetComponent(1443), nullptr);

    // Every flight starts on the line just above the picture, across its whole width.
    const float top = pixelToWorld(0, -10).y;
    // The picture covers 1280 columns, -128 to 1151, because pixelToWorld counts x from a point
    // 128 pixels in from its left edge.
    const float left = pixelToWorld(-128, 0).x;
    const float right = pixelToWorld(1151, 0).x;
    for (int set = 0; set < 3; ++set)
        for (int i = 0; i < m_sets.Set(set).GetCount(); ++i) {
            // The first point of a particle's path is where its flight begins.
            const Vec2 start = m_sets.Set(set).GetParticle(i)->GetPath()[0];
            EXPECT_FLOAT_EQ(start.y, top);
            EXPECT_GE(start.x, left - 1e-6f);
            EXPECT_LE(start.x, right + 1e-6f);
        }

    // The rows: the large flakes are the snowflake picture, the others the dust; each keeps its
    // scale range, alpha and a relaunch of its own.
    const cTexture* snowflake = FindTexture(kSnowflakeTexture);
    const cTexture* dust = FindTexture(kDustTexture);
    EXPECT_EQ(Window(0, 0)->GetTexture(), snowflake);
    EXPECT_EQ(Window(1, 0)->GetTexture(), dust);
    EXPECT_EQ(Window(2, 0)->GetTexture(), dust);
    EXPECT_FLOAT_EQ(Window(0, 5)->GetAlpha(), 0.808f);
    EXPECT_FLOAT_EQ(Window(2, 5)->GetAlpha(), 1.0f);
    // The picture's width in world units at scale 1. Dividing a window's width by it gives back
    // the scale drawn for that flake, which must lie within the row's range.
    const float texture = textureWorldSize(snowflake).x;
    for (int i = 0; i < 120; ++i) {
        const float scale = Window(0, i)->GetSize()->x / texture;
        EXPECT_GE(scale, 0.0508f - 1e-4f);
        EXPECT_LE(scale, 0.1995f + 1e-4f);
    }
    EXPECT_EQ(PendingCallbacksOf(Particles()), 306);
}

// The first arrays are freed (an AddressSanitizer run sees any later use of them), and with
// them their pending relaunches.
TEST_F(FloatingParticleSetsTest, ASecondSnowfallFreesTheFirstParticles)
{
    Snow();
    const std::set<const void*> first = Particles();
    // Shows that there are relaunches to lose; otherwise the zero further down would prove
    // nothing.
    ASSERT_EQ(PendingCallbacksOf(first), 306);

    m_sets.SetSpawnTarget(kGroup, kFirstId, 10, -90.0f);
    m_sets.InitSnowfall();
    EXPECT_EQ(m_sets.GetParticleCount(), 306);
    int pendingCallbacks = 0;
    // Counts callbacks of every target. A new particle may be given a freed one's address, so
    // matching by address couldn't tell the two apart.
    cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { pendingCallbacks += e.id == EVT_CALLBACK; });
    EXPECT_EQ(pendingCallbacks, 0) << "no relaunch of a freed particle is left";

    for (int set : {2, 1, 0})
        m_sets.SpawnAndLaunch(set);
    EXPECT_EQ(PendingCallbacksOf(Particles()), 306);
    // Lets the queue deliver what comes due, which would touch freed memory if an old relaunch
    // were still there.
    Run(2.0);
}

TEST_F(FloatingParticleSetsTest, SwayRocksTheLargeFlakesEvenAgainstOdd)
{
    Snow();
    SwayWindows(m_sets, 0.0f);
    // At time 0 the sine and the drift are both 0, leaving half of the 0.1 swing: -0.05 for an
    // even flake, 0.05 for an odd one.
    EXPECT_NEAR(Window(0, 0)->GetRotation(), -0.05f, 1e-6f);
    EXPECT_NEAR(Window(0, 1)->GetRotation(), 0.05f, 1e-6f);

    struct Case {
        int i;
        float t;
    };
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    for (const Case c : {Case{2, 1.3f}, Case{7, 0.25f}, Case{119, 10.0f}}) {
        SwayWindows(m_sets, c.t);
        const float s = c.i % 2 == 1 ? 1.0f : -1.0f;
        // Each flake has its own period and a steady drift on top of the rocking. Flake 2 at 1.3
        // seconds: the period is 0.7, the sine about -0.782, so the rocking gives -0.0109, the
        // drift 0.0858, and the rotation is about 0.0749.
        const float expected = 0.1f * s * (0.5f * std::sin(kTwoPi * c.t / (0.6f + 0.05f * c.i)) + 0.5f) + 0.033f * c.i * c.t;
        EXPECT_NEAR(Window(0, c.i)->GetRotation(), expected, 1e-4f) << c.i << " at " << c.t;
    }
    const float before = Window(1, 0)->GetRotation();
    SwayWindows(m_sets, 3.0f);
    EXPECT_FLOAT_EQ(Window(1, 0)->GetRotation(), before) << "only set 0 sways";
}

TEST_F(FloatingParticleSetsTest, CancellingTheRelaunchesSparesOtherCallbacks)
{
    Snow();
    Counter hud;
    hud.Schedule(0, 0.5f);
    // Goes by the target and not by the event id, which the HUD's callback shares with the
    // relaunches.
    m_sets.CancelRelaunches();
    EXPECT_EQ(PendingCallbacksOf(Particles()), 0);
    EXPECT_EQ(PendingCallbacksOf({&hud}), 1);
    Run(1.0);
    EXPECT_EQ(hud.calls, 1);
}

TEST_F(FloatingParticleSetsTest, AResetSpawnsEverySetAgainWithOneRelaunchEach)
{
    Snow();
    ResetFloatingParticleSets(m_sets);
    EXPECT_EQ(m_sets.SpawnTarget().nextId, 1444 + 306) << "new windows from the target's next id";
    // Unlike Snow above, a reset spawns the sets in rising order, so the first new id goes to set
    // 0.
    EXPECT_EQ(Window(0, 0)->GetId(), 1444) << "set 0 first";
    // Each set has now been spawned three times. A relaunch must replace the one before it, or 918
    // would be pending instead of 306.
    ResetFloatingParticleSets(m_sets);
    EXPECT_EQ(PendingCallbacksOf(Particles()), 306);
}

} // namespace
