/*
 * Checks a jointed figure made of windows: rest angles and lengths worked out from pixels, swings
 * between poses, building from a table, and letting go of windows that have been removed. A
 * segment's value is its angle away from rest. A swing tweens these values, and an update then
 * turns each window by its value and puts a child's joint on its parent's end, so tweens have to
 * step before the update. The fixture builds a two-piece stalk by hand, and a later test builds
 * the same one from a table to compare.
 */
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/Ragdoll.h"
#include "platform/os/DebugOutput.h"

#include <array>
#include <cmath>
#include <string>

using namespace guimgr;

namespace {

constexpr int kGroup = 128900;
constexpr float kNear = 1e-4f;

// Counts the callbacks that end a swing. No swing here passes -99, so that value in lastParam
// means that none has come.
class TestRagdoll : public Ragdoll {
public:
    void OnCallback(int param) override
    {
        ++callbacks;
        lastParam = param;
    }
    int callbacks = 0;
    int lastParam = -99;
};

// A stalk of two pieces: the root turns about (640, 500) and reaches up to (640, 400), where
// the second piece is jointed; it reaches to (700, 340). Scene pixels.
class RagdollTest : public GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        Gui().AddGroup(kGroup);
        Gui().ShowGroup(kGroup);
        // The window sits about x 512 and the joint at 640 for the same spot: pixelToWorld counts
        // from 128 pixels in, the joints from the picture's left edge.
        AddPiece(10, pixelToWorld(512 - 10, 400), pixelSizeToWorld(20, 100));
        AddPiece(11, pixelToWorld(512 - 10, 340), pixelSizeToWorld(70, 60));
        m_doll.SetGroup(kGroup)->SetPoseTable(nullptr, 0);
        m_doll.SetSegmentCount(2);
        m_doll.CreateWindows(200);
        Ragdoll::Segment& root = m_doll.GetSegment(0);
        root.Reset();
        root.BindWindow(10);
        root.SetParent(nullptr);
        root.SetAnchor(640, 500);
        // Measures from the anchor to this end point, so the anchor must be set before. Here that
        // is 100 pixels straight up.
        root.ComputeRest(640, 400);
        Ragdoll::Segment& child = m_doll.GetSegment(1);
        child.Reset();
        child.BindWindow(11);
        child.SetParent(&root);
        // The same pixel as the root's end, so the joint closes without a gap at rest.
        child.SetAnchor(640, 400);
        child.ComputeRest(700, 340);
        // Kept from before any swing, as the fixed point that ExpectPose holds the root to.
        m_rootAnchor = root.AnchorPoint();
    }

    void AddPiece(int id, Vec2 position, Vec2 size)
    {
        cWindow* w = Gui().AddWindow(kGroup);
        // The size is given outright, so the null texture will do; no test looks at the picture.
        w->Init(1, id, &GetNullTexture(), position, size);
    }

    // One frame: tweens step, the scene turns the pieces.
    void Frame(double seconds)
    {
        Step(seconds);
        // Turns the windows by the values as they now stand. Called before the step, it would show
        // the pose of the frame before.
        m_doll.Update(static_cast<float>(seconds));
    }

    // Takes the angles away from rest, one per segment. They don't add up along the stalk: with
    // 0.25 and -0.15 the child's window is turned by -0.15 alone, and only its joint follows the
    // root.
    void ExpectPose(float a0, float a1)
    {
        EXPECT_NEAR(m_doll.GetValue(0), a0, kNear);
        EXPECT_NEAR(m_doll.GetValue(1), a1, kNear);
        Ragdoll::Segment& root = m_doll.GetSegment(0);
        Ragdoll::Segment& child = m_doll.GetSegment(1);
        EXPECT_NEAR(root.GetWindow()->GetRotation(), a0, kNear);
        EXPECT_NEAR(child.GetWindow()->GetRotation(), a1, kNear);
        // The root only turns; the child's joint sits on the root's end.
        EXPECT_NEAR(root.AnchorPoint().x, m_rootAnchor.x, kNear);
        EXPECT_NEAR(root.AnchorPoint().y, m_rootAnchor.y, kNear);
        EXPECT_NEAR(child.AnchorPoint().x, root.EndPoint().x, kNear);
        EXPECT_NEAR(child.AnchorPoint().y, root.EndPoint().y, kNear);
        const float len = root.GetLength();
        // The end lies one length from the anchor at rest angle plus value. The root rests at a
        // quarter turn, so a value of 0.5 moves its end left by about 0.48 of its length.
        EXPECT_NEAR(root.EndPoint().x, m_rootAnchor.x + len * std::cos(root.GetRestAngle() + a0), kNear);
    }

    TestRagdoll m_doll;
    Vec2 m_rootAnchor;
};

TEST_F(RagdollTest, RestAnglesAndLengthsComeFromTheJointAndEndPixels)
{
    Ragdoll::Segment& root = m_doll.GetSegment(0);
    EXPECT_NEAR(root.GetRestAngle(), 1.5707964f, kNear) << "straight up";
    EXPECT_NEAR(root.GetLength(), pixelSizeToWorld(0, 100).y, kNear);
    // The child points right and down on screen, up in world units: below pi.
    Ragdoll::Segment& child = m_doll.GetSegment(1);
    // From (640, 400) to (700, 340) is 60 pixels right and 60 up: an eighth of a turn, about
    // 0.785.
    EXPECT_NEAR(child.GetRestAngle(), std::atan2(60.0f, 60.0f), kNear);
    // Pointing down instead gives the angle beyond pi.
    child.ComputeRest(700, 460);
    // About 5.498. Angles run on from 0 to a full turn instead of becoming negative.
    EXPECT_NEAR(child.GetRestAngle(), 2.0f * 3.14159265f - std::atan2(60.0f, 60.0f), kNear);
}

TEST_F(RagdollTest, SwingToMovesTheSegmentsToThePoseOverTimeAndCallsBackOnce)
{
    // The array lives only until the end of this statement, so the swing has to read the pose
    // during the call and can't keep the pointer.
    m_doll.SwingTo(std::array<float, 2>{0.5f, -0.3f}.data(), 1.0f, 0.5f, 9000, 0);
    EXPECT_EQ(m_doll.GetPendingEvent(), 9000);
    Frame(0.5);
    ExpectPose(0.25f, -0.15f);
    // A new swing before the end starts from the current values and keeps one callback.
    const float pose2[2] = {-0.25f, 0.35f};
    m_doll.SwingTo(pose2, 1.0f, 0.0f, 9001, 0);
    Frame(0.5);
    // Halfway from 0.25 to -0.25 is 0, and from -0.15 to 0.35 is 0.1. Starting from rest or from
    // the old target would give other numbers.
    ExpectPose(0.0f, 0.1f);
    Frame(0.5);
    ExpectPose(-0.25f, 0.35f);
    Frame(0.1);
    // Runs well past the end of both swings, so a callback left over from the first would be
    // counted too.
    Frame(1.0);
    EXPECT_EQ(m_doll.callbacks, 1);
    EXPECT_EQ(m_doll.lastParam, 0);
    Frame(1.0);
    ExpectPose(-0.25f, 0.35f);
}

TEST_F(RagdollTest, SwingAlongFollowsTheCurveThroughEveryPose)
{
    const float start[2] = {0.2f, 0.0f};
    // Sets the values at once; they become the curve's first point.
    m_doll.SetSegmentOffsets(start, 9002);
    const float p0[2] = {1.0f, -1.0f};
    const float p1[2] = {-1.0f, 1.0f};
    const float p2[2] = {0.6f, 0.4f};
    // A null pointer ends the list. Three poses and the start make a cubic, which gives 0.1 and
    // 0.05 at one half. The first two poses only pull on the curve; the last one is reached.
    const float* const paths[] = {p0, p1, p2, nullptr};
    m_doll.SwingAlong(paths, 2.0f, 0.0f, 9003, 0);
    Frame(1.0);
    // The cubic curve at one half: (c + 3 p0 + 3 p1 + p2) / 8.
    ExpectPose((0.2f + 3.0f - 3.0f + 0.6f) / 8.0f, (0.0f - 3.0f + 3.0f + 0.4f) / 8.0f);
    Frame(1.0);
    ExpectPose(0.6f, 0.4f);
    Frame(0.1);
    EXPECT_EQ(m_doll.callbacks, 1);
}

TEST_F(RagdollTest, SwingAlongExtendsTheCurveWithFurtherPoses)
{
    const float start[2] = {0.2f, 0.0f};
    m_doll.SetSegmentOffsets(start, 9002);
    const float p0[2] = {1.0f, -1.0f};
    const float p1[2] = {-1.0f, 1.0f};
    const float p2[2] = {0.6f, 0.4f};
    const float p3[2] = {0.0f, 0.8f};
    // One more pose raises the degree: five points, weighted 1, 4, 6, 4 and 1 over 16, give 0.0375
    // and 0.275 at one half.
    const float* const paths[] = {p0, p1, p2, p3, nullptr};
    m_doll.SwingAlong(paths, 2.0f, 0.0f, 9003, 0);
    Frame(1.0);
    // The quartic curve at one half: (c + 4 p0 + 6 p1 + 4 p2 + p3) / 16.
    ExpectPose((0.2f + 4.0f - 6.0f + 2.4f + 0.0f) / 16.0f, (0.0f - 4.0f + 6.0f + 1.6f + 0.8f) / 16.0f);
    Frame(1.0);
    ExpectPose(0.0f, 0.8f);
}

// The same stalk from a table, with an unknown parent row that must not be followed.
TEST_F(RagdollTest, RebuildAndBindJointsMakeTheStalkFromATableAfresh)
{
    TestRagdoll doll;
    doll.SetGroup(kGroup);
    doll.SetSegmentCount(3);
    doll.CreateWindows(300);
    const float pose[3] = {0.5f, 0.5f, 0.5f};
    // Left running, so that the rebuild has a swing and a callback to drop.
    doll.SwingTo(pose, 1.0f, 0.0f, 9004, 0);

    const int pose0[] = {0, -1};
    const int* const poses[] = {pose0};
    // Goes from three segments to two and takes the group, the count, the first value id, the
    // pending event and the pose table in one call.
    doll.Rebuild(kGroup, 2, 310, 7, poses, 1);
    // A row holds the window id, the parent's row or -1, the anchor pixel and the end pixel. The
    // numbers are those SetUp uses by hand.
    const Ragdoll::sJoint joints[2] = {{10, -1, 640, 500, 640, 400}, {11, 0, 640, 400, 700, 340}};
    doll.BindJoints(joints, 2);

    EXPECT_EQ(doll.GetSegmentCount(), 2);
    EXPECT_EQ(doll.GetGroup(), kGroup);
    EXPECT_EQ(doll.GetFirstValueId(), 310);
    EXPECT_EQ(doll.GetPendingEvent(), 7);
    EXPECT_EQ(doll.GetHold(), -1.0f);
    for (int i = 0; i < 2; ++i) {
        Ragdoll::Segment& made = doll.GetSegment(i);
        Ragdoll::Segment& byHand = m_doll.GetSegment(i);
        EXPECT_EQ(made.GetWindow(), byHand.GetWindow()) << i;
        EXPECT_NEAR(made.GetLength(), byHand.GetLength(), kNear) << i;
        EXPECT_NEAR(made.GetRestAngle(), byHand.GetRestAngle(), kNear) << i;
    }
    EXPECT_EQ(doll.GetSegment(0).GetParent(), nullptr);
    EXPECT_EQ(doll.GetSegment(1).GetParent(), &doll.GetSegment(0));

    // The swing from before the rebuild is gone with its callback.
    for (int i = 0; i < 4; ++i) {
        // Two seconds in all, twice the length of the dropped swing.
        Step(0.5);
        doll.Update(0.5f);
    }
    EXPECT_EQ(doll.callbacks, 0);
    EXPECT_NEAR(doll.GetValue(0), 0.0f, kNear);

    // Row 5 doesn't exist, so the segment must end up without a parent.
    const Ragdoll::sJoint stray[1] = {{10, 5, 640, 500, 640, 400}};
    doll.BindJoints(stray, 1);
    EXPECT_EQ(doll.GetSegment(0).GetParent(), nullptr);
    // A null table must not be read, whatever the count says.
    doll.BindJoints(nullptr, 2);
}

// A scene's Release removes its groups; the figure lets go of their windows, and the next
// visit rebuilds it on the new ones without reaching back to the old.
TEST_F(RagdollTest, AFigureWhoseWindowsHaveGoneLetsGoOfThemAndIsRebuiltOnNewOnes)
{
    const float pose[2] = {0.5f, 0.5f};
    m_doll.SwingTo(pose, 1.0f, 0.0f, 9004, 0);
    Frame(0.5);
    Gui().RemoveGroup(kGroup);
    // The swing is only halfway and the segments still point at the removed windows, so this has
    // to come before the next update. It clears windows, parents and values but keeps the segment
    // count.
    m_doll.ForgetWindows();
    EXPECT_EQ(m_doll.GetSegmentCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m_doll.GetSegment(i).GetWindow(), nullptr) << i;
        EXPECT_EQ(m_doll.GetSegment(i).GetParent(), nullptr) << i;
        EXPECT_EQ(m_doll.GetValue(i), 0.0f) << i;
    }
    // A second call finds nothing left to let go of and must do no harm.
    m_doll.ForgetWindows();

    Gui().AddGroup(kGroup);
    AddPiece(10, pixelToWorld(512 - 10, 400), pixelSizeToWorld(20, 100));
    AddPiece(11, pixelToWorld(512 - 10, 340), pixelSizeToWorld(70, 60));
    m_doll.Rebuild(kGroup, 2, 200, -1, nullptr, 0);
    const Ragdoll::sJoint joints[2] = {{10, -1, 640, 500, 640, 400}, {11, 0, 640, 400, 700, 340}};
    m_doll.BindJoints(joints, 2);
    ASSERT_NE(m_doll.GetSegment(1).GetWindow(), nullptr);
    // Joints find their windows by id, so this has to be the window 11 just added.
    EXPECT_EQ(m_doll.GetSegment(1).GetWindow(), Gui().FindGroup(kGroup)->GetComponent(11));
    Frame(1.0);
    EXPECT_EQ(m_doll.callbacks, 0) << "the swing before the windows went calls back no more";
    m_doll.SwingTo(pose, 1.0f, 0.0f, 9004, 0);
    // Slightly longer than the swing, so that its end and its callback fall within one frame.
    Frame(1.05);
    ExpectPose(0.5f, 0.5f);
    EXPECT_EQ(m_doll.callbacks, 1);
}

TEST_F(RagdollTest, FadeSegmentsFadesOnlyTheWindowsOfTheRun)
{
    for (int i = 0; i < 2; ++i)
        m_doll.GetSegment(i).GetWindow()->SetAlpha(1.0f);
    // A run of five from segment 1 stops at the last segment there is. The start of -1 stands for
    // the window's present alpha: from 1 to 0 gives 0.5 halfway.
    m_doll.FadeSegments(1, 5, -1.0f, 0.0f, 1.0f);
    // An empty run with a negative start touches nothing, so segment 0 keeps its alpha.
    m_doll.FadeSegments(-3, 0, -1.0f, 0.0f, 1.0f);
    Frame(0.5);
    EXPECT_NEAR(m_doll.GetSegment(0).GetWindow()->GetAlpha(), 1.0f, kNear);
    EXPECT_NEAR(m_doll.GetSegment(1).GetWindow()->GetAlpha(), 0.5f, 0.02f);
    Frame(0.6);
    EXPECT_NEAR(m_doll.GetSegment(1).GetWindow()->GetAlpha(), 0.0f, kNear);
}

TEST_F(RagdollTest, DumpPositionsWritesOneLineOfValues)
{
    std::string out;
    plat::SetDebugOutputSink([&out](std::string_view text) { out += text; });
    const float values[2] = {0.5f, -1.25f};
    m_doll.SetSegmentOffsets(values, -1);
    m_doll.DumpPositions();
    // The sink writes to a local string, so it is taken off before that string goes.
    plat::SetDebugOutputSink(nullptr);
    // The line reads as a C++ initialiser, with a blank where a positive number has no minus sign.
    EXPECT_EQ(out, "{  0.5000f, -1.2500f };\n");
}

TEST_F(RagdollTest, ResetTintMarksTheSegmentsOfTheCurrentPose)
{
    // A pose row lists segment indices and ends with -1, so only the child is marked. No pose has
    // been chosen, so the first row counts as the current one.
    const int pose0[] = {1, -1};
    const int* const table[] = {pose0};
    m_doll.SetPoseTable(table, 1);
    m_doll.SetPoseHighlight(true);
    m_doll.ResetTint();
    const Vec3 root = m_doll.GetSegment(0).GetWindow()->GetColour();
    const Vec3 child = m_doll.GetSegment(1).GetWindow()->GetColour();
    // A sum of 3 means plain white, while the marked child turns magenta.
    EXPECT_NEAR(root.x + root.y + root.z, 3.0f, kNear);
    EXPECT_NEAR(child.x, 1.0f, kNear);
    EXPECT_NEAR(child.y, 0.0f, kNear);
    EXPECT_NEAR(child.z, 1.0f, kNear);
}

} // namespace
