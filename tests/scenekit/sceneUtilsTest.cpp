/*
 * Checks the helpers that turn pixel coordinates into world units, set hit rectangles, fade and
 * rock windows, spawn drifting dust and write scene records. Expected positions come from
 * pixelToWorld and pixelToWorldF, so the conversion itself is taken as given and only its use is
 * tested. Tests that need windows first add a group to the manager, then add windows to it or let
 * the particle and dust sets do so. The last fixture works on a player profile instead, reading
 * results back through both the helper getters and the records themselves.
 */
#include "engine/gui/GuiManagerTestSupport.h"
#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPuzzleInfo.h"
#include "game/state/cSceneRecord.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sceneUtils.h"
#include "Engine/dev/gui/cBezierCurve.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cFloatingParticleArray.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"

#include <cmath>

using namespace guimgr;

namespace {

class sceneUtilsTest : public GuiManagerGfxTest {};

TEST_F(sceneUtilsTest, PixelRectanglesAndPointsBecomeWorldUnits)
{
    sSceneRect r;
    PixelRectToWorld(r, -128, 0, 1152, 768);
    const Vec2 a = pixelToWorld(-128, 0);
    const Vec2 b = pixelToWorld(1152, 768);
    EXPECT_FLOAT_EQ(r.left, a.x);
    EXPECT_FLOAT_EQ(r.top, a.y);
    EXPECT_FLOAT_EQ(r.right, b.x);
    EXPECT_FLOAT_EQ(r.bottom, b.y);
    EXPECT_LT(r.left, pixelToWorld(0, 0).x) << "the scene picture reaches beyond the logical screen";
    // World y grows upward while pixel y grows downward, so pixel row 0 gives the larger value.
    EXPECT_GT(r.top, r.bottom);

    const float pixels[4] = {-128.0f, 0.0f, 1152.0f, 768.0f};
    sSceneRect f;
    PixelRectToWorldF(f, pixels);
    EXPECT_FLOAT_EQ(f.left, r.left);
    EXPECT_FLOAT_EQ(f.bottom, r.bottom);

    const int points[] = {512, 384, 0, 0, 7};
    // Starts with one point so that clearing or overwriting the vector would show.
    std::vector<Vec2> out{{9.0f, 9.0f}};
    // Five numbers make two pairs and a leftover 7, so the one point already there plus two gives
    // 3.
    AppendPixelPointsToWorld(points, points + 5, out);
    ASSERT_EQ(out.size(), 3u) << "appended in order; a trailing half point is ignored";
    EXPECT_FLOAT_EQ(out[0].x, 9.0f);
    EXPECT_FLOAT_EQ(out[1].x, pixelToWorldF(512.0f, 384.0f).x);
    EXPECT_FLOAT_EQ(out[1].y, pixelToWorldF(512.0f, 384.0f).y);
    EXPECT_FLOAT_EQ(out[2].x, pixelToWorldF(0.0f, 0.0f).x);

    const cPuzzleInfo puzzle;
    EXPECT_EQ(puzzle.sceneNumber, 0);
    EXPECT_FLOAT_EQ(puzzle.skipLockTime, 60.0f);
    EXPECT_EQ(puzzle.instruction, nullptr);
    EXPECT_FLOAT_EQ(puzzle.textX, 0.6924f);
    EXPECT_FLOAT_EQ(puzzle.textY, -0.5044f);
}

TEST_F(sceneUtilsTest, PixelHitRectIsInWorldUnits)
{
    Gui().AddGroup(100);
    cWindow* w = Gui().AddWindow(100);
    w->Init(0, 1, &GetNullTexture(), pixelToWorld(300, 300), {0.1f, 0.1f});
    SetPixelHitRect(w, 10, 20, 110, 220);
    scenekit_test::ExpectHitRectAtPixels(w, 10, 20, 110, 220);
    SetPixelHitRect(nullptr, 0, 0, 1, 1); // harmless
}

TEST_F(sceneUtilsTest, FadeComponentStartsFromTheCurrentAlphaWhenGivenNone)
{
    Gui().AddGroup(100);
    cWindow* w = Gui().AddWindow(100);
    w->Init(0, 1, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
    // 0.4 differs from every start and end value passed below, so the next check passes only if
    // the fade kept the window's own alpha.
    w->SetAlpha(0.4f);
    FadeComponent(w, -1.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(w->GetAlpha(), 0.4f);
    // Zero counts as a given start, unlike the -1 above, and shows at once without a frame being
    // run.
    FadeComponent(w, 0.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(w->GetAlpha(), 0.0f);
    FadeComponent(nullptr, 0.0f, 1.0f, 0.5f); // harmless
}

TEST_F(sceneUtilsTest, SwayWindowsRocksEachParticleWithItsOwnPeriod)
{
    Gui().AddGroup(5);
    sFloatingParticleIds ids{5, 600, 1, 90.0f};
    cFloatingParticleArray set;
    set.SetXRange(100, 200);
    set.SetYRange(100, 200);
    set.SetIdRecord(&ids);
    set.Allocate(3);
    set.SpawnAll();
    // At time zero only a fixed tilt is left, and its sign alternates: particles 0 and 2 lean by
    // -0.05, particle 1 by +0.05.
    SwayWindows(set, 0.0f);
    EXPECT_NEAR(set.GetParticle(0)->GetWindow(0)->GetRotation(), -0.05f, 1e-6f);
    EXPECT_NEAR(set.GetParticle(1)->GetWindow(0)->GetRotation(), 0.05f, 1e-6f);
    EXPECT_NEAR(set.GetParticle(2)->GetWindow(0)->GetRotation(), -0.05f, 1e-6f);
    // A quarter of particle 1's period (0.65 s) later it rocks fully and has turned a little.
    const float t = 0.65f / 4.0f;
    SwayWindows(set, t);
    // With t = 0.1625 the steady turn adds 0.1625 * 1.1 * 0.03, about 0.0054, to a rocking angle
    // of 0.1, which is 0.05 more than at time zero.
    EXPECT_NEAR(set.GetParticle(1)->GetWindow(0)->GetRotation(), 0.1f + t * 1.1f * 0.03f, 1e-5f);
}

// Dust drifts from the look's column in the look's direction: by default from the left edge to
// the right, for a scene whose wind blows the other way from the right edge to the left.
TEST_F(sceneUtilsTest, DustStartsInTheLooksColumnAndFliesInItsDirection)
{
    Gui().AddGroup(7);
    constexpr sDustLayer kLayers[3] = {{1, 400, 0.1f, 0.1f, 40.0f, 40.0f, 0.25f},
                                       {2, 600, 0.03f, 0.03f, 70.0f, 70.0f, 0.45f},
                                       {3, 550, 0.02f, 0.02f, 90.0f, 90.0f, 0.4f}};
    struct sCase {
        sDustLook look;
        int firstId;
        int startX;
        bool leftwards;
    };
    sDustLook fromRight;
    fromRight.additive = true;
    // 1200 lies past the picture's right edge at 1152, as the default look's -160 lies past its
    // left edge at -128.
    fromRight.startX = 1200;
    fromRight.direction = 190.0f;
    const sCase cases[] = {{sDustLook{}, 700, -160, false}, {fromRight, 800, 1200, true}};
    for (const sCase& c : cases) {
        cSceneDust dust;
        dust.SetUp(7, c.firstId, 0, c.look, kLayers);
        // Layer 2 is the entry that begins with 3, and the loop below expects three windows, such
        // as 800 to 802.
        dust.SpawnLayer(2);
        for (int id = c.firstId; id < c.firstId + 3; ++id) {
            iGUIComponent* w = Gui().FindGroup(7)->GetComponent(id);
            ASSERT_NE(w, nullptr) << id;
            const cBezierCurve& path = w->GetTransform()->GetBezierCurve();
            // Point 6 is read below, so a shorter path must stop the test here.
            ASSERT_GE(path.GetPointCount(), 7) << id;
            EXPECT_FLOAT_EQ(path.GetPoint(0).x, pixelToWorld(c.startX, 0).x) << id;
            EXPECT_EQ(path.GetPoint(6).x < path.GetPoint(0).x, c.leftwards) << id;
        }
    }
    // Were ids offset by the 1 and 2 windows of the earlier layers, this layer would begin at 803.
    EXPECT_EQ(Gui().FindGroup(7)->HasComponent(803), false) << "one layer spawned, its windows counted from the first id";
}

class sceneRecordWritersTest : public scenekit_test::SceneKitTest {};

// The owners' writers and the map mark reach the named scene's record and no other.
TEST_F(sceneRecordWritersTest, WritersChangeOnlyTheNamedRecord)
{
    // Both scenes start out visited, so forgetting 25 can be told apart from forgetting both.
    cPlayerProfile& profile = Profile().Visited(25).Visited(26).Get();
    const cSceneRecord& named = profile.GetSceneRecord(25);
    const cSceneRecord& other = profile.GetSceneRecord(26);

    SetSceneRecordBit(25, 3, true);
    SetSceneMapMark(25, 2, true);
    // Runs after the two writers, so the checks below also show that forgetting a visit keeps the
    // record's bits and map marks.
    ForgetSceneVisit(25);
    EXPECT_TRUE(SceneRecordBit(25, 3));
    // Marks are kept as a bit mask: mark 2 alone gives 4.
    EXPECT_EQ(named.map_sceneDiscoveredInterests, 1 << 2);
    EXPECT_FALSE(WasSceneVisited(25));
    EXPECT_FALSE(other.GetBit(3));
    EXPECT_EQ(other.map_sceneDiscoveredInterests, 0);
    EXPECT_TRUE(WasSceneVisited(26));

    SetSceneMapMark(25, 2, false);
    SetSceneRecordBit(25, 3, false);
    EXPECT_EQ(named.map_sceneDiscoveredInterests, 0);
    EXPECT_FALSE(SceneRecordBit(25, 3));
}

} // namespace
