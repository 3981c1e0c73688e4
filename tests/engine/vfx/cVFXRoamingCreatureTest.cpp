/*
 * Tests how a cVFXRoamingCreature plans random paths inside a polygon and moves its window along
 * them. Prepare gives it a window and the polygon; SetCentre or PlaceRandomly then sets the start,
 * and Move plans a path and begins the walk. When a move ends the next path is planned from its
 * last point, so stepping the clock is enough to keep it going. If no start point or no next step
 * fits into the polygon, the creature becomes stuck and schedules nothing more.
 */
#include "VfxTestSupport.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cVFXRoamingCreature.h"

#include <cmath>
#include <numbers>

using namespace vfxtest;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class CreatureTest : public VfxTest {
protected:
    // A creature with a window in the group and the given polygon.
    void Prepare(cVFXRoamingCreature& c, const std::vector<Vec2>& polygon)
    {
        c.Reset().SetGroup(kGroup).SetId(300).SetLayer(2).CreateWindow(nullptr);
        for (const Vec2& p : polygon)
            c.AddPolygonPoint(p);
    }

    std::string Error(int line)
    {
        return "--->Error in file: cVFXRoamingCreature, on line:" + std::to_string(line);
    }
};

TEST_F(CreatureTest, StartsWithTheDefaults)
{
    cVFXRoamingCreature c;
    EXPECT_EQ(c.GetPathPointCount(), 4);
    EXPECT_EQ(c.GetPath().size(), 4u);
    // The step is the world width of 50 pixels. Subtracting the converted zero point leaves a
    // length, free of where the world's origin lies.
    EXPECT_FLOAT_EQ(c.GetStepLength(), pixelToWorldF(50.0f, 0.0f).x - pixelToWorldF(0.0f, 0.0f).x);
    EXPECT_FLOAT_EQ(c.GetTurnAngle(), degToRad(12.0f));
    EXPECT_FLOAT_EQ(c.GetTurnStep(), degToRad(18.0f));
    EXPECT_EQ(c.GetTurnTries(), 1145);
    EXPECT_EQ(c.GetUserValue(), -1);
    EXPECT_FLOAT_EQ(c.GetMoveDuration(), 7.0f);
    EXPECT_FALSE(c.IsStuck());
    EXPECT_EQ(c.GetWindow(), nullptr);
}

TEST_F(CreatureTest, PathSizesOutsideWhatTheMoveTakesAreClampedAndReported)
{
    // Path sizes from 4 to 10 are kept, and anything outside moves to the nearer limit.
    struct {
        int asked, kept;
        bool reported;
    } cases[] = {{2, 4, true}, {0, 4, true}, {12, 10, true}, {6, 6, false}, {10, 10, false}};
    for (const auto& k : cases) {
        // A new capture for each case, so the error count belongs to that case alone.
        ErrorLogCapture log;
        cVFXRoamingCreature c;
        c.SetPathPointCount(k.asked);
        EXPECT_EQ(c.GetPathPointCount(), k.kept) << k.asked;
        EXPECT_EQ(c.GetPath().size(), static_cast<size_t>(k.kept));
        EXPECT_EQ(log.ErrorsFrom("cVFXRoamingCreature"), k.reported ? 1 : 0) << k.asked;
    }
}

TEST_F(CreatureTest, WalksTenThousandPathsWithoutLeavingItsPolygon)
{
    // The seed is fixed, so each run walks the same random paths and a failure can be repeated.
    plat::SeedRandom(20240611);
    // An L: a wide bottom bar and a tall left arm.
    const std::vector<Vec2> polygon{{-0.6f, -0.5f}, {0.6f, -0.5f}, {0.6f, -0.2f},
                                    {-0.3f, -0.2f}, {-0.3f, 0.5f}, {-0.6f, 0.5f}};
    cVFXRoamingCreature c;
    Prepare(c, polygon);
    // A move lasts 0.01 s and each Step below 0.02 s, so a move ends and a new path is planned on
    // every pass.
    c.SetPathPointCount(6).SetMoveDuration(0.01f).PlaceRandomly();
    ASSERT_FALSE(c.IsStuck());
    ASSERT_TRUE(pointInPolygon(c.GetWindow()->GetCentre(), polygon));
    c.Move();

    const float step = c.GetStepLength();
    // A copy of the point, since the next plan changes the path behind GetPath.
    Vec2 lastEnd = c.GetPath().back();
    // Faults are counted over 10000 paths of six points and judged once at the end, instead of
    // reporting up to 60000 points singly.
    int outside = 0;
    int badSteps = 0;
    int breaks = 0;
    for (int i = 0; i < 10000; ++i) {
        Step(0.02);
        ASSERT_FALSE(c.IsStuck()) << "path " << i;
        const std::vector<Vec2>& path = c.GetPath();
        breaks += !(std::abs(path[0].x - lastEnd.x) < 1e-5f && std::abs(path[0].y - lastEnd.y) < 1e-5f);
        for (size_t k = 0; k < path.size(); ++k) {
            outside += !pointInPolygon(path[k], polygon);
            if (k > 0)
                badSteps += std::abs(distance2D(path[k - 1], path[k]) - step) > 1e-4f;
        }
        lastEnd = path.back();
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(badSteps, 0) << "every point is one step from the last";
    EXPECT_EQ(breaks, 0) << "each path starts where the last one ended";
    EXPECT_TRUE(pointInPolygon(c.GetWindow()->GetCentre(), polygon));
}

// A creature of a scene that plans shorter paths than its point count: the move follows the
// points it planned and ends on the last of them.
class TwoPointCreature : public cVFXRoamingCreature {
public:
    void BuildPath() override
    {
        // The first path goes somewhere; later ones stand still, so the end stays readable.
        const Vec2 from = m_window->GetCentre();
        // Only the first call sees m_built at 0 and plans a real move. Later calls use the current
        // centre twice.
        m_path = {from, m_built++ == 0 ? from + Vec2{0.1f, 0.05f} : from};
    }

private:
    int m_built = 0;
};

TEST_F(CreatureTest, AShortenedPathIsWalkedToItsOwnEnd)
{
    TwoPointCreature c;
    Prepare(c, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
    // Eight points are asked for but only two planned. A move that went by the count would read
    // past the end of m_path.
    c.SetPathPointCount(8).SetMoveDuration(1.0f).SetCentre({0.0f, 0.0f});
    c.Move();
    Frames(30);
    const Vec2 end = c.GetWindow()->GetCentre();
    EXPECT_NEAR(end.x, 0.1f, 1e-4f);
    EXPECT_NEAR(end.y, 0.05f, 1e-4f);
}

TEST_F(CreatureTest, APolygonTooSmallForOneStepLeavesItStuckWhereItIs)
{
    // The longest distance in this square is its diagonal, about 0.014, which is less than one
    // step.
    const std::vector<Vec2> tiny{{0.0f, 0.0f}, {0.01f, 0.0f}, {0.01f, 0.01f}, {0.0f, 0.01f}};
    cVFXRoamingCreature c;
    Prepare(c, tiny);
    c.PlaceRandomly();
    // Placing needs only a single point inside, so a polygon this small still has room for it. The
    // steps are what fail.
    ASSERT_FALSE(c.IsStuck());
    const Vec2 start = c.GetWindow()->GetCentre();
    c.Move();
    EXPECT_TRUE(c.IsStuck());
    Frames(120);
    const Vec2 now = c.GetWindow()->GetCentre();
    // Compared exactly, as a stuck creature must not be moved at all.
    EXPECT_EQ(now.x, start.x);
    EXPECT_EQ(now.y, start.y);
    EXPECT_EQ(cEventQueue::Instance().GetPendingCount(), 0) << "nothing scheduled";
}

TEST_F(CreatureTest, NoStartPointInsideTheBoxMeansStuck)
{
    // A thin diagonal sliver fills almost none of its bounding box.
    const std::vector<Vec2> sliver{{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.000001f}};
    cVFXRoamingCreature c;
    Prepare(c, sliver);
    c.PlaceRandomly();
    EXPECT_TRUE(c.IsStuck());
    c.SetCentre({0.5f, 0.5f});
    EXPECT_FALSE(c.IsStuck()) << "placing it again frees it";
}

TEST_F(CreatureTest, FacesWhereItMovedAndKeepsItsAngleWhileStandingStill)
{
    cVFXRoamingCreature c;
    Prepare(c, {});
    cWindow* w = c.GetWindow();
    c.SetCentre({0.0f, 0.0f});
    // Direction is measured from the centre at the previous call, so this first call sets the
    // point to start from.
    c.FaceDirection();
    c.SetCentre({0.0f, -0.1f}); // straight down
    c.FaceDirection();
    // The rotation is the heading less a quarter turn. Straight down is a heading of 1.5 pi, which
    // gives pi.
    const float down = 1.5f * kPi - kPi / 2.0f;
    EXPECT_NEAR(w->GetRotation(), down, 1e-4f);
    c.FaceDirection();
    // Without motion there is no direction to compute, and the result must not turn into NaN.
    EXPECT_FALSE(std::isnan(w->GetRotation()));
    EXPECT_NEAR(w->GetRotation(), down, 1e-4f) << "no motion, no new direction";
    c.SetCentre({0.1f, -0.1f}); // right
    c.FaceDirection();
    EXPECT_NEAR(w->GetRotation(), -kPi / 2.0f, 1e-4f);

    c.SetFixedOrientation(true);
    // Straight up would give a rotation of 0, so the old value shows that the call changed
    // nothing.
    c.SetCentre({0.1f, 0.2f});
    c.FaceDirection();
    EXPECT_NEAR(w->GetRotation(), -kPi / 2.0f, 1e-4f) << "fixed orientation";
}

TEST_F(CreatureTest, ACopyHasItsOwnPathAndPolygon)
{
    cVFXRoamingCreature a;
    Prepare(a, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
    // Changing b afterwards must leave a as it was, which would fail if both used the same
    // storage.
    cVFXRoamingCreature b = a;
    b.SetPolygon({0.0f, 0.0f}, {0.1f, 0.0f}, {0.1f, 0.1f}, {0.0f, 0.1f});
    b.SetPathPointCount(8);
    EXPECT_FLOAT_EQ(a.GetPolygon()[0].x, -0.5f);
    EXPECT_EQ(a.GetPath().size(), 4u);
    EXPECT_EQ(b.GetPath().size(), 8u);
}

TEST_F(CreatureTest, DebugMarkersShowThePathPoints)
{
    cVFXRoamingCreature c;
    Prepare(c, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
    std::vector<cWindow*> markers;
    for (int i = 0; i < 6; ++i) {
        cWindow* m = Add<cWindow>();
        m->Init(1, 800 + i, nullptr, {0.0f, 0.0f}, {0.02f, 0.02f});
        // Each marker starts in the opposite of its expected state: the four for path points
        // hidden, the two spare ones visible. The move has to change all six.
        m->SetVisible(i >= 4);
        markers.push_back(m);
    }
    c.SetDebugMarkers(true, 800).SetCentre({0.0f, 0.0f});
    c.Move();
    // A stuck creature would have no finished path to compare the markers with.
    ASSERT_FALSE(c.IsStuck());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(markers[static_cast<size_t>(i)]->IsVisible());
        const Vec2 at = markers[static_cast<size_t>(i)]->GetCentre();
        EXPECT_NEAR(at.x, c.GetPath()[static_cast<size_t>(i)].x, 1e-6f);
        EXPECT_NEAR(at.y, c.GetPath()[static_cast<size_t>(i)].y, 1e-6f);
    }
    EXPECT_FALSE(markers[4]->IsVisible());
    EXPECT_FALSE(markers[5]->IsVisible());
}

} // namespace
