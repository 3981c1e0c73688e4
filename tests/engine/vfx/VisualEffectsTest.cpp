/*
 * Runs the visual effects on a shown GUI group with a fake clock and compares the windows, meshes
 * and particles they drive with values worked out by hand. A test creates an effect, starts it and
 * moves time on with Step or Frames, after which the effect's scheduled moves and fades have
 * changed its windows. Swings and ripples are updated by an explicit call after the step. Random
 * draws come from a fixed seed or, where a certain branch is wanted, from a scripted list.
 */
#include "VfxTestSupport.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/CreatePolygonEmitter.h"
#include "Engine/dev/vfx/Pulse.h"
#include "Engine/dev/vfx/bezierPath.h"
#include "Engine/dev/vfx/cFloatingParticleArray.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterDesc.h"
#include "Engine/dev/vfx/cLoopingTexture.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "Engine/dev/vfx/cSwingEffect.h"
#include "Engine/dev/vfx/cVFXBubble.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"

#include <cmath>

using namespace vfxtest;

namespace {

// Compares each axis by itself, with the tolerance included, rather than the distance between the
// points.
bool Near(const Vec2& a, const Vec2& b, float tolerance = 1e-5f)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

// Counts instead of looking up, because a lookup by id would not show a second component with the
// same id.
int CountWithId(cGUIMenu* group, int id)
{
    int n = 0;
    for (int i = 0; i < group->GetComponentCount(); ++i)
        n += group->GetComponentAt(i)->GetId() == id;
    return n;
}

using EffectsTest = VfxTest;

TEST_F(EffectsTest, ASwarmOfThreeTakesFortyTwoIdsWithTheGlowLastAndBlendsAdditively)
{
    cVFXFireflySwarm swarm;
    swarm.SetGroup(kGroup).SetFirstId(500).SetPosition(0.1f, -0.1f).SetSpread(80).SetCount(3);
    swarm.Create();
    ASSERT_EQ(swarm.GetFireflyCount(), 3);
    // Each firefly takes 14 windows, a glow and 13 for the trail, so three take 3 * 14 = 42.
    ASSERT_EQ(m_group->GetComponentCount(), 42);
    for (int i = 0; i < 42; ++i) {
        cWindow* w = m_group->GetComponentAt(i)->AsWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetId(), 500 + i);
        EXPECT_EQ(w->GetLayer(), 0);
        EXPECT_EQ(w->GetRecord().srcBlend, 5) << w->GetId();
        EXPECT_EQ(w->GetRecord().destBlend, 2) << w->GetId();
        EXPECT_EQ(w->GetRecord().filter, 2);
        EXPECT_NE(w->GetTransformIfMade(), nullptr) << "a flight would make it while the scene plays";
    }
    // Ids run against the window index: id = 500 + 14 * firefly + 13 - index. Window 0 of the
    // first firefly, the glow, gets 513 and its window 13 gets 500; the glow of the third gets 500
    // + 28 + 13 = 541.
    EXPECT_EQ(swarm.GetFirefly(0)->GetWindowId(0), 513);
    EXPECT_EQ(swarm.GetFirefly(0)->GetWindow(0)->GetId(), 513);
    EXPECT_EQ(swarm.GetFirefly(0)->GetWindowId(13), 500);
    EXPECT_EQ(swarm.GetFirefly(2)->GetWindowId(0), 541);
    EXPECT_EQ(swarm.GetNextId(), 542);
    // The glow is larger than the trail, which tapers towards its end.
    const float glow = swarm.GetFirefly(0)->GetWindow(0)->GetSize()->x;
    const float head = swarm.GetFirefly(0)->GetWindow(1)->GetSize()->x;
    const float tail = swarm.GetFirefly(0)->GetWindow(13)->GetSize()->x;
    EXPECT_GT(glow, head);
    EXPECT_GT(head, tail);
}

TEST_F(EffectsTest, FirefliesStartOneAfterAnotherAndTheirTrailsFollowFainter)
{
    cVFXFireflySwarm swarm;
    swarm.SetGroup(kGroup).SetFirstId(500).SetPosition(0.0f, 0.0f).SetSpread(80).SetCount(3);
    swarm.Create();
    Frames(9); // 0.15 s
    // At 0.15 s the first two have begun to fade in, and the third still waits.
    EXPECT_GT(swarm.GetFirefly(0)->GetWindow(0)->GetAlpha(), 0.0f);
    EXPECT_GT(swarm.GetFirefly(1)->GetWindow(0)->GetAlpha(), 0.0f);
    EXPECT_EQ(swarm.GetFirefly(2)->GetWindow(0)->GetAlpha(), 0.0f) << "the third starts after 0.2 s";

    Frames(147); // 2.6 s: every fade-in is over, no fade-out has begun
    for (int f = 0; f < 3; ++f) {
        const cVFXFirefly* fly = swarm.GetFirefly(f);
        EXPECT_NEAR(fly->GetWindow(0)->GetAlpha(), 0.4f, 1e-4f);
        // The trail fades evenly along its length: window 1 has 12/14 of the glow's 0.4, about
        // 0.343, and window 13 has 0.
        for (int i = 1; i < cVFXFirefly::kWindowCount; ++i)
            EXPECT_NEAR(fly->GetWindow(i)->GetAlpha(), (13.0f - i) / 14.0f * 0.4f, 1e-4f) << f << ":" << i;
    }
}

TEST_F(EffectsTest, ASparklePostedTwiceMakesOneWindowAndPostsTwice)
{
    cWindow* target = Add<cWindow>();
    target->Init(1, 42, nullptr, {0.0f, 0.0f}, {0.1f, 0.1f});
    std::vector<cSparkleInfo> seen;
    // Copies each record while the event is being handled, so the checks below do not depend on
    // how long the sender keeps it.
    guimgr::OnEvent() = [&seen](int id, void* data, int param) {
        if (id == EVT_SHOW_SPARKLE && param == -1 && data)
            seen.push_back(*static_cast<cSparkleInfo*>(data));
    };
    PostSparkleAtComponent(target, 0.25f, -0.5f, 3);
    PostSparkleAtComponent(target, 0.25f, -0.5f, 3);

    // The sparkle window's id is 1000000 plus the target's id, which lets the second post find and
    // reuse the window of the first.
    EXPECT_EQ(CountWithId(m_group, 1000042), 1);
    iGUIComponent* sparkle = m_group->GetComponent(1000042);
    EXPECT_EQ(sparkle->GetLayer(), 3);
    EXPECT_EQ(sparkle->GetSize()->x, 0.0f);
    ASSERT_EQ(seen.size(), 2u);
    for (const cSparkleInfo& info : seen) {
        EXPECT_EQ(info.period, 4.0f);
        EXPECT_EQ(info.x, 0.25f);
        EXPECT_EQ(info.y, -0.5f);
        EXPECT_EQ(info.associationType, 1);
        EXPECT_EQ(info.target, target);
        EXPECT_EQ(info.sparkleWindow, sparkle);
        EXPECT_EQ(info.alphaFactor, 1.0f);
        EXPECT_EQ(info.sizeFactor, 1.0f);
    }
}

TEST_F(EffectsTest, ARippleChangesDepthOnlyInsideItsBorder)
{
    for (bool longWave : {false, true}) {
        // Each wave form gets a fresh mesh, so the depths left by the first do not enter the
        // second comparison.
        cMesh* mesh = Add<cMesh>();
        mesh->Init(1, 60, nullptr, {-0.5f, 0.5f}, {1.0f, 1.0f}, 16);
        ASSERT_EQ(mesh->GetResolution(), 16);
        std::vector<Vec3> before;
        for (int j = 0; j <= 16; ++j)
            for (int k = 0; k <= 16; ++k)
                before.push_back(mesh->GetVertex(j, k));

        cMeshRipple ripple;
        ripple.Init(mesh, 0.1f, -0.1f, 12.0f, 3.0f, 1.0f, 4.0f, 2);
        // Time moves on before the update, as the displacement depends on it.
        Step(0.4);
        longWave ? ripple.UpdateLongWave() : ripple.Update();

        for (int j = 0; j <= 16; ++j) {
            for (int k = 0; k <= 16; ++k) {
                // The vertices were saved row by row, 17 to a row, since a resolution of 16 has 17
                // points along each side.
                const Vec3 was = before[static_cast<size_t>(j * 17 + k)];
                const Vec3 now = mesh->GetVertex(j, k);
                EXPECT_EQ(now.x, was.x);
                EXPECT_EQ(now.y, was.y);
                // The range is not symmetrical: of the points 0 to 16, two stay fixed at the low
                // edge and three at the high edge.
                const bool inside = j >= 2 && j <= 13 && k >= 2 && k <= 13;
                // Compares exactly, so the wave may not be zero at any inner vertex. Other ripple
                // values or another time step could put one on a zero crossing.
                if (inside)
                    EXPECT_NE(now.z, was.z) << longWave << " " << j << "," << k;
                else
                    EXPECT_EQ(now.z, was.z) << longWave << " " << j << "," << k;
            }
        }
    }
}

TEST_F(EffectsTest, ABubbleWhoseFirstStartLiesAboveItsTopWaitsAndRisesLater)
{
    cVFXBubble bubble;
    bubble.SetPosition(0.0f, -0.2f);
    bubble.Init(kGroup, 900, nullptr, 1.0f);
    cWindow* w = bubble.GetWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->IsVisible());
    // Jitter and height from the middle of their ranges, then the start drawn 1.05 of the way up.
    ScriptRandom({16383, 16383, 16383, 32766});
    // A result of -1 means that no rise began: the bubble stays hidden and tries again later.
    EXPECT_EQ(bubble.Rise(false), -1.0f);
    EXPECT_FALSE(w->IsVisible());

    Frames(60);
    EXPECT_FALSE(w->IsVisible()) << "waits about 1.75 s";
    // Two seconds have now passed, beyond the wait of about 1.75 s.
    Frames(60);
    ASSERT_TRUE(w->IsVisible());
    const float y0 = w->GetCentre().y;
    Frames(30);
    EXPECT_GT(w->GetCentre().y, y0) << "rising";
    EXPECT_GT(w->GetAlpha(), 0.9f);

    bubble.Stop();
    EXPECT_FALSE(w->IsVisible());
    // Asked to begin at the bottom, it returns a start progress of 0.
    EXPECT_EQ(bubble.Rise(true), 0.0f);
}

TEST_F(EffectsTest, AFloatingParticleLaunchedPartWayStartsThereAndComesBackFromTheStart)
{
    cVFXFloatingParticle p;
    p.SetDefaults().SetGroup(kGroup).SetWindowCount(1).SetIds(700, -1).SetLayer(2);
    p.CreateWindows(nullptr, true);
    p.SetSpawnPoint(-0.6f, 0.1f)
        .SetDirection(0.0f)
        .SetStartScale(1.0f)
        .SetEndScale(3.0f)
        .SetFlightDuration(10.0f)
        .SetFadeInFraction(0.2f)
        .SetRespawnDelay(2.0f, 2.0f)
        .SetAlpha(0.8f);
    cWindow* w = p.GetWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->IsVisible());

    p.Launch(false);
    // The start progress is drawn at random, so the checks below are worked out from g instead of
    // fixed numbers.
    const float g = p.GetStartProgress();
    ASSERT_GT(g, 0.0f);
    ASSERT_LT(g, 1.0f);
    EXPECT_TRUE(w->IsVisible());
    // The scale goes from 1 to 3 over the flight on a base size of 0.1: with g = 0.25 it is 1.5
    // and the size 0.15.
    EXPECT_NEAR(w->GetSize()->x, 0.1f * (1.0f + 2.0f * g), 1e-5f);
    EXPECT_FLOAT_EQ(w->GetAlpha(), 0.8f) << "no fade-in part-way";
    EXPECT_FALSE(w->IsOrbitOnly());
    // World y grows upwards while pixel y grows downwards, so the larger pixel y belongs to the
    // lower corner.
    const Vec2 a = pixelToWorldF(-228.0f, 868.0f);
    const Vec2 b = pixelToWorldF(1252.0f, -100.0f);
    EXPECT_FALSE(pointInRect(p.GetPath()[7], a, b)) << "the path ends outside the scene";

    // The flight ends after the rest of its time; the particle hides for the respawn delay.
    const int rest = static_cast<int>((1.0f - g) * 10.0f * 60.0f) + 2;
    // The remaining flight in frames at 60 a second, plus two to spare: with g = 0.25 that is 450
    // + 2.
    Frames(rest);
    EXPECT_FALSE(w->IsVisible());
    // Both ends of the respawn delay are 2 s, which fixes it at 120 frames. After 115 more the
    // particle is still hidden, and after 125 it is back.
    Frames(115);
    EXPECT_FALSE(w->IsVisible());
    Frames(10);
    ASSERT_TRUE(w->IsVisible());
    EXPECT_EQ(p.GetStartProgress(), 0.0f);
    EXPECT_LT(w->GetAlpha(), 0.8f) << "a fresh flight fades in";
    // Few frames have passed since the relaunch, and the size grows by just 0.2 over 600 frames,
    // so 0.01 is ample.
    EXPECT_NEAR(w->GetSize()->x, 0.1f, 0.01f);
    EXPECT_TRUE(Near(p.GetPath()[0], {-0.6f, 0.1f}));
}

TEST_F(EffectsTest, ALoopingTextureScrollsAndJumpsBackEachPeriod)
{
    cLoopingTexture loop;
    loop.Create(kGroup, nullptr, 10, 11, 100, 200, 50, 0, 2.0f);
    cWindow* a = loop.GetWindowA();
    cWindow* b = loop.GetWindowB();
    ASSERT_TRUE(a && b);
    const Vec2 a0 = *a->GetPosition();
    const Vec2 b0 = *b->GetPosition();
    EXPECT_TRUE(Near(a0, pixelToWorld(100, 200)));
    EXPECT_TRUE(Near(b0, pixelToWorld(150, 200)));
    // One window width to the left, 50 pixels: the way both windows travel in a period. When b has
    // reached a's start, jumping back to the beginning leaves the picture unchanged.
    const Vec2 v = a0 - b0;

    loop.Scroll();
    Step(1.0);
    EXPECT_TRUE(Near(*a->GetPosition(), a0 + v * 0.5f, 1e-4f));
    EXPECT_TRUE(Near(*b->GetPosition(), b0 + v * 0.5f, 1e-4f));
    // The full period is reached here, so the windows are already back at their starts and not at
    // the far end.
    Step(1.0);
    EXPECT_TRUE(Near(*a->GetPosition(), a0, 1e-4f));
    EXPECT_TRUE(Near(*b->GetPosition(), b0, 1e-4f));
    Step(0.5);
    EXPECT_TRUE(Near(*a->GetPosition(), a0 + v * 0.25f, 1e-4f)) << "and on again";
}

TEST_F(EffectsTest, ALoopWithNoPeriodRunsOncePerUpdateInsteadOfForever)
{
    cLoopingTexture loop;
    loop.Create(kGroup, nullptr, 10, 11, 100, 200, 50, 0, 0.0f);
    loop.Scroll();
    // Each update jumps back and scrolls the whole way at once, and the next round waits.
    for (int i = 0; i < 3; ++i) {
        Step(kFrame);
        EXPECT_TRUE(Near(*loop.GetWindowB()->GetPosition(), pixelToWorld(100, 200), 1e-4f));
        // Exactly one event may be waiting. If the next round ran within the same update, a period
        // of 0 would never let the update finish.
        EXPECT_EQ(cEventQueue::Instance().GetPendingCount(), 1);
    }
}

TEST_F(EffectsTest, ASwingFollowsTheSineBetweenItsAngles)
{
    cWindow* target = Add<cWindow>();
    target->Init(1, 5, nullptr, {0.0f, 0.0f}, {0.2f, 0.2f});
    const Vec2 pivot{0.1f, 0.0f};
    cSwingEffect swing;
    swing.Init(target, &pivot, 0.0f, -0.2f, 0.4f, 2.0f, 0.0f);
    for (double t : {0.5, 1.25}) {
        // The steps add up to the times in the list: 0.5, then 0.5 + 0.75 = 1.25.
        Step(t == 0.5 ? 0.5 : 0.75);
        swing.Update();
        // The sine is brought into 0 to 1 and then blends the two angles. At t = 0.5, sin(7) =
        // 0.657 gives 0.828 and an angle of -0.2 + 0.6 * 0.828 = 0.297.
        const float value = (std::sin(3.0f * 2.0f + 2.0f * static_cast<float>(t)) + 1.0f) / 2.0f;
        const float angle = (1.0f - value) * -0.2f + value * 0.4f;
        EXPECT_NEAR(swing.GetAngle(), angle, 1e-4f) << t;
        EXPECT_NEAR(target->GetRotation(), angle, 1e-4f) << t;
    }
}

TEST_F(EffectsTest, APolygonEmitterCoversThePolygonsBoxAndBirthsInsideIt)
{
    const Vec2 pixels[] = {{100.0f, 100.0f}, {300.0f, 100.0f}, {200.0f, 300.0f}};
    cEmitterDesc desc;
    desc.groupId = kGroup;
    desc.layer = 2;
    desc.id = 77;
    desc.points = pixels;
    desc.pointCount = 3;
    // Ten seconds of life outlast the three frames below, so no particle dies before it is
    // counted.
    desc.lifetimeMin = desc.lifetimeMax = 10.0f;
    desc.startSizeMin = desc.startSizeMax = desc.endSizeMin = desc.endSizeMax = 0.01f;
    desc.burstInterval = 0.75f;
    // One burst fills the emitter to its maximum, which makes the count of 100 exact.
    desc.burstCount = 100;
    desc.maxParticles = 100;
    desc.Create();

    cEmitter* e = desc.GetEmitter()->AsEmitter();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetId(), 77);
    EXPECT_EQ(e->GetLayer(), 2);
    const Vec2 p0 = pixelToWorldF(100.0f, 100.0f);
    const Vec2 p1 = pixelToWorldF(300.0f, 100.0f);
    const Vec2 p2 = pixelToWorldF(200.0f, 300.0f);
    // The points are given in pixels and the box is in world units. The height is p0.y - p2.y
    // because the point with the larger pixel y lies lower.
    EXPECT_TRUE(Near(e->GetAreaSize(), {p1.x - p0.x, p0.y - p2.y}));
    EXPECT_TRUE(Near(e->GetCentre(), {(p0.x + p1.x) / 2.0f, (p0.y + p2.y) / 2.0f}));
    EXPECT_TRUE(e->HasSpawnPolygon());

    desc.Start();
    EXPECT_TRUE(e->IsStarted());
    Frames(3);
    ASSERT_EQ(e->GetParticleCount(), 100);
    const std::vector<Vec2> triangle{p0, p1, p2};
    // The triangle fills half of its box, so births spread over the whole box would almost surely
    // put some of the 100 outside it.
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(pointInPolygon({e->GetParticle(i).px, e->GetParticle(i).py}, triangle));

    EXPECT_EQ(CreatePolygonEmitter(kGroup + 1, 0, 1, pixels, 3, nullptr, {}, {}, {}, {}, {}, {}, 0.0f, 0, 0, 0, {},
                                   {}, {}, 1),
              nullptr)
        << "no such group";
}

TEST_F(EffectsTest, AParticleArraySpawnsItsParticlesInItsRectangleWithOneIdEach)
{
    // Holds the group, the next free id, the layer and the direction in degrees. The array works
    // on this very record and moves nextId on, from 650 to 655 for five particles of one window
    // each.
    sFloatingParticleIds ids{kGroup, 650, 3, 90.0f};
    cFloatingParticleArray array;
    array.SetXRange(100, 200);
    array.SetYRange(300, 310);
    array.SetScaleRange(0.5f, 2.0f);
    array.SetDurationRange(4.0f, 6.0f);
    array.SetAlpha(0.7f);
    array.SetIdRecord(&ids);
    array.Allocate(5);
    array.SpawnAll();
    EXPECT_EQ(ids.nextId, 655);
    ASSERT_EQ(m_group->GetComponentCount(), 5);
    for (int i = 0; i < 5; ++i) {
        cWindow* w = array.GetParticle(i)->GetWindow(0);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetId(), 650 + i);
        EXPECT_EQ(w->GetLayer(), 3);
        EXPECT_FLOAT_EQ(w->GetAlpha(), 0.7f);
        EXPECT_FALSE(w->IsVisible()) << "spawned, not launched";
    }

    // A fresh flight starts at the spawn point and heads the record's way (up).
    cVFXFloatingParticle* p = array.GetParticle(0);
    p->Launch(true);
    const Vec2 start = p->GetPath()[0];
    // Pixel row 310 is the lower one in world space, so it belongs to the low corner.
    const Vec2 low = pixelToWorld(100, 310);
    const Vec2 high = pixelToWorld(200, 300);
    EXPECT_GE(start.x, low.x);
    EXPECT_LE(start.x, high.x);
    EXPECT_GE(start.y, low.y);
    EXPECT_LE(start.y, high.y);
    EXPECT_GT(p->GetPath()[6].y, start.y + 1.0f);
    EXPECT_FALSE(pointInRect(p->GetPath()[7], pixelToWorldF(-228.0f, 868.0f), pixelToWorldF(1252.0f, -100.0f)));
}

TEST_F(EffectsTest, APathMoveRunsFromTheFirstPointToTheLast)
{
    cWindow* w = Add<cWindow>();
    w->Init(1, 3, nullptr, {0.0f, 0.0f}, {0.1f, 0.1f});
    // Three points: the quadratic curve itself, halfway at (P0 + 2 P1 + P2) / 4.
    const Vec2 three[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}};
    MoveAlongBezierPath(w, three, 3, 1.0f, 0, true);
    // The window is put on the first point by the call itself, before time moves.
    EXPECT_TRUE(Near(w->GetCentre(), three[0]));
    Step(0.5);
    EXPECT_TRUE(Near(w->GetCentre(), {1.0f, 0.5f}, 1e-4f));

    const Vec2 six[] = {{0.0f, 0.0f}, {0.2f, 0.3f}, {0.4f, 0.1f}, {0.6f, 0.5f}, {0.8f, 0.2f}, {1.0f, 0.4f}};
    // The first move is only half done. The new one has to replace it, or both would go on setting
    // the window's position.
    MoveAlongBezierPath(w, six, 6, 1.0f, 0, true);
    EXPECT_TRUE(Near(w->GetCentre(), six[0]));
    // Six points: the quintic itself, halfway at (P0 + 5 P1 + 10 P2 + 10 P3 + 5 P4 + P5) / 32.
    Step(0.5);
    // Worked out for y: (0 + 1.5 + 1 + 5 + 1 + 0.4) / 32 = 0.278125.
    EXPECT_TRUE(Near(w->GetCentre(), {0.5f, 0.278125f}, 1e-4f));
    Step(0.5);
    EXPECT_TRUE(Near(w->GetCentre(), six[5], 1e-5f));
}

TEST_F(EffectsTest, PulseRunsOnceAroundPerPeriod)
{
    struct {
        float t, period, phase, value;
    } cases[] = {
        {0.0f, 1.0f, 0.0f, 0.5f},  {0.25f, 1.0f, 0.0f, 1.0f}, {0.75f, 1.0f, 0.0f, 0.0f},
        {0.5f, 2.0f, 0.25f, 0.5f}, {0.0f, 4.0f, 0.25f, 1.0f}, {3.0f, 0.0f, 0.75f, 0.0f},
    };
    // The value is (sin(2 * pi * (t / period + phase)) + 1) / 2: t = 0.5, period 2 and phase 0.25
    // make half a turn and 0.5. With a period of 0 the time drops out and the phase alone counts,
    // so 0.75 gives 0.
    for (const auto& c : cases)
        EXPECT_NEAR(Pulse(c.t, c.period, c.phase), c.value, 1e-5f) << c.t << " " << c.period << " " << c.phase;
}

} // namespace
